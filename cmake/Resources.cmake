# lk_add_resources(<target> <script.rc>)
# Compiles a module's resource script at build time with the project's resource compiler
# (tools/rc, target lkrc) and links the result into the target. The script may #include the
# module's id headers (found beside the script or in the target's include directories) and name
# BMP files beside it; changing any of them recompiles the script. A shared object exports its
# resources for the module loader; an executable (a test) exports them for a null instance.
# One script per target (it may #include further .rc files): each exports the same symbol.
function(lk_add_resources target script)
  get_target_property(previous ${target} LK_RESOURCE_SCRIPT)
  if(previous)
    message(FATAL_ERROR "${target} has the resource script ${previous} already; #include ${script} from it")
  endif()
  set_target_properties(${target} PROPERTIES LK_RESOURCE_SCRIPT "${script}")
  get_filename_component(script_path "${script}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  get_filename_component(script_name "${script}" NAME_WE)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(symbol lk_program_resources)
    target_link_options(${target} PRIVATE "LINKER:--export-dynamic-symbol=${symbol}")
  else()
    set(symbol lk_module_resources)
  endif()
  set(output "${CMAKE_CURRENT_BINARY_DIR}/${target}_${script_name}_rc.cpp")
  set(includes "$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND lkrc "$<$<BOOL:${includes}>:-I$<JOIN:${includes},;-I>>"
            --symbol ${symbol} --depfile "${output}.d" -o "${output}" "${script_path}"
    DEPENDS lkrc "${script_path}"
    DEPFILE "${output}.d"
    COMMENT "Compiling resource script ${script}"
    COMMAND_EXPAND_LISTS
    VERBATIM)
  target_sources(${target} PRIVATE "${output}")
endfunction()

# lk_draw_pictures(<generator> SOURCE <make_pictures.cpp> SCRIPT <name.rc> COMMENT <text>
#                  [ARGS <arg>...] [INCLUDES <dir>...])
# Builds a picture generator from the source and runs it at build time into
# ${CMAKE_CURRENT_BINARY_DIR}/pictures (given back as <generator>_dir), where it draws its BMPs
# and writes the script that names them; the target <generator>_drawn stands for that script.
# The generator is called with the directory first, then ARGS.
function(lk_draw_pictures generator)
  cmake_parse_arguments(P "" "SOURCE;SCRIPT;COMMENT" "ARGS;INCLUDES" ${ARGN})
  add_executable(${generator} ${P_SOURCE})
  target_include_directories(${generator} PRIVATE ${PROJECT_SOURCE_DIR}/tools/pictures ${P_INCLUDES})
  set_target_properties(${generator} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/pictures)
  add_custom_command(
    OUTPUT ${dir}/${P_SCRIPT}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${generator} ${dir} ${P_ARGS}
    DEPENDS ${generator}
    COMMENT "${P_COMMENT}"
    VERBATIM)
  add_custom_target(${generator}_drawn DEPENDS ${dir}/${P_SCRIPT})
  set(${generator}_dir ${dir} PARENT_SCOPE)
endfunction()
