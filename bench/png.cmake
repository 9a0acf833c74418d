# PNG saving: the picture encoder against libpng's defaults.
add_executable(png_bench png_bench.cpp)
target_link_libraries(png_bench PRIVATE easel benchmark::benchmark)
