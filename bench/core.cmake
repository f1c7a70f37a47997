# The core's load and save against a raw read and write of the same bytes.
add_executable(core_load_save core_load_save.cpp)
target_link_libraries(core_load_save PRIVATE zelm_files zelm_platform benchmark::benchmark)


# The alignment of two board sets that diff and merge build on.
add_executable(core_align core_align.cpp)
target_link_libraries(core_align PRIVATE zelm_files zelm_platform benchmark::benchmark)
