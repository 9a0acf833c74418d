# Saving and reopening a picture in the colouring scene, on the generated asset pack.
add_executable(saving_bench ${CMAKE_CURRENT_LIST_DIR}/saving_bench.cpp)
target_link_libraries(saving_bench PRIVATE dabble_test_support benchmark::benchmark)
target_compile_definitions(saving_bench PRIVATE DABBLE_ASSET_DIR="${DABBLE_ASSET_DIR}")
