add_executable(panes_bench panes_bench.cpp)
target_link_libraries(panes_bench PRIVATE zelm_panes zelm_platform benchmark::benchmark)
