# The import's fuzz target: clang's libFuzzer with AddressSanitizer and UBSan. run-smf-fuzzer
# configures a build directory of its own with LK_SMF_FUZZ on.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "LK_SMF_FUZZ needs clang (libFuzzer)")
endif()
add_executable(smf_import_fuzzer fuzz/smf_import_fuzzer.cpp tests/fake_program.cpp tests/smf_fakes.cpp)
set_target_properties(smf_import_fuzzer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
target_include_directories(smf_import_fuzzer PRIVATE tests)
target_link_libraries(smf_import_fuzzer PRIVATE tivrel_smf)
target_compile_options(smf_import_fuzzer PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_options(smf_import_fuzzer PRIVATE -fsanitize=fuzzer,address,undefined)
