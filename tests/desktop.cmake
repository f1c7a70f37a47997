# The editor on a Linux desktop: its command line (run as a program), drops
# on the real main window, and the files an install puts in place.
zelm_add_test(desktop_tests GUI SOURCES desktop_test.cpp LIBS zelm_shell)
add_dependencies(desktop_tests zelm-ed)
target_compile_definitions(desktop_tests PRIVATE
  ZELM_ED="$<TARGET_FILE:zelm-ed>" ZELM_VERSION="${PROJECT_VERSION}")
