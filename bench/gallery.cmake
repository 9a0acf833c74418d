# Gallery: one page change (store page read, four screen images decoded together) for a gallery of
# 4 and of 1,000 saved pictures, beside decoding one after another and reading the whole list.
add_executable(gallery_bench ${CMAKE_CURRENT_LIST_DIR}/gallery_bench.cpp)
target_link_libraries(gallery_bench PRIVATE dabble_app easel benchmark::benchmark)
target_compile_definitions(gallery_bench PRIVATE DABBLE_BENCH_ASSETS="${DABBLE_ASSET_DIR}")
