# The rasteriser: render targets, the software renderer and its quad rasteriser. The GLES
# executor of draw lists (the cross-check and benchmark peer, the seed of a GPU backend) is
# built when EGL and GLES 2 are found.
target_sources(easel PRIVATE
  src/render/render_target.cpp
  src/render/software_renderer.cpp
  src/render/raster/quad_raster.cpp
)

pkg_check_modules(EASEL_GLES IMPORTED_TARGET GLOBAL egl glesv2)
if(EASEL_GLES_FOUND)
  set(EASEL_HAS_GLES ON CACHE INTERNAL "easel has the GLES draw-list executor")
  target_sources(easel PRIVATE src/render/gles/gles_executor.cpp)
  target_link_libraries(easel PRIVATE PkgConfig::EASEL_GLES)
else()
  set(EASEL_HAS_GLES OFF CACHE INTERNAL "easel has the GLES draw-list executor")
endif()
