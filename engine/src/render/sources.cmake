# Rendering, in two areas: the rasteriser (raster.cmake) and the resources it draws — PNG,
# textures, render textures, sprite frames, particles (resources.cmake).
foreach(part raster resources)
  if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/${part}.cmake)
    include(${CMAKE_CURRENT_LIST_DIR}/${part}.cmake)
  endif()
endforeach()
