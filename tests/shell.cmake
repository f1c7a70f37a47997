zelm_add_test(shell_tests GUI SOURCES shell_main_window_test.cpp qt_platform_test.cpp LIBS zelm_shell)
