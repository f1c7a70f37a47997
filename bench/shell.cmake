add_executable(shell_bench shell_bench.cpp)
target_link_libraries(shell_bench PRIVATE zelm_window zelm_platform benchmark::benchmark)
# The window thread's share of a recovery copy: the snapshot and its hand-over.
add_executable(recovery_bench recovery_bench.cpp)
target_link_libraries(recovery_bench PRIVATE zelm_window benchmark::benchmark)
# Replace Bricks over the largest board set, through the document.
add_executable(core_replace core_replace.cpp)
target_link_libraries(core_replace PRIVATE zelm_document benchmark::benchmark)
# Steps on 10,000 selected boards of the largest set, with the overview open,
# and the Import Boards picker on a file of 65,535 boards.
add_executable(packs_bench packs_bench.cpp)
target_link_libraries(packs_bench PRIVATE zelm_window zelm_platform benchmark::benchmark)
# A comparison of two sets of 65,535 boards on the window: to its marks
# shown, and a step to the next change.
add_executable(compare_bench compare_bench.cpp)
target_link_libraries(compare_bench PRIVATE zelm_window zelm_platform benchmark::benchmark)
