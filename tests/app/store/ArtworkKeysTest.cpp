// Which file names of the writable directory are a theme's saved images: the names a save's
// number choice and the start's recovery go by.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "store/ArtworkKeys.h"

namespace dabble::test {
namespace {

struct FileNameCase {
    int theme;
    const char* fileName;
    std::optional<int> galleryNumber;  // nothing: not a saved image of the theme
    bool isCanvasImage = false;
};

constexpr FileNameCase kFileNames[] = {
    {0, "rtx12.png", 12, true},
    {0, "img0.png", 0, false},
    {1, "imgF3.png", 3, false},
    {1, "rtxF999999999.png", 999'999'999, true},
    {0, "rtx0012.png", 12, true},    // as atoi reads the entry name "0012"
    {0, "rtxF3.png", std::nullopt},  // theme 1's
    {1, "rtx3.png", std::nullopt},   // theme 0's
    {0, "rtx.png", std::nullopt},
    {1, "imgF.png", std::nullopt},
    {0, "rtx1234567890.png", std::nullopt},  // ten digits: past every gallery number
    {0, "rtx-1.png", std::nullopt},
    {0, "img3.PNG", std::nullopt},
    {0, ".rtx3.png.tmp-Ab12Cd", std::nullopt},
    {0, "rtx3.png.png", std::nullopt},
    {0, "acc3_1.png", std::nullopt},
};

TEST(ArtworkKeys, SavedFileNamesAreOnlyTheThemesImageNames) {
    for (const FileNameCase& c : kFileNames) {
        SCOPED_TRACE(std::string(c.fileName) + " in theme " + std::to_string(c.theme));
        const std::optional<keys::SavedFileName> saved = keys::savedFileName(c.theme, c.fileName);
        EXPECT_EQ(saved.has_value(), c.galleryNumber.has_value());
        if (!saved || !c.galleryNumber) continue;
        EXPECT_EQ(saved->galleryNumber, *c.galleryNumber);
        EXPECT_EQ(saved->isCanvasImage, c.isCanvasImage);
    }
}

}  // namespace
}  // namespace dabble::test
