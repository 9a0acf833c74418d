// A data directory opened as the app opens it (its store.sqlite and its files), for end-to-end
// tests that save pictures into it through the artwork store before they run dabble on it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "easel/files.h"
#include "easel/log.h"
#include "easel/png.h"
#include "easel/store.h"
#include "store/ArtworkStore.h"

namespace dabble::player::test {

class SavedPictures {
  public:
    explicit SavedPictures(const std::string& dataDir)
        : files_((std::filesystem::create_directories(dataDir), log_), {}, dataDir),
          store_(easel::openSqliteStore(dataDir + "/store.sqlite", log_)),
          artwork_(*store_, files_, log_) {}

    [[nodiscard]] ArtworkStore& artwork() { return artwork_; }
    [[nodiscard]] easel::FileSystem& files() { return files_; }
    // Writes everything to disk, as the app does before it exits.
    [[nodiscard]] bool flush() { return store_->flush(); }

    // A save's image writer that writes these PNGs as its canvas and screen images.
    ImageWriter writing(std::vector<uint8_t> canvasPng, std::vector<uint8_t> screenPng) {
        return [this, canvasPng = std::move(canvasPng), screenPng = std::move(screenPng)](
                   const std::string& canvas, const std::string& screen) {
            return files_.writeFileAtomically(canvas, canvasPng) &&
                   files_.writeFileAtomically(screen, screenPng);
        };
    }

    // A PNG of one colour.
    static std::vector<uint8_t> solidPng(int width, int height, easel::Color4B colour) {
        std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
        for (size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = colour.r;
            rgba[i + 1] = colour.g;
            rgba[i + 2] = colour.b;
            rgba[i + 3] = colour.a;
        }
        return easel::encodePng(rgba.data(), width, height, easel::PngChannels::Rgb);
    }

  private:
    easel::Log log_;
    easel::FileSystem files_;
    std::unique_ptr<easel::KeyValueStore> store_;
    ArtworkStore artwork_;
};

}  // namespace dabble::player::test
