# The comparison and the merge session on the document: their marks and
# choices against zelm-tool's diff and merge. Qt's event loop runs the
# comparison's timer, so these run in a QApplication.
zelm_add_test(compare_tests GUI SOURCES set_comparison_test.cpp merge_session_test.cpp LIBS zelm_compare Qt6::Widgets)
