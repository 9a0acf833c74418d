/*
 * Composes still pictures of the app's screens, and one sheet surveying the artwork, from encoded
 * images held in memory, and returns them as PNG bytes. Each public function makes its own Pack,
 * which decodes images by name and remembers whether one was ever absent or unreadable. The screen
 * functions place those images through a Screen, which turns scene coordinates into canvas ones.
 * Drawing carries on past a failed image, and completeness is tested only once everything is
 * drawn, so one bad image gives an empty result instead of a picture with holes.
 */
#include "ContactSheet.h"

#include <easel/png.h>

#include <cstdio>
#include <optional>

#include "Figure.h"
#include "Jobs.h"
#include "Manifest.h"

namespace assetgen {

namespace {

// Looks up and decodes on every request without caching, so an image used on several screens is
// decoded again for each. The completeness flag only ever goes from true to false.
class Pack {
  public:
    explicit Pack(const std::map<std::string, const std::vector<uint8_t>*>& files)
        : files_(files) {}
    // The decoded image, or nothing (and the pack is marked incomplete).
    std::optional<Canvas> image(const std::string& name) {
        const auto it = files_.find(name);
        if (it == files_.end()) {
            complete_ = false;
            return std::nullopt;
        }
        const auto img = easel::decodePng(*it->second);
        if (!img) {
            complete_ = false;
            return std::nullopt;
        }
        return Canvas::fromRgba8(img->width, img->height, img->rgba.data());
    }
    [[nodiscard]] bool complete() const { return complete_; }

  private:
    // Held by reference: the map and the byte vectors it points to must outlive the Pack, and no
    // pointer in it may be null, as image() dereferences what it finds.
    const std::map<std::string, const std::vector<uint8_t>*>& files_;
    bool complete_ = true;
};

// A 720 × 1280 screen built the way the scenes place their sprites (y up, anchors).
class Screen {
  public:
    // Starts from opaque white. The Pack is shared by all the screens of one run, so a failure on
    // any of them marks the whole run.
    explicit Screen(Pack& pack) : pack_(pack), canvas_(kDesignW, kDesignH, {1, 1, 1, 1}) {}
    // The position is where the anchor point lands, by default the image's centre. An image that
    // fails is skipped and the chain goes on; the Pack keeps the failure.
    Screen& put(const std::string& name, float x, float y, float ax = 0.5f, float ay = 0.5f,
                float scale = 1, float opacity = 1) {
        if (auto img = pack_.image(name)) putCanvas(*img, x, y, ax, ay, scale, opacity);
        return *this;
    }
    void putCanvas(const Canvas& img, float x, float y, float ax, float ay, float scale,
                   float opacity = 1) {
        const float w = img.width() * scale, h = img.height() * scale;
        // The canvas counts y downwards from the top, so the height is flipped here. With y 1280
        // and ay 1 the top edge lands on row 0, as for the curtain; with y 0 and ay 0 the image's
        // bottom edge rests on the screen's.
        canvas_.draw(img, x - w * ax, float(kDesignH) - y - h * (1 - ay), scale, opacity);
    }
    [[nodiscard]] const Canvas& canvas() const { return canvas_; }

