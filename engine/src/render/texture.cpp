// Textures and the texture cache.
#include "easel/texture.h"

#include "easel/files.h"
#include "easel/log.h"
#include "easel/png.h"

namespace easel {

Ptr<Texture> Texture::create(int width, int height, std::vector<uint8_t> pixels,
                             bool flippedVertically) {
    Ptr<Texture> texture(new Texture());
    if (width <= 0 || height <= 0) return texture;
    texture->width_ = width;
    texture->height_ = height;
    texture->flipped_ = flippedVertically;
    texture->pixels_ = std::move(pixels);
    // A short buffer would let every sampler read past its end; pad it with transparent black.
    texture->pixels_.resize(size_t(width) * height * 4, 0);
    return texture;
}

Ptr<Texture> Texture::createPlaceholder() {
    return Ptr<Texture>(new Texture());
}

namespace {

// Bare names are assets; a path is read only when it lies directly in the writable directory
// (the file service refuses anything else), so a stored name cannot reach other files.
std::optional<std::vector<uint8_t>> readImageBytes(const FileSystem& files,
                                                   const std::string& nameOrPath) {
    return files.readAsset(nameOrPath);
}

}  // namespace

Ptr<Texture> TextureCache::addImage(const std::string& nameOrPath) {
    if (auto it = textures_.find(nameOrPath); it != textures_.end()) return it->second;

    Ptr<Texture> texture;
    if (auto bytes = readImageBytes(files_, nameOrPath)) {
        std::string error;
        if (auto image = decodePngPremultiplied(*bytes, &error)) {
            texture = Texture::create(image->width, image->height, std::move(image->rgba));
        } else {
            log_.print("missing asset: %s (cannot decode: %s)", nameOrPath.c_str(), error.c_str());
        }
    } else {
        log_.print("missing asset: %s", nameOrPath.c_str());
    }
    // The placeholder is cached too, so a missing name is reported once, not on every use.
    if (!texture) texture = Texture::createPlaceholder();
    texture->setName(nameOrPath);
    textures_[nameOrPath] = texture;
    return texture;
}

Texture* TextureCache::find(const std::string& nameOrPath) const {
    auto it = textures_.find(nameOrPath);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::remove(const std::string& nameOrPath) {
    textures_.erase(nameOrPath);
}

void TextureCache::removeUnusedTextures() {
    std::erase_if(textures_, [](const auto& entry) { return entry.second->referenceCount() == 1; });
}

}  // namespace easel
