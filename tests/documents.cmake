zelm_add_test(documents_tests GUI
  SOURCES document_commands_test.cpp settings_test.cpp dialogs_test.cpp save_links_test.cpp
    replace_bricks_dialog_test.cpp
  LIBS zelm_window)
# The folder an installed program lives in keeps no settings.
target_compile_definitions(documents_tests PRIVATE ZELM_INSTALL_BINDIR="${CMAKE_INSTALL_FULL_BINDIR}")
# The users of the one reader of board sets (the editor's Open and import,
# the file watch, zelm-tool) on the reader's own table of files.
zelm_add_test(board_set_users_tests GUI SOURCES board_set_users_test.cpp ${ZELM_CHILD_PROCESS} LIBS zelm_window)
target_compile_definitions(board_set_users_tests PRIVATE ZELM_TOOL="$<TARGET_FILE:zelm-tool>")
add_dependencies(board_set_users_tests zelm-tool)
