# The transport tool bar, its displays and the file progress dialog, which the program TIVREL
# links; and the program's pictures, drawn at build time.
lk_draw_pictures(tivrel_pictures SOURCE pictures/make_pictures.cpp SCRIPT tivrel_pictures.rc
  COMMENT "Drawing the sequencer's pictures")

add_library(tivrel_toolbar STATIC toolbar.cpp displays.cpp progress.cpp)
# pictures.rc includes the drawn script: every script that includes pictures.rc finds it here.
target_include_directories(tivrel_toolbar PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${tivrel_pictures_dir})
target_link_libraries(tivrel_toolbar PUBLIC tivrel_conductor tivrel_playback lk_shared)
# The control library is loaded by name; only its parameter messages are compiled in.
target_include_directories(tivrel_toolbar PRIVATE $<TARGET_PROPERTY:ovctrl,INTERFACE_INCLUDE_DIRECTORIES>)
add_dependencies(tivrel_toolbar tivrel_pictures_drawn)

# Linked whole, so that its progress dialog wins over the stand-in's.
lk_add_test(tivrel_toolbar_test LABELS sequencer concurrency
  SOURCES tests/toolbar_program.cpp tests/toolbar_dialog_test.cpp tests/toolbar_transport_test.cpp
          tests/toolbar_progress_test.cpp
  LIBS $<LINK_LIBRARY:WHOLE_ARCHIVE,tivrel_toolbar> tivrel_program_state tivrel_test_services
  DEPENDS ovctrl ifc_testport tivrel_pictures_drawn)
lk_add_resources(tivrel_toolbar_test tests/toolbar_test.rc)
target_include_directories(tivrel_toolbar_test PRIVATE $<TARGET_PROPERTY:ovctrl,INTERFACE_INCLUDE_DIRECTORIES>)
