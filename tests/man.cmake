# The manual pages agree with the programs' --help (tests/man_pages_test.py).
find_package(Python3 COMPONENTS Interpreter)
find_program(ZELM_GROFF groff)
if(Python3_Interpreter_FOUND AND ZELM_GROFF AND NOT WIN32)
  foreach(program zelm-ed zelm-tool)
    add_test(NAME man_page_${program}
      COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/man_pages_test.py
              $<TARGET_FILE:${program}> ${PROJECT_SOURCE_DIR}/man/${program}.1)
  endforeach()
endif()
