# Undo history: recording a step at a touch's end, undoing and redoing it, in the colouring scene.
add_executable(history_bench ${CMAKE_CURRENT_LIST_DIR}/history_bench.cpp)
target_link_libraries(history_bench PRIVATE dabble_app easel benchmark::benchmark)
target_compile_definitions(history_bench PRIVATE DABBLE_BENCH_ASSETS="${DABBLE_ASSET_DIR}")
add_dependencies(history_bench assets)
