// A writable directory with a real SQLite store and an artwork store on top, plus the means to
// look at the result the way outside tools do: the kv table and the PNG files.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "SolidPng.h"
#include "TempDirectory.h"
#include "easel/files.h"
#include "easel/log.h"
#include "easel/store.h"
#include "store/ArtworkStore.h"

namespace dabble::test {

inline constexpr int kImageWidth = 36;
inline constexpr int kImageHeight = 64;

// A small opaque RGB PNG of kImageWidth × kImageHeight, for either image of a save.
std::vector<uint8_t> intactPng();
// Whether a file is a PNG of kImageWidth × kImageHeight.
bool isIntactImage(const std::string& path);

class ArtworkStoreTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    void reopen();  // closes and reopens the store file, as the next launch does

    // Every key and value of the kv table, read with SQLite itself.
    std::map<std::string, std::string> table();
    // The PNG files of the writable directory.
    std::set<std::string> pngFiles() const;

    // A save of two intact images.
    SaveRequest request(int theme, int picture, std::vector<Decoration> accessories = {},
                        std::vector<Decoration> bubbles = {});

    std::string root_;     // holds the writable directory and files outside it
    std::string dataDir_;  // the writable directory
    easel::Log log_;
    std::shared_ptr<easel::CaptureLogSink> capture_ = std::make_shared<easel::CaptureLogSink>();
    std::unique_ptr<easel::FileSystem> files_;
    std::unique_ptr<easel::KeyValueStore> kv_;
    std::unique_ptr<ArtworkStore> artwork_;
};

}  // namespace dabble::test
