# Decorations: picking up, dragging and drawing 500 placed accessories in the colouring scene.
add_executable(decorations_bench ${CMAKE_CURRENT_LIST_DIR}/decorations_bench.cpp)
target_link_libraries(decorations_bench PRIVATE dabble_app easel benchmark::benchmark)
target_compile_definitions(decorations_bench PRIVATE DABBLE_BENCH_ASSETS="${DABBLE_ASSET_DIR}")
add_dependencies(decorations_bench assets)
