# The program TIVREL: start-up and shut-down, the frame window and its commands, over the song
# model, the files, playback, the tool bar, the editor windows and the shared dialogs.
lk_add_module(tivrel_program NAME TIVREL
  SOURCES winmain.cpp frame.cpp framecmds.cpp resetsong.cpp program.cpp globals.cpp
  LIBS lk_shared tivrel_toolbar tivrel_windows tivrel_playback tivrel_smf linkora)
lk_add_resources(tivrel_program tivrel.rc)
lk_add_launcher(tivrel PROGRAM TIVREL.EXE DEPENDS tivrel_program ovctrl linkora)

lk_add_test(tivrel_program_test LABELS sequencer concurrency
  SOURCES tests/program_fixture.cpp tests/program_start_test.cpp tests/program_transport_test.cpp
          tests/program_files_test.cpp tests/program_commands_test.cpp
  LIBS linkora
  DEPENDS tivrel_program ovctrl ifc_testport lksetup_program)
target_include_directories(tivrel_program_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/shared)

# The frame's picture, headless and on a private X server.
find_package(X11 REQUIRED)
lk_add_test(tivrel_program_picture_test LABELS sequencer
  SOURCES tests/program_fixture.cpp tests/program_picture_test.cpp
          ${PROJECT_SOURCE_DIR}/platform/display/tests/xvfb.cpp
  LIBS linkora X11::X11
  DEPENDS tivrel_program ovctrl)
target_include_directories(tivrel_program_picture_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/shared
  ${PROJECT_SOURCE_DIR}/platform ${PROJECT_SOURCE_DIR}/platform/display/tests)
