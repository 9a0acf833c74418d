// Decoding a screen's later images ahead of time without holding up its ticks.
#pragma once

#include <string>
#include <vector>

#include "easel/node.h"
#include "easel/texture.h"

namespace dabble {

// Starts decoding the images on the texture cache's workers after `delay` seconds, one every
// `gap` seconds (the node's action). Each file is read on the main thread, and reading a screen's
// worth of large images at once would hold one tick for tens of milliseconds; and the workers
// decode in turn, so a long queue of images for later would hold up a screen that asks for its
// own images now.
void decodeAheadGradually(easel::Node& node, std::vector<std::string> images, double delay,
                          double gap);

// Images a screen decodes ahead for the screens it may lead to, at once or gradually. What none
// of them took by the time the screen leaves is given up (drop()), so that decodings for screens
// never opened do not pile up in memory; an image the cache keeps as a texture is left alone.
class ImagesAhead {
  public:
    void decode(std::vector<std::string> images);
    void decodeGradually(easel::Node& node, std::vector<std::string> images, double delay,
                         double gap);
    void drop();

  private:
    std::vector<std::string> images_;
};

// The pictures at these paths, decoded together on the workers (or taken from their decoding
// ahead), as textures the cache does not keep; the placeholder, logged, for a file that is
// missing or bad.
[[nodiscard]] std::vector<easel::Ptr<easel::Texture>> takePictures(
    const std::vector<std::string>& paths);

}  // namespace dabble
