# The option dialogs, the comments and the bookmark dialogs, which the program TIVREL links;
# their templates and texts are in options.rc, which the frame's script includes.
add_library(tivrel_options STATIC optionfields.cpp options.cpp bookmarks.cpp comments.cpp)
target_include_directories(tivrel_options PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(tivrel_options PUBLIC tivrel_editing tivrel_files tivrel_playback lk_shared portdrv_interface)

# The dialogs from their templates, run over the tool bar's test frame and the manager.
lk_add_test(tivrel_options_test LABELS sequencer
  SOURCES tests/toolbar_program.cpp tests/options_fixture.cpp tests/options_test.cpp tests/bookmarks_test.cpp tests/comments_test.cpp
  LIBS $<LINK_LIBRARY:WHOLE_ARCHIVE,tivrel_options> $<LINK_LIBRARY:WHOLE_ARCHIVE,tivrel_toolbar>
       tivrel_program_state tivrel_test_services
  DEPENDS ovctrl ifc_testport tivrel_pictures_drawn)
lk_add_resources(tivrel_options_test tests/options_test.rc)
target_include_directories(tivrel_options_test PRIVATE $<TARGET_PROPERTY:ovctrl,INTERFACE_INCLUDE_DIRECTORIES>)

# Each dialog's picture, headless and on a private X server.
find_package(X11 REQUIRED)
lk_add_test(tivrel_options_picture_test LABELS sequencer
  SOURCES tests/toolbar_program.cpp tests/options_fixture.cpp tests/options_picture_test.cpp
          ${PROJECT_SOURCE_DIR}/platform/display/tests/xvfb.cpp
  LIBS $<LINK_LIBRARY:WHOLE_ARCHIVE,tivrel_options> $<LINK_LIBRARY:WHOLE_ARCHIVE,tivrel_toolbar>
       tivrel_program_state tivrel_test_services X11::X11
  DEPENDS ovctrl ifc_testport tivrel_pictures_drawn)
lk_add_resources(tivrel_options_picture_test tests/options_test.rc)
target_include_directories(tivrel_options_picture_test PRIVATE $<TARGET_PROPERTY:ovctrl,INTERFACE_INCLUDE_DIRECTORIES>
  ${PROJECT_SOURCE_DIR}/platform ${PROJECT_SOURCE_DIR}/platform/display/tests)
