// Batch loading: several images decoded at once on the engine's decoding workers, for a screen
// that shows a handful of large images together (a gallery page of saved pictures).
//
// The textures are not kept in the texture cache: images that are shown once and are large would
// only crowd it. Files are read on the calling thread through the file service (asset names, or
// full paths directly inside the writable directory, as TextureCache::addImage takes them);
// decoding and premultiplying run on the workers. A missing or bad file gives the empty
// placeholder and one log line, "missing asset: NAME", as the cache does.
#pragma once

#include <string>
#include <vector>

#include "easel/texture.h"

namespace easel {

class FileSystem;
class Log;

// One texture per name, in the order given; never null.
std::vector<Ptr<Texture>> loadTextures(const FileSystem& files, Log& log,
                                       const std::vector<std::string>& namesOrPaths);

}  // namespace easel
