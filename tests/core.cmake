zelm_add_test(board_tests SOURCES board_set_test.cpp cell_codes_test.cpp LIBS zelm_core)
