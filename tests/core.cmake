# The core's suites: no Qt, no display.
zelm_add_test(board_tests SOURCES board_set_test.cpp cell_codes_test.cpp board_tools_test.cpp LIBS zelm_files zelm_platform)
zelm_add_test(file_tests SOURCES board_file_test.cpp board_set_read_test.cpp pdb_export_test.cpp set_tools_test.cpp
  LIBS zelm_files zelm_platform)
zelm_add_test(document_tests SOURCES ini_file_test.cpp LIBS zelm_files zelm_platform)
if(ZELM_BUILD_GUI)
  zelm_add_test(document_object_tests SOURCES document_test.cpp document_tools_test.cpp LIBS zelm_document Qt6::Test)
endif()

# zelm-tool is tested by running the built program.
zelm_add_test(zelm_tool_tests SOURCES zelm_tool_test.cpp ${ZELM_CHILD_PROCESS} LIBS zelm_files zelm_platform)
target_compile_definitions(zelm_tool_tests PRIVATE ZELM_TOOL="$<TARGET_FILE:zelm-tool>"
  ZELM_TOOL_HAS_RENDER=$<IN_LIST:ZELM_HAVE_RENDER,$<TARGET_PROPERTY:zelm-tool,COMPILE_DEFINITIONS>>)
add_dependencies(zelm_tool_tests zelm-tool)
