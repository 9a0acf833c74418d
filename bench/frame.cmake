# Whole app frames on the generated asset pack: full redraws at both frame sizes, and tracing and
# colouring ticks with damage tracking beside full redraws.
if(TARGET dabble_player_core AND TARGET dabble)
  add_executable(frame_bench ${CMAKE_CURRENT_LIST_DIR}/frame_bench.cpp)
  target_link_libraries(frame_bench PRIVATE dabble_player_core benchmark::benchmark)
  target_compile_definitions(frame_bench PRIVATE DABBLE_BENCH_ASSETS="${DABBLE_ASSET_DIR}")
  add_dependencies(frame_bench dabble)
endif()
