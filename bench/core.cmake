# The core's load and save against a raw read and write of the same bytes.
add_executable(core_load_save core_load_save.cpp)
target_link_libraries(core_load_save PRIVATE zelm_core benchmark::benchmark)

