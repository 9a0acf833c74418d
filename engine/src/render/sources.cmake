# Rendering, in three areas: the rasteriser (raster.cmake), the resources it draws — PNG,
# textures, render textures, sprite frames, particles (resources.cmake) — and the frame painter.
include(${CMAKE_CURRENT_LIST_DIR}/raster.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/resources.cmake)
# The frame painter: a scene's frames into the screen, whole or by damage (recording, matching,
# merging boxes, backdrops).
target_sources(easel PRIVATE
  src/render/backdrop.cpp
  src/render/frame_damage.cpp
  src/render/frame_painter.cpp
)
