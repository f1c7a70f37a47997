zelm_add_test(documents_tests GUI
  SOURCES document_commands_test.cpp settings_test.cpp dialogs_test.cpp save_links_test.cpp
    replace_bricks_dialog_test.cpp
  LIBS zelm_window)
# The folder an installed program lives in keeps no settings.
target_compile_definitions(documents_tests PRIVATE ZELM_INSTALL_BINDIR="${CMAKE_INSTALL_FULL_BINDIR}")
