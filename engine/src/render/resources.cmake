# Rendering resources: PNG reading (libpng, and libdeflate for the direct decoder) and writing, textures and their cache, render textures,
# sprite frames and particle systems.
pkg_check_modules(EASEL_PNG REQUIRED IMPORTED_TARGET GLOBAL libpng)
pkg_check_modules(EASEL_DEFLATE REQUIRED IMPORTED_TARGET GLOBAL libdeflate)
pkg_check_modules(EASEL_PUGIXML REQUIRED IMPORTED_TARGET GLOBAL pugixml)
target_sources(easel PRIVATE
  src/render/image_decoding.cpp
  src/render/particles.cpp
  src/render/plist.cpp
  src/render/png.cpp
  src/render/png_direct.cpp
  src/render/render_texture.cpp
  src/render/sprite_frame.cpp
  src/render/texture.cpp
  src/render/texture_batch.cpp
)
target_link_libraries(easel PRIVATE PkgConfig::EASEL_PNG PkgConfig::EASEL_DEFLATE
                      PkgConfig::EASEL_PUGIXML)
