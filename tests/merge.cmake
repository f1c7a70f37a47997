# Resolving a merge in the editor: the real window driven with keys and the
# mouse, its merge against zelm-tool merge's, and git mergetool in a scratch
# repository with a program that resolves through the window by a rule.
zelm_add_test(merge_window_tests GUI SOURCES merge_window_test.cpp merge_git_test.cpp ${ZELM_CHILD_PROCESS}
  LIBS zelm_window)
add_executable(merge_resolver_child merge_resolver_child.cpp)
target_link_libraries(merge_resolver_child PRIVATE zelm_window zelm_platform Qt6::Test)
zelm_import_offscreen_plugin(merge_resolver_child)
add_dependencies(merge_window_tests merge_resolver_child zelm-tool)
target_compile_definitions(merge_window_tests PRIVATE ZELM_TOOL="$<TARGET_FILE:zelm-tool>"
  ZELM_MERGE_RESOLVER="$<TARGET_FILE:merge_resolver_child>")
