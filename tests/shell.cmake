zelm_add_test(shell_tests GUI SOURCES shell_main_window_test.cpp shell_edit_test.cpp qt_platform_test.cpp LIBS zelm_shell)
# The history of edits and the board clipboard on their own.
zelm_add_test(edits_tests GUI SOURCES edits_test.cpp LIBS zelm_edits Qt6::Widgets)
