# Saving under a kill and on a full disk, in a child process of its own.
add_executable(save_child save_child.cpp)
target_link_libraries(save_child PRIVATE zelm_window zelm_platform)

zelm_add_test(stress_tests GUI SOURCES crash_safe_save_test.cpp ${ZELM_CHILD_PROCESS} LIBS zelm_window)
add_dependencies(stress_tests save_child)
target_compile_definitions(stress_tests PRIVATE ZELM_SAVE_CHILD="$<TARGET_FILE:save_child>")
