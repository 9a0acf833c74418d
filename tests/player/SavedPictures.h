// A data directory opened as the app opens it (its store.sqlite and its files), for end-to-end
// tests that save pictures into it through the artwork store (images from SolidPng.h) before
// they run dabble on it.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "easel/files.h"
#include "easel/log.h"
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
    // Saves picture `pictureNumber` of `theme` with these images and decorations, as the
    // colouring screen saves one; its gallery number, or nothing when it was not saved.
    [[nodiscard]] std::optional<int> save(int theme, int pictureNumber,
                                          std::vector<uint8_t> canvasPng,
                                          std::vector<uint8_t> screenPng,
                                          std::vector<Decoration> accessories = {},
                                          std::vector<Decoration> bubbles = {}) {
        SaveRequest request;
        request.theme = theme;
        request.pictureNumber = pictureNumber;
        request.accessories = std::move(accessories);
        request.bubbles = std::move(bubbles);
        request.canvasPng = std::move(canvasPng);
        request.screenPng = std::move(screenPng);
        return artwork_.save(request);
    }
    // Writes everything to disk, as the app does before it exits.
    [[nodiscard]] bool flush() { return store_->flush(); }

  private:
    easel::Log log_;
    easel::FileSystem files_;
    std::unique_ptr<easel::KeyValueStore> store_;
    ArtworkStore artwork_;
};

}  // namespace dabble::player::test
