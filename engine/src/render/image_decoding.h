// Image decoding for the texture cache and batch loads: the decoding itself, a small shared pool
// of worker threads to run it on, and the texture (or placeholder) a decoding gives.
#pragma once

#include <cstdint>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "easel/texture.h"

namespace easel {
class Log;
}

namespace easel::image_decoding {

// Pixels of an image, or why there are none.
using Decoded = TextureCache::Loaded;

// Decodes and premultiplies the bytes of a file; nullopt stands for a file that could not be read.
[[nodiscard]] Decoded decode(std::optional<std::vector<uint8_t>> bytes);

// The same on the shared pool. The pool has as many workers as the process may use cores (at
// most 8), so a screen that names twenty images keeps that many threads, not twenty. A get()
// before any worker has started on the image decodes it on the calling thread instead of
// waiting behind the queue.
[[nodiscard]] std::future<Decoded> decodeOnWorker(std::optional<std::vector<uint8_t>> bytes);

// The texture of a decoding, named: the empty placeholder, and one log line "missing asset: NAME"
// (with why, when the file was there but could not be decoded), when there are no pixels.
[[nodiscard]] Ptr<Texture> textureOf(const std::string& name, Decoded decoded, Log& log);

}  // namespace easel::image_decoding
