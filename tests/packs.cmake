# Packs of boards: the selection, the steps on several boards and the
# clipboard's form of several boards.
zelm_add_test(packs_tests GUI SOURCES pack_edits_test.cpp
  LIBS zelm_document zelm_clipboard Qt6::Widgets)
# File > Import Boards on the real window, and the recovery copy of a step
# on several boards.
zelm_add_test(import_boards_tests GUI SOURCES import_boards_test.cpp LIBS zelm_window)
