# A long run of random actions on the real main window, seeded and repeatable.
zelm_add_test(session_tests GUI SOURCES random_session_test.cpp LIBS zelm_window)
