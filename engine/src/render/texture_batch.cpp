// Batch loading of textures on worker threads.
#include "easel/texture_batch.h"

#include <cstdint>
#include <future>
#include <optional>

#include "easel/files.h"
#include "easel/log.h"
#include "render/image_decoding.h"

namespace easel {

std::vector<Ptr<Texture>> loadTextures(const FileSystem& files, Log& log,
                                       const std::vector<std::string>& namesOrPaths) {
    const size_t n = namesOrPaths.size();
    // Reading stays on this thread: the file service is not shared with the workers.
    std::vector<std::optional<std::vector<uint8_t>>> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = files.readAsset(namesOrPaths[i]);

    std::vector<std::future<image_decoding::Decoded>> work(n);
    for (size_t i = 0; i < n; ++i) {
        if (bytes[i]) work[i] = image_decoding::decodeOnWorker(std::move(bytes[i]));
    }

    std::vector<Ptr<Texture>> textures;
    textures.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        image_decoding::Decoded decoded =
            work[i].valid() ? work[i].get() : image_decoding::Decoded{};
        textures.push_back(image_decoding::textureOf(namesOrPaths[i], std::move(decoded), log));
    }
    return textures;
}

}  // namespace easel
