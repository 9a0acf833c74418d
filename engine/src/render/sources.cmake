# Rendering, in two areas: the rasteriser (raster.cmake) and the resources it draws — PNG,
# textures, render textures, sprite frames, particles (resources.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/raster.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/resources.cmake)
