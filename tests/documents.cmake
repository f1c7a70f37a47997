zelm_add_test(documents_tests GUI
  SOURCES document_commands_test.cpp settings_test.cpp dialogs_test.cpp
  LIBS zelm_shell)
