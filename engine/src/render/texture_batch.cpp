// Batch loading of textures on worker threads.
#include "easel/texture_batch.h"

#include <cstdint>
#include <future>
#include <optional>

#include "easel/files.h"
#include "easel/log.h"
#include "easel/png.h"

namespace easel {
namespace {

// What a worker hands back: the pixels, or why there are none.
struct Decoded {
    std::optional<Image> image;
    std::string error;
};

Decoded decode(const std::vector<uint8_t>& bytes) {
    Decoded out;
    out.image = decodePngPremultiplied(bytes, &out.error);
    return out;
}

}  // namespace

std::vector<Ptr<Texture>> loadTextures(const FileSystem& files, Log& log,
                                       const std::vector<std::string>& namesOrPaths) {
    const size_t n = namesOrPaths.size();
    // Reading stays on this thread: the file service is not shared with the workers.
    std::vector<std::optional<std::vector<uint8_t>>> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = files.readAsset(namesOrPaths[i]);

    std::vector<std::future<Decoded>> work(n);
    for (size_t i = 0; i < n; ++i) {
        if (!bytes[i]) continue;
        work[i] = std::async(std::launch::async, decode, std::cref(*bytes[i]));
    }

    std::vector<Ptr<Texture>> textures;
    textures.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const std::string& name = namesOrPaths[i];
        Ptr<Texture> texture;
        if (!bytes[i]) {
            log.print("missing asset: %s", name.c_str());
        } else if (Decoded d = work[i].get(); d.image) {
            texture = Texture::create(d.image->width, d.image->height, std::move(d.image->rgba));
        } else {
            log.print("missing asset: %s (cannot decode: %s)", name.c_str(), d.error.c_str());
        }
        if (!texture) texture = Texture::createPlaceholder();
        texture->setName(name);
        textures.push_back(std::move(texture));
    }
    return textures;
}

}  // namespace easel
