# Checks one_process_gtest.cmake against stand-in test programs: shell
# scripts that print what a GoogleTest program prints and exit as it would.
#   cmake -DSCRIPT=<one_process_gtest.cmake> -DWORK=<scratch folder> -P one_process_gtest_test.cmake
cmake_minimum_required(VERSION 3.21)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(failures 0)

# program(NAME EXIT TEXT): a program that prints TEXT (CR LF line ends, as a
# Windows program's C runtime writes them) and exits with EXIT.
function(program name exit_code text)
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE "${WORK}/${name}.out" "${text}")
  file(WRITE "${WORK}/${name}" "#!/bin/sh\ncat '${WORK}/${name}.out'\necho 'a warning on the error stream' >&2\nexit ${exit_code}\n")
  file(CHMOD "${WORK}/${name}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endfunction()

# expect(WHAT WANT_STATUS WANT_TEXT ARGS...): runs the script with ARGS and
# checks that it passes (0) or fails (1) and that its output holds WANT_TEXT
# (a regular expression; empty: anything) and none of the lines of
# unwanted_text. The script gets the -D options in `definitions`.
function(expect what want_status want_text)
  execute_process(COMMAND ${CMAKE_COMMAND} -DZELM_EMULATOR= ${definitions} -P "${SCRIPT}" ${ARGN}
    OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE status)
  set(bad "")
  if(want_status EQUAL 0 AND NOT status EQUAL 0)
    set(bad "failed (${status})")
  elseif(NOT want_status EQUAL 0 AND status EQUAL 0)
    set(bad "passed")
  endif()
  # CMake wraps an error's text where it likes: it is also matched with its
  # lines joined.
  string(REGEX REPLACE "\n  +" " " joined "${out}")
  if(NOT bad AND NOT want_text STREQUAL "" AND NOT out MATCHES "${want_text}" AND NOT joined MATCHES "${want_text}")
    set(bad "does not print /${want_text}/")
  endif()
  foreach(unwanted IN LISTS unwanted_text)
    if(out MATCHES "${unwanted}")
      set(bad "prints /${unwanted}/")
    endif()
  endforeach()
  if(bad)
    message("FAIL ${what}: ${bad}; its output:\n${out}")
    math(EXPR n "${failures} + 1")
    set(failures ${n} PARENT_SCOPE)
  endif()
endfunction()

set(run_text [=[Running main() from gtest_main.cc
[==========] Running 5 tests from 2 test suites.
[----------] 3 tests from Board
[ RUN      ] Board.Reads
[       OK ] Board.Reads (3 ms)
[ RUN      ] Board.ReadsCut
board_test.cpp:40: Failure
Expected equality of these values:
  set.size()
    Which is: 2
  3
[  FAILED  ] Board.ReadsCut (1 ms)
[ RUN      ] Board.Read
[       OK ] Board.Read (0 ms)
[----------] 2 tests from Sizes/Grid
[ RUN      ] Sizes/Grid.Fits/0
board_test.cpp:90: Skipped
needs a display

[  SKIPPED ] Sizes/Grid.Fits/0 (0 ms)
[ RUN      ] Sizes/Grid.Fits/1
[       OK ] Sizes/Grid.Fits/1 (2 ms)
[==========] 5 tests from 2 test suites ran. (9 ms total)
[  PASSED  ] 3 tests.
[  SKIPPED ] 1 test, listed below:
[  SKIPPED ] Sizes/Grid.Fits/0
[  FAILED  ] 1 test, listed below:
[  FAILED  ] Board.ReadsCut

 1 FAILED TEST
]=])
program(mixed 1 "${run_text}")
set(prog "${WORK}/mixed")

# Before any run, a case has nothing to read.
expect("a case before the run" 1 "did not take place" "${prog}" --gtest_filter=Board.Reads)
# Failed cases end the program with 1: the run itself passes, its cases tell.
expect("the run with a failed case" 0 "5 tests from 2 test suites ran" "${prog}" --run)
if(NOT EXISTS "${prog}.all-cases-0of1.log")
  message("FAIL the run keeps no output")
  math(EXPR failures "${failures} + 1")
endif()

# Each case's own section, and only it: Board.Read is a prefix of
# Board.ReadsCut and Board.Reads.
set(unwanted_text "ReadsCut" "Running main")
expect("a passed case" 0 "^\\[ RUN      \\] Board.Reads\n\\[       OK \\] Board.Reads \\(3 ms\\)\n$"
  "${prog}" --gtest_filter=Board.Reads --gtest_also_run_disabled_tests)
expect("a passed case named as the start of others" 0 "\\[       OK \\] Board.Read \\(0 ms\\)"
  "${prog}" --gtest_filter=Board.Read --gtest_also_run_disabled_tests)
set(unwanted_text "Board.Reads " "\r")
expect("a failed case, with its message" 1 "Which is: 2\n  3\n\\[  FAILED  \\] Board.ReadsCut \\(1 ms\\)"
  "${prog}" --gtest_filter=Board.ReadsCut --gtest_also_run_disabled_tests)
set(unwanted_text "Fits/1")
expect("a skipped case, with its reason and the line CTest reads" 0 "needs a display.*\\[  SKIPPED \\] Sizes/Grid.Fits/0 \\(0 ms\\)"
  "${prog}" --gtest_filter=Sizes/Grid.Fits/0)
set(unwanted_text "")
expect("a case the run does not have" 1 "Board.Missing did not run" "${prog}" --gtest_filter=Board.Missing)

# Runs that do not count: the process ended inside a case (a crash), it
# ended early with 0, it failed after all cases passed, or it failed with a
# summary but no failed case.
string(FIND "${run_text}" "[ RUN      ] Board.Read\n" cut)
string(SUBSTRING "${run_text}" 0 ${cut} crashed_text)
string(APPEND crashed_text "[ RUN      ] Board.Read\n")
program(crashed 3 "${crashed_text}")
expect("a run that crashed" 1 "Board.Read\n.*ended before its last case \\(exit 3\\)" "${WORK}/crashed" --run)
expect("a case after a crashed run" 1 "Board.Read has no result" "${WORK}/crashed" --gtest_filter=Board.Read)
program(cut_short 0 "${crashed_text}")
expect("a run that stopped with 0 before its end" 1 "ended before its last case \\(exit 0\\)" "${WORK}/cut_short" --run)
set(passed_text [=[[==========] Running 1 test from 1 test suite.
[ RUN      ] Board.Reads
[       OK ] Board.Reads (3 ms)
[==========] 1 test from 1 test suite ran. (3 ms total)
[  PASSED  ] 1 test.
]=])
program(passed 0 "${passed_text}")
expect("a run that passed" 0 "1 test from 1 test suite ran" "${WORK}/passed" --run)
program(exit_fault 139 "${passed_text}")
expect("a run that crashed on its way out" 1 "ran every case but exited with 139" "${WORK}/exit_fault" --run)
program(exit_one 1 "${passed_text}")
expect("a run that failed without a failed case" 1 "ran every case but exited with 1" "${WORK}/exit_one" --run)

# Shards: each run keeps its own output, and a case is found in whichever
# has it.
program(sharded 0 "")
file(WRITE "${WORK}/sharded.out0" "[==========] Running 1 test from 1 test suite.\n[ RUN      ] A.First\n[       OK ] A.First (1 ms)\n[==========] 1 test from 1 test suite ran. (1 ms total)\n")
file(WRITE "${WORK}/sharded.out1" "[==========] Running 1 test from 1 test suite.\n[ RUN      ] B.Second\n[  FAILED  ] B.Second (1 ms)\n[==========] 1 test from 1 test suite ran. (1 ms total)\n[  FAILED  ] 1 test, listed below:\n")
file(WRITE "${WORK}/sharded" "#!/bin/sh\ncat \"${WORK}/sharded.out$GTEST_SHARD_INDEX\"\n[ -z \"$GTEST_SHARD_INDEX\" ] || [ \"$GTEST_SHARD_INDEX\" = 0 ] || exit 1\n")
set(ENV{GTEST_TOTAL_SHARDS} 2)
foreach(shard 0 1)
  set(ENV{GTEST_SHARD_INDEX} ${shard})
  expect("shard ${shard}" 0 "1 test from 1 test suite ran" "${WORK}/sharded" --run)
endforeach()
unset(ENV{GTEST_TOTAL_SHARDS})
unset(ENV{GTEST_SHARD_INDEX})
set(definitions -DZELM_SHARDS=2)
expect("a case of the first shard" 0 "OK \\] A.First" "${WORK}/sharded" --gtest_filter=A.First)
expect("a case of the second shard" 1 "FAILED  \\] B.Second" "${WORK}/sharded" --gtest_filter=B.Second)
set(definitions -DZELM_SHARDS=3)
expect("a case of a shard that did not run" 1 "sharded.all-cases-0of3.log is missing" "${WORK}/sharded" --gtest_filter=C.Third)
set(definitions "")

# The listing is the program's own, on the standard output.
program(lister 0 "Board.\n  Reads\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DZELM_EMULATOR= -P "${SCRIPT}" "${WORK}/lister" --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_QUIET RESULT_VARIABLE status)
string(REPLACE "\r" "" listing "${listing}")
if(NOT status EQUAL 0 OR NOT listing STREQUAL "Board.\n  Reads\n")
  message("FAIL the listing: ${status} [${listing}]")
  math(EXPR failures "${failures} + 1")
endif()
program(bad_lister 2 "")
expect("a listing that fails" 1 "listing the cases" "${WORK}/bad_lister" --gtest_list_tests)

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} checks failed")
endif()
message("one_process_gtest.cmake: every check passed")
