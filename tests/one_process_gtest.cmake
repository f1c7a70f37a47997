# Runs a GoogleTest program once for all its cases (or once for each of a
# few shards of them) and answers each case's test from that run's output.
# Where every start of a program is costly (a cross-built program under an
# emulator such as Wine takes a second or more to start), this replaces one
# process per case with a few per program, while CTest still lists, runs
# and reports every case by its name.
#
# Used as a script, with the program and its arguments after it:
#   cmake -DZELM_EMULATOR=<emulator> -P one_process_gtest.cmake PROGRAM --run
#       runs every case of PROGRAM once (under the emulator), or those of
#       the shard that GTEST_SHARD_INDEX and GTEST_TOTAL_SHARDS name, and
#       keeps the output in PROGRAM.all-cases-<index>of<total>.log; fails
#       when the program did not get to the end of its run, or ended badly
#       for another reason than failing cases
#   cmake -DZELM_EMULATOR=<emulator> -P one_process_gtest.cmake PROGRAM --gtest_list_tests ...
#       lists the cases (the program itself does, under the emulator)
#   cmake -DZELM_EMULATOR=<emulator> -P one_process_gtest.cmake PROGRAM --gtest_filter=CASE ...
#       prints CASE's part of the kept output of the ZELM_SHARDS shards
#       (1 if not given); fails unless the case passed or was skipped (its
#       "[  SKIPPED ]" line tells CTest)
# The last two are how gtest_discover_tests calls a test emulator, so this
# script is set as the programs' CROSSCOMPILING_EMULATOR in tests/CMakeLists.txt.

math(EXPR last_arg "${CMAKE_ARGC} - 1")
set(args)
set(after_script OFF)
foreach(i RANGE 1 ${last_arg})
  if(after_script)
    list(APPEND args "${CMAKE_ARGV${i}}")
  elseif(CMAKE_ARGV${i} STREQUAL "-P")
    math(EXPR script_index "${i} + 1")
    set(skip_to ${script_index})
  elseif(DEFINED skip_to AND i EQUAL skip_to)
    set(after_script ON)
  endif()
endforeach()
list(LENGTH args arg_count)
if(arg_count LESS 2)
  message(FATAL_ERROR "usage: cmake -DZELM_EMULATOR=... -P one_process_gtest.cmake PROGRAM (--run | --gtest_list_tests | --gtest_filter=CASE) ...")
endif()
list(GET args 0 program)
list(GET args 1 action)
if(NOT ZELM_SHARDS)
  set(ZELM_SHARDS 1)
endif()

if(action STREQUAL "--gtest_list_tests")
  # The listing goes straight to our standard output, where CTest reads it.
  list(REMOVE_AT args 0)
  execute_process(COMMAND ${ZELM_EMULATOR} "${program}" ${args} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "listing the cases of ${program} failed: ${status}")
  endif()
  return()
endif()

if(action STREQUAL "--run")
  set(shard 0)
  set(shards 1)
  if(DEFINED ENV{GTEST_TOTAL_SHARDS})
    set(shard "$ENV{GTEST_SHARD_INDEX}")
    set(shards "$ENV{GTEST_TOTAL_SHARDS}")
  endif()
  set(log "${program}.all-cases-${shard}of${shards}.log")
  file(REMOVE "${log}")
  # One variable for both streams keeps their lines in the order written.
  execute_process(COMMAND ${ZELM_EMULATOR} "${program}"
    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
  # The C runtime of a Windows program ends its lines with CR LF.
  string(REPLACE "\r\n" "\n" output "${output}")
  file(WRITE "${log}" "${output}")
  string(REGEX MATCH "\n\\[==========\\] [0-9]+ tests? from [0-9]+ test suites? ran" finished "\n${output}")
  string(FIND "${output}" "\n[  FAILED  ] " failed_line)
  # GoogleTest exits with 1 when cases failed: their own tests report them.
  if(finished AND (status EQUAL 0 OR (status EQUAL 1 AND failed_line GREATER -1)))
    string(REGEX MATCH "\\[==========\\] [0-9]+ tests? from [0-9]+ test suites? ran[^\n]*" summary "${output}")
    message("${summary}")
    return()
  endif()
  # The end of the output names the case that was running.
  string(LENGTH "${output}" length)
  if(length GREATER 8000)
    math(EXPR from "${length} - 8000")
    string(SUBSTRING "${output}" ${from} -1 output)
    set(output "...\n${output}")
  endif()
  message("${output}")
  if(finished)
    message(FATAL_ERROR "${program} ran every case but exited with ${status}")
  else()
    message(FATAL_ERROR "${program} ended before its last case (exit ${status}); the case it was in is the last one started above")
  endif()
endif()

if(NOT action MATCHES "^--gtest_filter=(.+)$")
  message(FATAL_ERROR "unknown action ${action}")
endif()
set(case "${CMAKE_MATCH_1}")
math(EXPR last_shard "${ZELM_SHARDS} - 1")
set(start -1)
foreach(shard RANGE ${last_shard})
  set(log "${program}.all-cases-${shard}of${ZELM_SHARDS}.log")
  if(NOT EXISTS "${log}")
    message(FATAL_ERROR "${log} is missing: the run of ${program} did not take place")
  endif()
  file(READ "${log}" output)
  set(output "\n${output}")
  string(FIND "${output}" "\n[ RUN      ] ${case}\n" start)
  if(start GREATER -1)
    break()
  endif()
endforeach()
if(start EQUAL -1)
  message(FATAL_ERROR "${case} did not run in the runs of ${program} (${ZELM_SHARDS} shards)")
endif()
string(SUBSTRING "${output}" ${start} -1 rest)
# The case ends with one of GoogleTest's three result lines, with its time.
set(end -1)
foreach(result "[       OK ]" "[  FAILED  ]" "[  SKIPPED ]")
  string(FIND "${rest}" "\n${result} ${case} (" at)
  if(at GREATER -1 AND (end EQUAL -1 OR at LESS end))
    set(end ${at})
    set(outcome "${result}")
  endif()
endforeach()
if(end EQUAL -1)
  string(SUBSTRING "${rest}" 1 8000 rest)
  message("${rest}")
  message(FATAL_ERROR "${case} has no result in the run of ${program}")
endif()
# The section runs from the case's start to the end of its result line.
math(EXPR after_end "${end} + 1")
string(SUBSTRING "${rest}" ${after_end} -1 tail)
string(FIND "${tail}" "\n" tail_end)
if(tail_end EQUAL -1)
  string(LENGTH "${tail}" tail_end)
endif()
math(EXPR section_length "${end} + ${tail_end}")
string(SUBSTRING "${rest}" 1 ${section_length} section)
message("${section}")
if(outcome STREQUAL "[  FAILED  ]")
  message(FATAL_ERROR "${case} failed")
endif()
