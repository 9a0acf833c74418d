/*
 * Builds images in memory, encodes them as PNG and writes them into a directory that lives as long
 * as the object. Both public ways of making an image end in the private write, which reports
 * failures to gtest instead of returning them. The two functions at the end fill such a directory
 * for one scene each. Touch coordinates in scene tests rest on the sizes given there, so a changed
 * size can move a control away from its touch.
 */
#include "TestImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "SolidPng.h"
#include "TempDirectory.h"
#include "easel/log.h"
#include "easel/png.h"

namespace dabble::test {

TestImages::TestImages() : dir_(makeTempDir("dabble-images")) {
    EXPECT_FALSE(dir_.empty()) << "cannot make a temporary asset directory";
}

TestImages::~TestImages() {
    removeTree(dir_);
}

void TestImages::add(const std::string& name, int width, int height, easel::Color4B color) {
    const std::vector<uint8_t> png = easel::encodePng(solidPixels(width, height, color).data(),
                                                      width, height, easel::PngChannels::Rgba);
    // The iterator pair copies every byte, including the zeros a PNG contains, where a C string
    // would end at the first one.
    write(name, std::string(png.begin(), png.end()));
}

void TestImages::addSoftDisc(const std::string& name, int diameter, float coreRadius) {
    const float radius = diameter / 2.0f;
    std::vector<uint8_t> rgba(size_t(diameter) * diameter * 4);
    for (int y = 0; y < diameter; ++y) {
        for (int x = 0; x < diameter; ++x) {
            // Distance is measured from the pixel's centre, hence the half. In a disc of 32 the
            // corner pixel lies about 21.9 from the middle and stays clear.
            const float d = std::hypot(x + 0.5f - radius, y + 0.5f - radius);
            float a = 1;
            // Testing the outer radius first also guards the division below: it is reached only
            // when coreRadius < d < radius, so the divisor is above zero even for a core as large
            // as the disc. With radius 16 and core 10, d = 13 gives 3 / 6 = 0.5, stored as alpha
            // 128.
            if (d >= radius)
                a = 0;
            else if (d > coreRadius)
                a = (radius - d) / (radius - coreRadius);
            uint8_t* p = &rgba[(size_t(y) * diameter + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = uint8_t(std::lround(a * 255));
        }
    }
    const std::vector<uint8_t> png =
        easel::encodePng(rgba.data(), diameter, diameter, easel::PngChannels::Rgba);
    write(name, std::string(png.begin(), png.end()));
}

void TestImages::write(const std::string& name, const std::string& bytes) {
    // A failed ASSERT leaves only this function; the caller goes on to its next image and the test
    // is marked as failed.
    ASSERT_FALSE(bytes.empty()) << "could not encode " << name;
    std::ofstream out(std::filesystem::path(dir_) / name, std::ios::binary);
    out << bytes;
    ASSERT_TRUE(out.good()) << "could not write " << name;
}

// --- the images of the two scenes; boxes given on the large profile

void addPictureListImages(TestImages& images) {
    images.add("selectImgBg.png", 720, 1280);
    images.add("ruviBI.png", 120, 60);
    images.add("whiteBg.png", 620, 700);  // large profile: x 50 … 670, y 330 … 1030
    images.add("btnHome.png", 100, 100);
    images.add("arrow2Left.png", 60, 100);
    images.add("arrow2Right.png", 60, 100);
    for (int theme = 0; theme < 2; ++theme) {
        for (int i = 0; i < 10; ++i) {
            images.add(easel::format("%d_%d_full.png", theme, i), 600, 700);
            // Both large views exist for every picture, so a test can tell from the texture's name
            // which one the list chose.
            images.add(easel::format("%d_%d_real_full.png", theme, i), 600, 700);
            images.add(easel::format("%d_%d_thumb.png", theme, i), 280, 360);
        }
    }
    images.add("list4x4Bg.png", 720, 1280);
    images.add("redRectangle.png", 720, 1280, {255, 0, 0, 255});
    images.add("emptyFrame1.png", 280, 360);
    images.add("ruviBI1.png", 200, 100);
    // The _1 variants have the size of the plain ones, so a button's image keeps its size when the
    // texture changes.
    for (const char* name : {"btnPrev.png", "btnPrev_1.png", "btnNext.png", "btnNext_1.png"}) {
        images.add(name, 120, 80);
    }
    images.add("arrow3Up.png", 80, 40);
    images.add("arrow3Down.png", 80, 40);
}

void addTracingImages(TestImages& images) {
    for (const char* full : {"recWhite.png", "recBlack.png", "whiteShutter.png"}) {
        images.add(full, 720, 1280);
    }
    images.add("btnBack.png", 100, 100);   // x 20 … 120, y 1160 … 1260
    images.add("btnHowTo.png", 100, 100);  // x 148 … 248, y 1160 … 1260
    images.add("btnHow_1.png", 100, 100);
    images.add("btnLight_on.png", 160, 120);  // x 280 … 440, y 1160 … 1280
    images.add("btnLight_off.png", 160, 120);
    images.add("boxBar.png", 720, 80);
    images.add("box0.png", 200, 160);  // x 260 … 460, y 82 … 242
    images.add("box1.png", 200, 180);
    images.add("box2.png", 200, 180);
    images.add("curtain1.png", 720, 100);
    images.add("0_4_outline.png", 600, 800);
    images.add("howToMark.png", 60, 60);
    for (int i = 0; i < 3; ++i) {
        images.add(easel::format("howToLine%d.png", i), 400, 100);
        images.add(easel::format("howToLine%d_en.png", i), 400, 100);
    }
    images.add("menu_sel_1.png", 180, 100);
    images.add("star1.png", 20, 20);
    images.add("star2.png", 20, 20);
    // The brush: an opaque core of radius 10 and a soft rim out to 16.
    images.addSoftDisc("circle32.png", 32, 10);
}

}  // namespace dabble::test
