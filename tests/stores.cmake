# Backups and recovery copies in the user's data folder, in temporary folders.
add_executable(recovery_child recovery_child.cpp)
target_link_libraries(recovery_child PRIVATE zelm_keeping)
zelm_add_test(stores_tests GUI
  SOURCES backup_store_test.cpp recovery_store_test.cpp recovery_keeper_test.cpp ${ZELM_CHILD_PROCESS}
  LIBS zelm_keeping Qt6::Widgets)
add_dependencies(stores_tests recovery_child)
target_compile_definitions(stores_tests PRIVATE ZELM_RECOVERY_CHILD="$<TARGET_FILE:recovery_child>")

# The hooks on the real main window, and an editor killed outright.
add_executable(editor_child editor_child.cpp)
target_link_libraries(editor_child PRIVATE zelm_window zelm_platform)
zelm_import_offscreen_plugin(editor_child)
zelm_add_test(backups_recovery_tests GUI SOURCES backups_recovery_test.cpp ${ZELM_CHILD_PROCESS} LIBS zelm_window)
add_dependencies(backups_recovery_tests editor_child)
target_compile_definitions(backups_recovery_tests PRIVATE ZELM_EDITOR_CHILD="$<TARGET_FILE:editor_child>")
