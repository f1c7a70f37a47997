zelm_add_test(panes_tests GUI
  SOURCES panes_images_test.cpp panes_board_test.cpp panes_pickers_test.cpp panes_render_test.cpp panes_tools_test.cpp
    panes_overview_test.cpp
  LIBS zelm_panes zelm_render)

# The checked-in bitmaps and icon are the ones the text grids of
# tools/brickgen.py make.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  add_test(NAME brickgen_check COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tools/brickgen.py --check)
endif()