  private:
    Pack& pack_;
    Canvas canvas_;
};

Canvas menuScreen(Pack& p, bool en) {
    const std::string e = en ? "_en" : "";
    Screen s(p);
    s.put("ruvititleBG" + e + ".png", 360, 640)
        .put("ruvibtn1" + e + ".png", 210, 300)
        .put("ruvibtn2" + e + ".png", 548, 300)
        .put("ruvibtn3" + e + ".png", 360, 108)
        .put("btnInfo.png", 70, 1210)
        .put("languagebtn1" + e + ".png", 602, 120);
    return s.canvas();
}

Canvas pictureListScreen(Pack& p) {
    Screen s(p);
    s.put("whiteBg.png", 360, 680)
        .put("0_3_full.png", 360, 610, 0.5f, 0.5f, 0.8f)
        .put("selectImgBg.png", 360, 640)
        .put("ruviBI.png", 620, 1220)
        .put("btnHome.png", 70, 1210)
        .put("arrow2Left.png", 45, 665)
        .put("arrow2Right.png", 676, 665)
        .put("list4x4Bg.png", 0, 310 - 1280, 0, 0);
    // The drawer's origin lies at 310 - 1280 = -970, so what it holds is shifted down by 970 too:
    // the thumbnails' centres come to -123, below the screen's edge, while the arrow comes to 207.
    for (int j = 0; j < 2; ++j)
        s.put("0_" + std::to_string(j) + "_thumb.png", 192 + j * 332.0f, 847 - 970.0f);
    s.put("arrow3Up.png", 360, 1177 - 970);
    return s.canvas();
}

Canvas tracingScreen(Pack& p) {
    // In drawing order (z, then the order added).
    Screen s(p);
    s.put("recWhite.png", 360, 640)
        .put("1_2_outline.png", 360, 640)
        .put("btnLight_on.png", 360, 1280, 0.5f, 1)
        .put("curtain1.png", 360, 1280, 0.5f, 1)
        .put("boxBar.png", 360, 0, 0.5f, 0)
        .put("box0.png", 360, 82, 0.5f, 0)
        .put("btnBack.png", 70, 1210)
        .put("btnHowTo.png", 198, 1210);
    return s.canvas();
}

Canvas colouringScreen(Pack& p) {
    Screen s(p);
    s.put("0_1_color.png", 360, 640).put("0_1_white_bg.png", 360, 640);
    s.put("btnLight_off.png", 360, 1280, 0.5f, 1);
    s.put("0_1_outline.png", 360, 640).put("curtain1.png", 360, 1280, 0.5f, 1);
    s.put("sideEraserBar.png", 30, 719).put("sideEraserBtn.png", 31, 1057);
    s.put("acc3_1.png", 540, 760).put("bubble1.png", 190, 930);
    s.put("depth2Bg.png", 360, 135, 0.5f, 0);
    // Centres run from x = 110 to 650 in steps of 135, over the tray put just before.
    for (int k = 0; k < 5; ++k) s.put("menu1_" + std::to_string(k) + ".png", 110 + 135.0f * k, 228);
    s.put("depth1Menu.png", 360, 0, 0.5f, 0).put("menu_sel_1.png", 163, 0, 0.5f, 0, 1, 0.6f);
    s.put("btnBack.png", 70, 1210)
        .put("btnHowTo.png", 198, 1210)
        .put("btnCamera.png", 522, 1210)
        .put("btnPlay.png", 657, 1210);
    return s.canvas();
}

Canvas playScreen(Pack& p) {
    Screen s(p);
    s.put("0_7_color.png", 360, 640)
        .put("0_7_white_bg.png", 360, 640)
        .put("0_7_outline.png", 360, 640);
    s.put("0_7_bg.png", 360, 640);
    s.put("text0_7_0.png", 360, 114, 0.5f, 1).put("text0_7_1.png", 360, 79, 0.5f, 1);
    s.put("ruviBI.png", 94, 1220).put("btnBack.png", 657, 1210).put("btnMusicStop.png", 522, 1210);
    s.put("accSS0_7.png", 520, 900);
    return s.canvas();
}

Canvas gallerySelectScreen(Pack& p) {
    Screen s(p);
    s.put("gallerySelectBg.png", 360, 640)
        .put("btnGoDancing_en.png", 182, 404)
        .put("btnGoRirodire_en.png", 539, 404)
        .put("btnHome.png", 70, 1210)
        .put("ruviBI.png", 620, 1220);
    return s.canvas();
}

Canvas galleryListScreen(Pack& p, const Canvas& shot) {
    Screen s(p);
    s.put("galleryListBg.png", 360, 640)
        .put("btnBack.png", 70, 1210)
        .put("btnDelete.png", 657, 1210);
    // Anchored by its right edge and its neighbour by its left, so the two buttons meet at x =
    // 360.
    s.put("btnPrev_1.png", 360, 64, 1, 0.5f).put("btnNext.png", 360, 64, 0, 0.5f);
    const float slots[3][2] = {{339, 1110}, {671, 1110}, {339, 605}};
    for (const auto& slot : slots) {
        s.put("emptyThumb.png", slot[0], slot[1], 1, 1);
        // Container 290 × 470: the screen image at 0.34 and the frame centred in it.
        const float cx = slot[0] - 145, cy = slot[1] - 235;
        // The slot names the container's top right corner, so half its size is taken off: (339,
        // 1110) gives the centre (194, 875). At 0.34 the shot measures about 245 × 435, inside the
        // 290 × 470.
        s.putCanvas(shot, cx, cy, 0.5f, 0.5f, 0.34f);
        s.put("emptyFrame.png", cx, cy);
    }
    // Dims all that is drawn so far, so it must come after the slots and before the dialog.
    s.put("recBlack.png", 0, 0, 0, 0, 1, 100 / 255.0f).put("isDelete.png", 365, 650);
    return s.canvas();
}

// The order is a contract with the names in makeScreenMockups, which are matched by index. The
// colouring screen is drawn first because the gallery list shows it in its slots.
std::vector<Canvas> allScreens(Pack& pack) {
    const Canvas colouring = colouringScreen(pack);
    return {menuScreen(pack, false),
            menuScreen(pack, true),
            pictureListScreen(pack),
            tracingScreen(pack),
            colouring,
            playScreen(pack),
            gallerySelectScreen(pack),
            galleryListScreen(pack, colouring)};
}

}  // namespace

std::vector<std::pair<std::string, std::vector<uint8_t>>> makeScreenMockups(
    const std::map<std::string, const std::vector<uint8_t>*>& files) {
    Pack pack(files);
    const std::vector<Canvas> all = allScreens(pack);
    if (!pack.complete()) return {};
    const char* names[] = {"screen-menu.png",
                           "screen-menu-en.png",
                           "screen-picture-list.png",
                           "screen-tracing.png",
                           "screen-colouring.png",
                           "screen-play.png",
                           "screen-gallery-select-en.png",
                           "screen-gallery-delete.png"};
    std::vector<std::pair<std::string, std::vector<uint8_t>>> out;
    // The list of names must be at least as long as the list of screens: a screen added to
    // allScreens needs its name at the same place here.
    for (size_t i = 0; i < all.size(); ++i) out.push_back({names[i], pngOf(all[i], true)});
    return out;
}

std::vector<uint8_t> makeContactSheet(
    const std::map<std::string, const std::vector<uint8_t>*>& files) {
    Pack pack(files);
    Canvas sheet(1570, 1310, {0.96f, 0.95f, 0.98f, 1});
    const std::vector<Canvas> screens = allScreens(pack);
    // A quarter of 720 × 1280 is 180 × 320, so a step of 195 leaves gaps of 15 and the eighth
    // screen ends at x = 1555, within the sheet's 1570.
    for (size_t i = 0; i < screens.size(); ++i) sheet.draw(screens[i], 10 + i * 195.0f, 10, 0.25f);
    for (int t = 0; t < kThemes; ++t)
        for (int pic = 0; pic < kPicturesPerTheme; ++pic) {
            char name[32];
            std::snprintf(name, sizeof name,
                          usesFull(t, pic) ? "%d_%d_full.png" : "%d_%d_real_full.png", t, pic);
            if (auto img = pack.image(name))
                sheet.draw(*img, 10 + pic * 155.0f, 345 + t * 240.0f, 0.24f);
        }
    // Draws a numbered series from 0 to count - 1. Positions on the sheet are top left corners
    // with y downwards, unlike those given to Screen. The pattern must take exactly one int.
    auto row = [&](const char* pattern, int count, float y, float scale, float step) {
        for (int k = 0; k < count; ++k) {
            char name[32];
            std::snprintf(name, sizeof name, pattern, k);
            if (auto img = pack.image(name)) sheet.draw(*img, 10 + k * step, y, scale);
        }
    };
    row("menu1_%d.png", kCrayonColours, 830, 0.5f, 52);
    row("acc%d_1.png", kAccessories, 890, 0.45f, 52);
    row("menu2_%d.png", kTwinkleColours, 950, 0.5f, 52);
    row("bubble%d.png", kBubbles, 1010, 0.6f, 100);
    for (int t = 0; t < kThemes; ++t)
        for (int pic = 0; pic < kPicturesPerTheme; ++pic) {
            char name[32];
            std::snprintf(name, sizeof name, "accSS%d_%d.png", t, pic);
            // Shares its row with the bubbles, which start at x = 10 in steps of 100. Each theme
            // is given ten places: theme 1, picture 0 stands at 380 + 580 = 960.
            if (auto img = pack.image(name))
                sheet.draw(*img, 380 + (t * 10 + pic) * 58.0f, 1010, 0.5f);
        }
    float x = 10;
    for (const char* n : {"aniFireWork.png", "rainbow.png", "aniBird.png", "aniPop.png"})
        if (auto img = pack.image(n)) {
            // Shrinks tall images to 220 and never enlarges: 440 high gives 0.5, 100 high stays at
            // 1. The row then ends by 1300, inside the sheet's 1310, and x advances by the scaled
            // width.
            const float scale = std::min(1.0f, 220.0f / float(img->height()));
            sheet.draw(*img, x, 1080, scale);
            x += img->width() * scale + 20;
        }
    if (!pack.complete()) return {};
    return pngOf(sheet, true);
}

}  // namespace assetgen
