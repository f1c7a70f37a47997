add_executable(shell_bench shell_bench.cpp)
target_link_libraries(shell_bench PRIVATE zelm_shell zelm_scripted benchmark::benchmark)
