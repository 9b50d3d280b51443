# MIDI file import figures; bench/sequencer/CMakeLists.txt includes this file.
set(LK_SEQUENCER_TESTS ${PROJECT_SOURCE_DIR}/sequencer/core/tests)
lk_add_bench(tivrel_smf_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/smf_bench.cpp
  ${LK_SEQUENCER_TESTS}/fake_program.cpp ${LK_SEQUENCER_TESTS}/smf_fakes.cpp
  LIBS tivrel_smf)
target_include_directories(tivrel_smf_bench PRIVATE ${LK_SEQUENCER_TESTS})
