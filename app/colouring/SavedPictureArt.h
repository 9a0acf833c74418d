// A saved picture drawn as the child coloured it, without the screen around it: the saved canvas
// image, the picture's white surround and outline over it, then its accessories and speech
// bubbles, each where the colouring screen puts it on the profile the picture was saved on. The
// image is that profile's design size, as the saved images are. For exporting and printing the
// pictures: it draws with the current engine context's files, textures and renderer and changes
// nothing in the store or the writable directory.
#pragma once

#include <string>

#include "easel/render_texture.h"
#include "easel/texture.h"

namespace dabble {

struct SavedPicture;

// The saved canvas image at a full path as a texture; null, with *why saying what is wrong with
// the file, when it is missing or does not decode.
easel::Ptr<easel::Texture> loadSavedCanvasImage(const std::string& path, std::string* why);

// The picture of a theme's saved entry; null, with *why, when its canvas image cannot be had.
easel::Ptr<easel::RenderTexture> drawSavedPicture(int theme, const SavedPicture& entry,
                                                  std::string* why);

}  // namespace dabble
