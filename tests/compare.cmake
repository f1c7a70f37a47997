# The comparison and the merge session on the document: their marks and
# choices against zelm-tool's diff and merge. Qt's event loop runs the
# comparison's timer, so these run in a QApplication.
zelm_add_test(compare_tests GUI SOURCES set_comparison_test.cpp merge_session_test.cpp LIBS zelm_compare Qt6::Widgets)
# A comparison in the real window: the overview's marks, the pane's outlines
# and the status bar against the sets and against zelm-tool diff's text, and
# one comparison driven with the menu, the keys and the mouse.
zelm_add_test(compare_view_tests GUI SOURCES compare_view_test.cpp LIBS zelm_window)
# zelm-ed --compare as git difftool starts it: the program itself.
target_compile_definitions(compare_view_tests PRIVATE ZELM_ED="$<TARGET_FILE:zelm-ed>")
add_dependencies(compare_view_tests zelm-ed)
