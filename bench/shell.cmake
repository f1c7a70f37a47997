add_executable(shell_bench shell_bench.cpp)
target_link_libraries(shell_bench PRIVATE zelm_shell zelm_scripted benchmark::benchmark)
# The window thread's share of a recovery copy: the snapshot and its hand-over.
add_executable(recovery_bench recovery_bench.cpp)
target_link_libraries(recovery_bench PRIVATE zelm_shell benchmark::benchmark)
