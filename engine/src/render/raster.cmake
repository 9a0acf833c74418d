# The rasteriser: render targets, the software renderer and its quad rasteriser. The GLES
# executor of draw lists (the cross-check and benchmark peer, the seed of a GPU backend) is
# built when EGL and GLES 2 are found.
target_sources(easel PRIVATE
  src/render/draw_list.cpp
  src/render/pixel_count.cpp
  src/render/quad_draw.cpp
  src/render/render_target.cpp
  src/render/software_renderer.cpp
  src/render/raster/band_pool.cpp
  src/render/raster/kernel_sets.cpp
  src/render/raster/layer_cache.cpp
  src/render/raster/quad_raster.cpp
  src/render/raster/quad_raster_portable.cpp
  src/render/raster/reference_raster.cpp
)

# AVX2 kernels beside the portable ones, offered at run time where the CPU has AVX2. The file is
# built for the portable instruction set like the rest: only the kernels inside its ISA fence are
# compiled for AVX2 (render/raster/isa_fence.h). No floating-point contraction, so the span set-up
# rounds exactly as in the portable build.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|amd64")
  target_sources(easel PRIVATE src/render/raster/quad_raster_avx2.cpp)
  set_source_files_properties(src/render/raster/quad_raster_avx2.cpp
    PROPERTIES COMPILE_OPTIONS "-ffp-contract=off")
  target_compile_definitions(easel PRIVATE EASEL_RASTER_HAS_AVX2=1)
endif()

# NEON kernels beside the portable (plain C++) ones on aarch64, offered at run time where the CPU
# reports NEON: the four-pixel kernels of the SSE2 build, their operations written in NEON. NEON
# is in aarch64's base instruction set, so no fence is needed.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "aarch64|arm64")
  target_sources(easel PRIVATE src/render/raster/quad_raster_neon.cpp)
  target_compile_definitions(easel PRIVATE EASEL_RASTER_HAS_NEON=1)
endif()

pkg_check_modules(EASEL_GLES IMPORTED_TARGET GLOBAL egl glesv2)
if(EASEL_GLES_FOUND)
  set(EASEL_HAS_GLES ON CACHE INTERNAL "easel has the GLES draw-list executor")
  target_sources(easel PRIVATE src/render/gles/gles_executor.cpp)
  target_link_libraries(easel PRIVATE PkgConfig::EASEL_GLES)
else()
  set(EASEL_HAS_GLES OFF CACHE INTERNAL "easel has the GLES draw-list executor")
endif()
