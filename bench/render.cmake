# Rendering: the software renderer against pixman (a benchmark-only peer) and Mesa's llvmpipe
# through the GLES executor, on the same draw lists.
pkg_check_modules(BENCH_PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
add_executable(render_bench render_bench.cpp pixman_executor.cpp)
target_include_directories(render_bench PRIVATE ${PROJECT_SOURCE_DIR}/engine/src)
target_link_libraries(render_bench PRIVATE easel benchmark::benchmark PkgConfig::BENCH_PIXMAN)
if(EASEL_HAS_GLES)
  target_compile_definitions(render_bench PRIVATE EASEL_BENCH_GLES=1)
endif()

# One kind of quad by one kernel set, for counting instructions (scripts/kernel-instructions.sh).
add_executable(kernel_workload kernel_workload.cpp)
target_include_directories(kernel_workload PRIVATE ${PROJECT_SOURCE_DIR}/engine/src)
target_link_libraries(kernel_workload PRIVATE easel)
