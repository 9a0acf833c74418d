// The asset pack as the app meets it: complete, decodable, deterministic, with pictures whose
// layers line up and tools cut to the palette. The checker must name exactly what is wrong.
#include <easel/png.h>
#include <easel/sprite_frame.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "AssetCheck.h"
#include "Figure.h"
#include "Generator.h"
#include "Manifest.h"
#include "Texts.h"
#include "Widgets.h"
#include "palettes/Palettes.h"

namespace fs = std::filesystem;

namespace {

fs::path packDir() {
    const char* dir = std::getenv("DABBLE_ASSETS");
    return dir ? fs::path(dir) : fs::path();
}

std::vector<uint8_t> readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

easel::Image readImage(const std::string& name) {
    const auto img = easel::decodePng(readBytes(packDir() / name));
    EXPECT_TRUE(img.has_value()) << name;
    return img.value_or(easel::Image{});
}

struct Rgba {
    int r, g, b, a;
};
Rgba pixel(const easel::Image& img, int x, int y) {
    const uint8_t* p = &img.rgba[(size_t(y) * img.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// A scratch directory removed with everything in it when the test ends.
class TempDir {
  public:
    TempDir() {
        static int counter = 0;
        path_ = fs::temp_directory_path() /
                ("dabble-assets-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    [[nodiscard]] const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

std::vector<std::string> problemLines(const std::string& report) {
    std::vector<std::string> lines;
    std::istringstream in(report);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("missing", 0) == 0 || line.rfind("undecodable", 0) == 0)
            lines.push_back(line);
    return lines;
}

assetgen::GenerateOptions sliceOptions(const fs::path& dir, int threads,
                                       const std::vector<std::string>& only) {
    assetgen::GenerateOptions o;
    o.outDir = dir.string();
    o.threads = threads;
    o.only = only;
    return o;
}

class AssetPack : public ::testing::Test {
  protected:
    void SetUp() override {
        if (packDir().empty() || !fs::exists(packDir() / "recWhite.png"))
            GTEST_SKIP() << "no generated pack in DABBLE_ASSETS";
    }
};

}  // namespace

TEST_F(AssetPack, CheckerPassesOnTheGeneratedPack) {
    std::ostringstream out;
    EXPECT_EQ(assetcheck::checkAssets(packDir().string(), out), 0) << out.str();
    EXPECT_TRUE(problemLines(out.str()).empty()) << out.str();
    EXPECT_NE(out.str().find("asset pack OK"), std::string::npos);
}

TEST_F(AssetPack, CheckerNamesEachDeletedCorruptedOrIncompleteFile) {
    TempDir copy;
    fs::copy(packDir(), copy.path(), fs::copy_options::recursive);
    for (const char* gone :
         {"btnBack.png", "inKey.mp3", "starTwinkling3.plist", "particle_star.png"})
        fs::remove(copy.path() / gone);
    {
        // Half a PNG, as an interrupted copy leaves it.
        std::vector<uint8_t> bytes = readBytes(packDir() / "box0.png");
        bytes.resize(bytes.size() / 2);
        std::ofstream(copy.path() / "box0.png", std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    {
        // A sheet whose last rainbow frame was renamed by a packer.
        const std::vector<uint8_t> raw = readBytes(packDir() / "rainbow.plist");
        std::string xml(raw.begin(), raw.end());
        const size_t at = xml.find("rainbow_010.png");
        ASSERT_NE(at, std::string::npos);
        xml.replace(at, 15, "rainbow_10.png");
        std::ofstream(copy.path() / "rainbow.plist", std::ios::trunc) << xml;
    }

    std::ostringstream out;
    EXPECT_EQ(assetcheck::checkAssets(copy.path().string(), out), 1);
    std::vector<std::string> lines = problemLines(out.str());
    std::sort(lines.begin(), lines.end());
    const std::vector<std::string> expected = {
        "missing frame: rainbow.plist: rainbow_010.png",
        "missing: btnBack.png (image)",
        "missing: inKey.mp3 (sound)",
        "missing: particle_star.png (texture of effectStar0.plist)",
        "missing: starTwinkling3.plist (particle definition)",
        "undecodable: box0.png (truncated file)",
    };
    ASSERT_EQ(lines.size(), expected.size()) << out.str();
    for (size_t i = 0; i < expected.size(); ++i) {
        // The PNG decoder words its reason itself; the file name and the verdict are ours.
        const bool reasonVaries = expected[i].rfind("undecodable", 0) == 0;
        const size_t keep = reasonVaries ? expected[i].find(" (") : expected[i].size();
        EXPECT_EQ(lines[i].substr(0, keep), expected[i].substr(0, keep)) << out.str();
    }
    EXPECT_NE(out.str().find("asset pack INCOMPLETE"), std::string::npos);
}

namespace {

std::string readText(const fs::path& p) {
    const std::vector<uint8_t> raw = readBytes(p);
    return {raw.begin(), raw.end()};
}

void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Replaces the first `from` in a copied file.
void edit(const fs::path& p, const std::string& from, const std::string& to) {
    std::string text = readText(p);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << p << ": " << from;
    writeBytes(p, text.replace(at, from.size(), to));
}

}  // namespace

// Files crafted to make a careless checker overflow, leave the directory or pass what the engine
// would cut: each is reported in its own line, and nothing outside the directory is read.
TEST_F(AssetPack, CheckerReportsCraftedFilesWithoutCrashingOrLeavingTheDirectory) {
    TempDir copy;
    fs::copy(packDir(), copy.path(), fs::copy_options::recursive);
    // 200 free-format MPEG frames of 21 bytes: one decode call of the whole stream would hand
    // out far more samples than a buffer sized for a few frames holds.
    std::string frames;
    for (int i = 0; i < 200; ++i)
        frames += std::string("\xFF\xFB\x00\xC0", 4) + std::string(17, '\0');
    writeBytes(copy.path() / "inKey.mp3", frames);
    edit(copy.path() / "rainbow.plist", "{{2,2},{240,140}}",
         "{{9000000000000000000,0},{9000000000000000000,10}}");
    edit(copy.path() / "aniBird.plist", "<string>aniBird.png</string>",
         "<string>/dev/zero</string>");
    edit(copy.path() / "effectStar0.plist", "<string>particle_star.png</string>",
         "<string>../../../../../../etc/passwd</string>");
    edit(copy.path() / "effect1.plist", "<key>maxParticles</key>",
         "<key>emissionRate</key><real>1e30</real><key>startParticleSize</key><real>1e30</real>"
         "<key>maxParticles</key>");
    {
        const std::vector<uint8_t> bomb = [] {
            std::vector<uint8_t> clear(size_t(8192) * 8192 * 4, 0);
            return easel::encodePng(clear.data(), 8192, 8192, easel::PngChannels::Rgba);
        }();
        writeBytes(copy.path() / "box0.png", std::string(bomb.begin(), bomb.end()));
    }

    std::ostringstream out;
    EXPECT_EQ(assetcheck::checkAssets(copy.path().string(), out), 1);
    const std::string report = out.str();
    for (const char* line : {
             "undecodable: box0.png (image is 8192 x 8192, larger than the 4096 x 4096",
             "missing: zero (texture of aniBird.plist)",
             "missing: passwd (texture of effectStar0.plist)",
             "too large: effect1.plist (the engine cuts startParticleSize 1e+30 cut to 1024",
             "undecodable: rainbow.plist (frame rainbow_00.png has no usable rectangle)",
         })
        EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
    EXPECT_EQ(report.find("inKey.mp3"), std::string::npos) << report;  // silence, but valid
    EXPECT_NE(report.find(" too large\n"), std::string::npos) << report;
}

TEST(AssetChecker, RefusesAPathThatIsNotADirectory) {
    std::ostringstream out;
    EXPECT_EQ(assetcheck::checkAssets("/nonexistent/dabble-assets", out), 1);
    EXPECT_NE(out.str().find("not an asset directory"), std::string::npos);
}

TEST_F(AssetPack, GeneratorWritesTheSameBytesOnEveryRunAndThreadCount) {
    // A slice of every kind of job: a whole picture, captions, a localised control, a swatch,
    // an effect, music, narrations in both languages, a sprite sheet and a particle effect.
    const std::vector<std::string> slice = {
        "0_3_*",          "text1_4_*",     "ruvibtn1*", "menu1_7.png",  "inKey.mp3",
        "scene_bgm2.mp3", "read_gallery*", "rainbow.*", "sunny4.plist", "host_story_1_2*"};
    TempDir a, b;
    std::ostringstream log;
    ASSERT_TRUE(assetgen::generateAssets(sliceOptions(a.path(), 1, slice), log)) << log.str();
    ASSERT_TRUE(assetgen::generateAssets(sliceOptions(b.path(), 4, slice), log)) << log.str();
    int compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(a.path())) {
        if (!entry.is_regular_file()) continue;  // the fine set's directory: its files count
        const std::string name = entry.path().lexically_relative(a.path()).string();
        const std::vector<uint8_t> first = readBytes(entry.path());
        EXPECT_EQ(first, readBytes(b.path() / name)) << name << " differs between runs";
#if !DABBLE_PACK_FROM_BUILD_MACHINE
        // A cross build's pack comes from the build machine's generator, whose C library and MP3
        // encoder round their last bits differently: there only the runs here are compared.
        EXPECT_EQ(first, readBytes(packDir() / name)) << name << " differs from the build's pack";
#endif
        ++compared;
    }
    EXPECT_GE(compared, 30);
}

TEST(AssetGenerator, SpeaksWithAChimeWhenEspeakIsMissing) {
    // With no espeak-ng on the search path the narration still comes out as an MP3, and the run
    // says what stood in for the speech.
    const char* oldPath = std::getenv("PATH");
    const std::string saved = oldPath ? oldPath : "";
    setenv("PATH", "/nonexistent-dabble-bin", 1);
    TempDir dir;
    std::ostringstream log;
    const bool ok =
        assetgen::generateAssets(sliceOptions(dir.path(), 2, {"read_gallery_en.mp3"}), log);
    setenv("PATH", saved.c_str(), 1);
    ASSERT_TRUE(ok) << log.str();
    EXPECT_NE(log.str().find("read_gallery_en.mp3: espeak-ng not found, a chime stands in"),
              std::string::npos)
        << log.str();
    const std::vector<uint8_t> mp3 = readBytes(dir.path() / "read_gallery_en.mp3");
    ASSERT_GT(mp3.size(), 1000u);
    EXPECT_EQ(mp3[0], 0xFF) << "an MPEG audio frame starts the file";
    EXPECT_EQ(mp3[1] & 0xE0, 0xE0);
}

TEST_F(AssetPack, PictureLayersLineUpOnTheDesignArea) {
    for (int t = 0; t < assetgen::kThemes; ++t)
        for (int p = 0; p < assetgen::kPicturesPerTheme; ++p) {
            const std::string id = std::to_string(t) + "_" + std::to_string(p);
            const easel::Image colour = readImage(id + "_color.png"),
                               outline = readImage(id + "_outline.png"),
                               surround = readImage(id + "_white_bg.png"),
                               backdrop = readImage(id + "_bg.png");
            for (const easel::Image* img : {&colour, &outline, &surround}) {
                ASSERT_EQ(img->width, 720) << id;
                ASSERT_EQ(img->height, 1280) << id;
            }
            // The play-mode backdrop has rows of scenery to spare beyond each end, centred.
            const int bleed = assetgen::kBackdropBleed;
            ASSERT_EQ(backdrop.width, 720) << id;
            ASSERT_EQ(backdrop.height, 1280 + 2 * bleed) << id;
            for (int y : {0, bleed - 1, 1280 + bleed, 1280 + 2 * bleed - 1})
                for (int x = 0; x < 720; x += 36) EXPECT_EQ(pixel(backdrop, x, y).a, 255) << id;
            int inside = 0, mismatched = 0;
            for (int y = 0; y < 1280; y += 2)
                for (int x = 0; x < 720; x += 2) {
                    const int figure = pixel(colour, x, y).a, line = pixel(outline, x, y).a;
                    const Rgba cover = pixel(surround, x, y);
                    const Rgba scene = pixel(backdrop, x, y + bleed);
                    // Every line of the outline belongs to the coloured figure.
                    mismatched += line > 0 && figure == 0;
                    if (figure == 255 && line == 0) {
                        // Inside the figure, away from its lines (which lie over the surround's
                        // edge): the surround and the backdrop are clear.
                        ++inside;
                        mismatched += cover.a > 8;
                        mismatched += scene.a > 8;
                    } else if (figure == 0) {
                        // Outside: opaque white surround, opaque scenery.
                        mismatched +=
                            cover.a != 255 || cover.r != 255 || cover.g != 255 || cover.b != 255;
                        mismatched += scene.a != 255;
                    }
                }
            EXPECT_GT(inside, 720 * 1280 / 4 / 12) << id << ": the figure is too small";
            EXPECT_EQ(mismatched, 0) << id;
        }
}

TEST_F(AssetPack, CrayonAndTwinkleSwatchesUseThePaletteColours) {
    // The app's own palettes: the pack must show the colours a stroke paints with.
    const auto& crayons = dabble::kCrayonPalette;
    const auto& twinkles = dabble::kTwinklePalette;
    auto near = [](Rgba px, easel::Color3B c) {
        return std::abs(px.r - c.r) <= 1 && std::abs(px.g - c.g) <= 1 &&
               std::abs(px.b - c.b) <= 1 && px.a == 255;
    };
    for (size_t k = 0; k < crayons.size(); ++k) {
        // A point on the crayon's body, clear of its band, tip and outline.
        const Rgba px = pixel(readImage("menu1_" + std::to_string(k) + ".png"), 59, 42);
        EXPECT_TRUE(near(px, crayons[k]))
            << "menu1_" << k << ": " << px.r << "," << px.g << "," << px.b << "," << px.a;
    }
    for (size_t k = 0; k < twinkles.size(); ++k) {
        const Rgba px = pixel(readImage("circle_tw" + std::to_string(k) + ".png"), 8, 16);
        EXPECT_TRUE(near(px, twinkles[k]))
            << "circle_tw" << k << ": " << px.r << "," << px.g << "," << px.b;
    }
}

TEST_F(AssetPack, BrushesAreRoundSoftStampsOfTheirNamedSize) {
    const std::vector<std::pair<std::string, int>> brushes = {{"circle20.png", 20},
                                                              {"circle32.png", 32},
                                                              {"circle80.png", 80},
                                                              {"crayon32.png", 32},
                                                              {"circle6.png", 6}};
    for (const auto& [name, size] : brushes) {
        const easel::Image img = readImage(name);
        ASSERT_EQ(img.width, size) << name;
        ASSERT_EQ(img.height, size) << name;
        const int c = size / 2;
        EXPECT_GT(pixel(img, c, c).a, 200) << name << ": the centre must cover";
        EXPECT_EQ(pixel(img, 0, 0).a, 0) << name << ": the corners must be clear";
        EXPECT_EQ(pixel(img, size - 1, size - 1).a, 0) << name;
        // Round: the middle of an edge is not a corner, yet still thinner than the centre.
        EXPECT_LT(pixel(img, 0, c).a, 255) << name << ": the rim must be soft";
        EXPECT_EQ(pixel(img, c, c).r, 255)
            << name << ": stamps are white so the tint decides the colour";
    }
}

TEST_F(AssetPack, FullScreenImagesCoverWhatTheScenesCutFromThem) {
    struct MinSize {
        const char* name;
        int w, h;
    };
    // The flash cuts W × H from recWhite; the hit areas cut up to W × 175 and 305 × 639.
    for (const MinSize& m :
         {MinSize{"recWhite.png", 720, 1280}, MinSize{"recBlack.png", 720, 1280},
          MinSize{"redRectangle.png", 720, 639}, MinSize{"Default1.png", 720, 1280},
          MinSize{"ruvititleBG.png", 720, 1280}, MinSize{"infoScreen_en.png", 720, 1280}}) {
        const easel::Image img = readImage(m.name);
        EXPECT_GE(img.width, m.w) << m.name;
        EXPECT_GE(img.height, m.h) << m.name;
    }
}

// The lamp button's box is its image: tight around the drawn lamp (every edge row and column
// holds some of it), the same in both states, and no picture's outline reaches into it (or within
// 10 pixels of it), so a rub that starts on the figure never switches the lamp.
TEST_F(AssetPack, LampIsTightAndEveryOutlineStaysClearOfIt) {
    const easel::Image on = readImage("btnLight_on.png"), off = readImage("btnLight_off.png");
    ASSERT_EQ(on.width, off.width);
    ASSERT_EQ(on.height, off.height);
    for (const easel::Image* img : {&on, &off}) {
        auto rowUsed = [&](int y) {
            for (int x = 0; x < img->width; ++x)
                if (pixel(*img, x, y).a > 0) return true;
            return false;
        };
        auto columnUsed = [&](int x) {
            for (int y = 0; y < img->height; ++y)
                if (pixel(*img, x, y).a > 0) return true;
            return false;
        };
        EXPECT_TRUE(rowUsed(0) && rowUsed(img->height - 1)) << "a clear row at the top or bottom";
        EXPECT_TRUE(columnUsed(0) && columnUsed(img->width - 1)) << "a clear column at a side";
    }
    // The lamp hangs from the top centre of the 720 x 1280 design area at scale 1.
    const int left = 360 - on.width / 2 - 10, right = 360 + on.width / 2 + 10;
    const int bottom = on.height + 10;
    for (int t = 0; t < assetgen::kThemes; ++t)
        for (int p = 0; p < assetgen::kPicturesPerTheme; ++p) {
            const std::string name = std::to_string(t) + "_" + std::to_string(p) + "_outline.png";
            const easel::Image outline = readImage(name);
            int inside = 0;
            for (int y = 0; y < bottom; ++y)
                for (int x = left; x < right; ++x) inside += pixel(outline, x, y).a > 0;
            EXPECT_EQ(inside, 0) << name << " reaches under the lamp";
        }
}

// Generated panels break their text into balanced lines, in both languages: none ends in one
// word left alone, and every line fits the panel's width.
TEST(AssetText, PanelLinesAreBalancedWithNoWordLeftAlone) {
    assetgen::TextStyle style;
    style.size = 28;
    const float width = 470 - 48;  // the line-tracing how-to pages
    for (int i = 0; i < 3; ++i)
        for (bool en : {false, true}) {
            const std::string text = assetgen::sketchHowTo(i).in(en);
            const std::vector<std::string> lines = assetgen::wrapLines(text, width, style);
            ASSERT_FALSE(lines.empty()) << text;
            if (lines.size() > 1) {
                EXPECT_NE(lines.back().find(' '), std::string::npos)
                    << text << ": \"" << lines.back() << "\" alone on the last line";
            }
            for (const std::string& line : lines)
                EXPECT_LE(assetgen::measureText(line, style.size, style.bold).x, width) << line;
        }
    // The text that once ended in "it!" alone.
    const std::vector<std::string> box = assetgen::wrapLines(
        "Find enough of the picture and the gift box opens. Touch it!", width, style);
    EXPECT_EQ(box.size(), 3u);
    EXPECT_EQ(box.back(), "box opens. Touch it!");
}

TEST(AssetManifest, HoldsEveryVariantOfTheNumberedSeries) {
    for (const char* name :
         {"menu1_0.png", "menu1_29.png", "circle_tw0.png", "circle_tw6.png", "howToColor9.png",
          "howToColor9_en.png", "read_sketch_howto2_en.mp3", "text1_9_1_en.png", "text0_0_0.png",
          "accSS1_9.png", "acc29_1.png", "host_info_en.mp3", "host_story_1_9_en.mp3",
          "ruvititleBG_en.png", "read_gallery_en.mp3", "1_9_white_bg.png"})
        EXPECT_NE(assetgen::findAsset(name), nullptr) << name;
    for (const char* name :
         {"menu1_30.png", "circle_tw7.png", "howToColor10.png", "read_sketch_howto3.mp3"})
        EXPECT_EQ(assetgen::findAsset(name), nullptr) << name;
    const assetgen::AssetEntry* rainbow = assetgen::findAsset("rainbow.plist");
    ASSERT_NE(rainbow, nullptr);
    EXPECT_EQ(rainbow->frames.size(), 11u);
    EXPECT_EQ(rainbow->frames.back(), "rainbow_010.png");
}

// --- art that must fit where the screens show it, in both sets

namespace {

// The image in the base set and in the 1.5× set, with its scale.
std::vector<std::pair<easel::Image, float>> bothSets(const std::string& name) {
    return {{readImage(name), 1.0f}, {readImage("1.5x/" + name), 1.5f}};
}

bool nearColour(Rgba p, int r, int g, int b, int tolerance) {
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance &&
           std::abs(p.b - b) <= tolerance && p.a > 200;
}

}  // namespace

// The open box's lid leans inside its image, ribbon on it: no straight cut at the image's edge.
TEST_F(AssetPack, TheOpenBoxLidLiesWhollyInsideItsImageWithItsRibbon) {
    for (const auto& [box, k] : bothSets("box2.png")) {
        SCOPED_TRACE(k);
        for (int y = 0; y < box.height; ++y) EXPECT_EQ(pixel(box, 0, y).a, 0) << "row " << y;
        for (int x = 0; x < box.width; ++x) EXPECT_EQ(pixel(box, x, 0).a, 0) << "column " << x;
        int ribbonOnLid = 0;  // the ribbon's yellow above the box's body, which starts at 92
        for (int y = 0; y < int(88 * k); ++y)
            for (int x = 0; x < box.width; ++x)
                ribbonOnLid += nearColour(pixel(box, x, y), 255, 190, 60, 8);
        EXPECT_GT(ribbonOnLid, int(200 * k * k));
    }
}

// The pop's last frame stays on screen when it has played: it is wholly clear.
TEST_F(AssetPack, ThePopEndsOnAClearFrame) {
    for (const std::string set : {"", "1.5x/"}) {
        SCOPED_TRACE(set);
        const std::vector<uint8_t> plist = readBytes(packDir() / (set + "aniPop.plist"));
        const auto sheet = easel::readSpriteSheet(plist, "aniPop.plist");
        ASSERT_TRUE(sheet);
        const easel::Image texture = readImage(set + sheet->textureName);
        for (const easel::SheetFrameEntry& frame : sheet->frames) {
            ASSERT_TRUE(frame.rect);
            const easel::Rect r = *frame.rect;
            int shown = 0;
            for (int y = int(r.minY()); y < int(r.minY() + r.height()); ++y)
                for (int x = int(r.minX()); x < int(r.minX() + r.width()); ++x)
                    shown += pixel(texture, x, y).a > 0;
            if (frame.name == "pop3.png")
                EXPECT_EQ(shown, 0);
            else
                EXPECT_GT(shown, 100) << frame.name;
        }
    }
}

// "English" stands clear of the globe (which ends at x 56), and its capitals centre on the
// pill's middle row (35), the g hanging below.
TEST_F(AssetPack, TheEnglishLabelStandsClearOfTheGlobeOnThePillsMiddle) {
    for (const auto& [pill, k] : bothSets("languagebtn1_en.png")) {
        SCOPED_TRACE(k);
        // The label's dark rim; the globe and the pill are white and light blue.
        // Captured by name: clang 14 cannot capture a structured binding.
        auto isInk = [&pill = pill](int x, int y) {
            const Rgba p = pixel(pill, x, y);
            return p.a > 200 && p.r < 90 && p.g < 140;
        };
        int left = pill.width;
        for (int x = 0; x < pill.width; ++x)
            for (int y = int(10 * k); y < int(62 * k); ++y)
                if (isInk(x, y)) left = std::min(left, x);
        EXPECT_GE(left, int(62 * k));
        // The E: its first columns' rows.
        int top = pill.height, bottom = -1;
        for (int x = left; x < left + int(6 * k); ++x)
            for (int y = 0; y < pill.height; ++y)
                if (isInk(x, y)) top = std::min(top, y), bottom = std::max(bottom, y);
        ASSERT_GE(bottom, top);
        EXPECT_NEAR((top + bottom + 1) / 2.0f / k, 35.0f, 1.5f);
    }
}

// The lollipop (sticker 9) stands on an outlined stick, not a white sliver.
TEST_F(AssetPack, TheLollipopStickHasItsOutline) {
    for (const auto& [sticker, k] : bothSets("acc9_1.png")) {
        SCOPED_TRACE(k);
        // The lowest row with anything on it crosses the stick only: ink, light, ink.
        int row = -1;
        for (int y = sticker.height - 1; y >= 0 && row < 0; --y)
            for (int x = 0; x < sticker.width; ++x)
                if (pixel(sticker, x, y).a == 255) row = y - int(6 * k);
        ASSERT_GT(row, 0);
        std::string runs;  // i: ink, l: light, one letter a run
        for (int x = 0; x < sticker.width; ++x) {
            const Rgba p = pixel(sticker, x, row);
            if (p.a < 200) continue;
            const char kind = p.r < 120 ? 'i' : p.r > 230 ? 'l' : 0;
            if (kind && (runs.empty() || runs.back() != kind)) runs += kind;
        }
        EXPECT_EQ(runs, "ili");
    }
}

// Glitter is stamped every 10 points at the small profile's 0.6: the stamp is opaque out to 8.4
// of its 12-pixel radius along the stroke (5 points either way), so neighbours overlap.
TEST_F(AssetPack, GlitterStampsOverlapAtTheSmallScale) {
    const float reach = 10 / 2 / 0.6f;
    for (int colour = 0; colour < assetgen::kTwinkleColours; ++colour) {
        const easel::Image stamp = readImage("circle_tw" + std::to_string(colour) + ".png");
        ASSERT_EQ(stamp.width, 24);
        for (int x = int(12 - reach); x < int(12 + reach); ++x)
            EXPECT_GE(pixel(stamp, x, 12).a, 250) << colour << ": " << x;
    }
}

// The side eraser's band reaches across the small screen at the round-button scale, 0.6.
TEST_F(AssetPack, TheEraserBandSpansEveryProfile) {
    const easel::Image band = readImage("eraserBar.png");
    EXPECT_GE(band.width * 0.6f, 480.0f);
    EXPECT_GE(band.width, 720);
}

// The sticker page's lower part shows the way its demonstration drags the sticker.
TEST_F(AssetPack, TheStickerHowToPageShowsTheDragWay) {
    for (const std::string name : {"howToColor5.png", "howToColor5_en.png"})
        for (const auto& [page, k] : bothSets(name)) {
            SCOPED_TRACE(name + " " + std::to_string(k));
            int track = 0;  // not the card's cream along the demonstration's row
            for (int x = int(90 * k); x < int(360 * k); ++x)
                track += !nearColour(pixel(page, x, int(125 * k)), 255, 250, 240, 6);
            EXPECT_GT(track, int(140 * k));
        }
}
