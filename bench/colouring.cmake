# Colouring: opening the scene on the generated assets, a crayon move, baking sparkles, one side
# eraser band, and the memory of thirty visits.
add_executable(colouring_bench ${CMAKE_CURRENT_LIST_DIR}/colouring_bench.cpp)
target_link_libraries(colouring_bench PRIVATE dabble_app easel benchmark::benchmark)
target_compile_definitions(colouring_bench PRIVATE DABBLE_BENCH_ASSETS="${DABBLE_ASSET_DIR}")
