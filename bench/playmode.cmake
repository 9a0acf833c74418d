# Play mode: one frame of the show (actions, particles, drawing) with the picture's own accessory
# placed ten times, for every picture, beside the same frame split into its parts.
add_executable(playmode_bench ${CMAKE_CURRENT_LIST_DIR}/playmode_bench.cpp)
target_link_libraries(playmode_bench PRIVATE dabble_app easel benchmark::benchmark)
target_compile_definitions(playmode_bench PRIVATE DABBLE_BENCH_ASSETS="${DABBLE_ASSET_DIR}")
