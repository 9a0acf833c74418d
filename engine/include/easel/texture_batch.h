// Batch loading: several images decoded at once, one worker thread each, for a screen that shows
// a handful of large images together (a gallery page of saved pictures).
//
// The textures are not kept in the texture cache: images that are shown once and are large would
// only crowd it. Files are read on the calling thread through the file service (asset names, or
// full paths directly inside the writable directory, as TextureCache::addImage takes them);
// decoding, premultiplying and the optional reduction run on the workers. A missing or bad file
// gives the empty placeholder and one log line, "missing asset: NAME", as the cache does.
#pragma once

#include <string>
#include <vector>

#include "easel/texture.h"

namespace easel {

class FileSystem;
class Log;

struct BatchLoad {
    std::vector<std::string> namesOrPaths;
    // Below 1: each image is reduced to round(width·scale) × round(height·scale) by averaging the
    // pixels each new pixel covers, so that a picture shown small keeps its thin lines instead of
    // the gaps that bilinear sampling leaves at a third of the size.
    float scale = 1;
};

// One texture per name, in the order given; never null.
std::vector<Ptr<Texture>> loadTextures(const FileSystem& files, Log& log, const BatchLoad& batch);

// Averages premultiplied RGBA8 pixels (width × height, top row first) down to a smaller size.
// Every output pixel is the mean of the source pixels whose centres fall in its box.
std::vector<uint8_t> reducePixels(const std::vector<uint8_t>& rgba, int width, int height,
                                  int newWidth, int newHeight);

}  // namespace easel
