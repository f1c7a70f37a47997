# The editor on a Linux desktop: its command line (run as a program), drops
# on the real main window, and the files an install puts in place.
zelm_add_test(desktop_tests GUI SOURCES desktop_test.cpp LIBS zelm_window)
add_dependencies(desktop_tests zelm-ed zelm-tool)
target_compile_definitions(desktop_tests PRIVATE
  ZELM_ED="$<TARGET_FILE:zelm-ed>" ZELM_TOOL="$<TARGET_FILE:zelm-tool>" ZELM_VERSION="${PROJECT_VERSION}")
if(WIN32)
  # The version resources of the programs (GetFileVersionInfoW).
  target_link_libraries(desktop_tests PRIVATE version)
endif()
