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
