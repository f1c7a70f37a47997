zelm_add_test(shell_tests GUI SOURCES shell_main_window_test.cpp shell_edit_test.cpp shell_tools_test.cpp clipboard_watch_test.cpp
  shell_file_watch_test.cpp shell_packs_test.cpp qt_platform_test.cpp start_arguments_test.cpp LIBS zelm_window)
# The history of edits and the board clipboard on their own.
zelm_add_test(edits_tests GUI SOURCES edits_test.cpp cells_clipboard_test.cpp LIBS zelm_document zelm_clipboard Qt6::Widgets)
# The clipboard on a real X server (Xvfb), with programs of the test's own
# holding it; a main of its own starts the server.
if(NOT WIN32)
  add_executable(x11_clipboard_tests x11_clipboard_test.cpp)
  target_link_libraries(x11_clipboard_tests PRIVATE zelm_window zelm_platform GTest::gtest Qt6::Test)
  # Another editor on the same server, holding boards it copied.
  add_executable(boards_copy_child boards_copy_child.cpp)
  target_link_libraries(boards_copy_child PRIVATE zelm_window zelm_platform)
  add_dependencies(x11_clipboard_tests boards_copy_child)
  target_compile_definitions(x11_clipboard_tests PRIVATE ZELM_BOARDS_COPY_CHILD="$<TARGET_FILE:boards_copy_child>")
  gtest_discover_tests(x11_clipboard_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
endif()
