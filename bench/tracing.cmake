# Line tracing: one 200-point touch move into the cover and one cleared-area measure.
add_executable(tracing_bench ${CMAKE_CURRENT_LIST_DIR}/tracing_bench.cpp)
target_link_libraries(tracing_bench PRIVATE dabble_app easel benchmark::benchmark)
