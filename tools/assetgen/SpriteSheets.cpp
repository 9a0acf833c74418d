// Jobs for the sprite sheets: each sheet's frames drawn here, packed into one texture and
// listed in a format-2 property list with exactly the frame names the app looks up.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "Jobs.h"
#include "Motifs.h"
#include "Widgets.h"

namespace assetgen {

namespace {

using namespace palette;

constexpr float kPi = 3.14159265358979f;

// The pattern must hold exactly one conversion for an int. Results are cut at 63 characters, far
// more than the frame names here need.
std::string fmt(const char* pattern, int a) {
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, a);
    return buf;
}

// The order of frames decides both their place in the texture and their order in the property
// list. texture is the output file's name and is also written into the list's metadata.
struct Sheet {
    std::string plist, texture;
    std::vector<std::pair<std::string, Canvas>> frames;
};

// Leaves the plist element open; writeSheet closes it after the metadata.
std::string plistHeader() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n";
}

// Works in two passes. The first places the frames, because the texture's size is known only once
// the last has its position; the second draws them and writes their entries.
void writeSheet(JobResult& r, const Sheet& drawn) {
    // A sheet counts in its texture's pixels, whatever the resolution the frames were drawn at.
    Sheet sheet{drawn.plist, drawn.texture, {}};
    for (const auto& [name, img] : drawn.frames) sheet.frames.push_back({name, img.asPixels()});
    // Frames in rows, two pixels apart, in a texture no wider than 1024 units.
    const int pad = 2, maxW = toPixels(1024);
    const Resolution pixels(1);
    // x and y mark the next frame's corner, rowH is the tallest frame in the current row, and texW
    // is the furthest right edge so far, padding included.
    int x = pad, y = pad, rowH = 0, texW = 0;
    std::vector<std::pair<int, int>> at;
    for (const auto& [name, img] : sheet.frames) {
        // At one pixel a unit, a bird frame of 130 by 100 takes 132 pixels of a row. Seven fit;
        // the eighth would need 926 + 130 + 2 = 1058, so it starts a new row at y = 2 + 100 + 2 =
        // 104.
        if (x + img.width() + pad > maxW) x = pad, y += rowH + pad, rowH = 0;
        at.push_back({x, y});
        x += img.width() + pad;
        rowH = std::max(rowH, img.height());
        texW = std::max(texW, x);
    }
    const int texH = y + rowH + pad;
    Canvas tex(texW, texH);
    std::ostringstream xml;
    xml << plistHeader() << "<dict>\n    <key>frames</key>\n    <dict>\n";
    for (size_t i = 0; i < sheet.frames.size(); ++i) {
        const auto& [name, img] = sheet.frames[i];
        // Drawing and the frame entry below both take their position from at[i], which keeps the
        // list and the texture in step.
        tex.draw(img, float(at[i].first), float(at[i].second));
        const int w = img.width(), h = img.height();
        // Frames are stored whole, neither trimmed nor rotated. The offset is therefore zero, and
        // the source rectangle and source size repeat the frame's own size.
        xml << "        <key>" << name << "</key>\n        <dict>\n"
            << "            <key>frame</key><string>{{" << at[i].first << "," << at[i].second
            << "},{" << w << "," << h << "}}</string>\n"
            << "            <key>offset</key><string>{0,0}</string>\n"
            << "            <key>rotated</key><false/>\n"
            << "            <key>sourceColorRect</key><string>{{0,0},{" << w << "," << h
            << "}}</string>\n"
            << "            <key>sourceSize</key><string>{" << w << "," << h << "}</string>\n"
            << "        </dict>\n";
    }
    xml << "    </dict>\n    <key>metadata</key>\n    <dict>\n"
        << "        <key>format</key><integer>2</integer>\n"
        << "        <key>textureFileName</key><string>" << sheet.texture << "</string>\n"
        << "        <key>size</key><string>{" << texW << "," << texH << "}</string>\n"
        << "    </dict>\n</dict>\n</plist>\n";
    const std::string text = xml.str();
    r.files.push_back({sheet.plist, std::vector<uint8_t>(text.begin(), text.end())});
    addPng(r, sheet.texture, tex);
}

// The ring widens and thins while it fades: over the three drawn frames its radius goes 30, 42, 54
// and its alpha 1, 0.72, 0.43. The eight dots move outwards with it.
Sheet popSheet() {
    Sheet s{"aniPop.plist", "aniPop.png", {}};
    for (int k = 0; k < 4; ++k) {
        Canvas c(150, 150);
        // The last frame stays on screen once the pop has played: it is clear, so nothing of
        // the bubble lingers there (nor in the saved screen image).
        if (k == 3) {
            s.frames.push_back({fmt("pop%d.png", k), std::move(c)});
            continue;
        }
        const float t = k / 3.0f;
        const float alpha = 1.0f - t * 0.85f;
        c.stroke(circlePath({75, 75}, 30 + 36 * t), true, 8 - 5 * t, {1, 1, 1, alpha});
        for (int j = 0; j < 8; ++j) {
            const float ang = j * kPi / 4 + 0.3f;
            const float d = 38 + 34 * t;
            c.fill(circlePath({75 + std::cos(ang) * d, 75 + std::sin(ang) * d}, 8 - 5 * t),
                   {kSky.r, kSky.g, kSky.b, alpha});
        }
        // The white flash belongs to the first frame only, drawn last so that it lies over the
        // ring.
        if (k == 0) c.radial({75, 75}, 40, {1, 1, 1, 0.9f}, [](float t2) { return 1 - t2; });
        s.frames.push_back({fmt("pop%d.png", k), std::move(c)});
    }
    return s;
}

Sheet fireworkSheet() {
    Sheet s{"aniFireWork.plist", "aniFireWork.png", {}};
    const std::array<Color, 3> cols = {kPink, kSun, kSky};
    for (int k = 0; k < 10; ++k) {
        Canvas c(220, 220);
        const float t = k / 9.0f;
        // The square root makes the burst shoot out fast and then slow down, from 20 to 105.
        // Fading starts after t = 0.6: frame 6 has about 0.85 and the last frame still 0.11, so it
        // ends faint, not clear.
        const float reach = 20 + 85 * std::sqrt(t), fade = t < 0.6f ? 1.0f : 1 - (t - 0.6f) / 0.45f;
        if (k == 0) c.radial({110, 110}, 24, {1, 1, 0.8f, 1}, [](float q) { return 1 - q; });
        for (int j = 0; j < 16; ++j) {
            const float ang = j * kPi / 8;
            const Pt tip{110 + std::cos(ang) * reach, 110 + std::sin(ang) * reach};
            const Color col = cols[size_t(j % 3)];
            // The streak covers only the outer 45 percent of the ray, so the middle opens up as
            // the burst grows.
            c.stroke(
                Polygon{{110 + std::cos(ang) * reach * 0.55f, 110 + std::sin(ang) * reach * 0.55f},
                        tip},
                false, 5, {col.r, col.g, col.b, fade * 0.8f});
            c.fill(starPath(tip, 8, 3, 4, 0), {1, 1, 1, fade});
        }
        // The 0 is part of the pattern, not padding, and gives two digits because k stops at 9.
        s.frames.push_back({fmt("firework0%d.png", k), std::move(c)});
    }
    return s;
}

Sheet rainbowSheet() {
    Sheet s{"rainbow.plist", "rainbow.png", {}};
    const std::array<Color, 6> bands = {rgb(255, 100, 100), rgb(255, 180, 70),  rgb(255, 235, 100),
                                        rgb(120, 210, 120), rgb(100, 170, 250), rgb(180, 130, 240)};
    for (int k = 0; k <= 10; ++k) {
        Canvas c(240, 140);
        // The arc draws itself over the first seven frames, then shimmers.
        const float grow = std::min(1.0f, (k + 1) / 7.0f);
        for (size_t b = 0; b < bands.size(); ++b) {
            Polygon arc;
            // Radii run from 110 down to 50 in steps of 12, the same as the stroke's width, so
            // neighbouring bands touch without a gap.
            const float r = 110 - b * 12.0f;
            // Points grow in proportion to the arc, so it looks equally smooth in every frame: 5
            // steps in the first, 40 when complete.
            const int steps = std::max(2, int(40 * grow));
            for (int j = 0; j <= steps; ++j) {
                // Starts at pi, the left foot, and turns towards 0 on the right. The sine is
                // subtracted because y grows downwards.
                const float ang = kPi - kPi * grow * j / steps;
                arc.push_back({120 + std::cos(ang) * r, 128 - std::sin(ang) * r});
            }
            // From frame 7 the alpha moves between 0.5 and 1. Adding b shifts each band's phase,
            // so the glow travels across the bands instead of pulsing all at once.
            const float shimmer =
                k >= 7 ? 0.75f + 0.25f * std::cos((k - 7 + float(b)) * 1.3f) : 1.0f;
            c.stroke(arc, false, 12, {bands[b].r, bands[b].g, bands[b].b, shimmer});
        }
        // Each foot gets three white puffs. The left ones are there from the start, the right ones
        // only from frame 6, when the arc has landed.
        for (int side : {-1, 1})
            if (grow >= 1.0f || side < 0)
                for (int j = 0; j < 3; ++j)
                    c.fill(circlePath({120 + side * (88.0f + j * 14), 124}, 16), kWhite);
        // The literal 0 stays in front of two digits too, so the last frame is rainbow_010.png.
        s.frames.push_back({fmt("rainbow_0%d.png", k), std::move(c)});
    }
    return s;
}

Sheet balloonLineSheet() {
    // The line hangs from the balloon at the frame's top-right corner.
    Sheet s{"ballonLine.plist", "ballonLine.png", {}};
    for (int k = 0; k < 2; ++k) {
        Canvas c(44, 150);
        // The two frames bend opposite ways. The first point is the same in both, so the line
        // stays attached to the balloon while the rest swings.
        const float sway = k ? 12 : -8;
        c.stroke(smoothOpen({{40, 2}, {30 + sway, 50}, {26 - sway, 100}, {18 + sway, 146}}), false,
                 3, kInk);
        // Frames are spelt balloonLine but the sheet's files ballonLine. Both are lookup names, so
        // neither spelling can be changed on its own.
        s.frames.push_back({fmt("balloonLine%d.png", k), std::move(c)});
    }
    return s;
}

Sheet birdSheet() {
    // The bird faces left; the animation mirrors it when it flies right.
    Sheet s{"aniBird.plist", "aniBird.png", {}};
    for (int k = 0; k < 10; ++k) {
        Canvas c(130, 100);
        // One full sine over ten frames: an eleventh would equal the first, so the flapping loops
        // without a jump.
        const float flap = std::sin(k * 2 * kPi / 10);
        const Pt shoulder{70, 52};
        // The ellipse is built with one end at the origin, which is then placed on the shoulder.
        // The wing thus swings from its root and not about its middle.
        auto wingAt = [&](float angle, float length, Color col) {
            const Polygon w = transformed(ellipsePath({0, -length / 2}, 13, length / 2), shoulder,
                                          1.0f, angle, {0, 0});
            outlined(c, w, col, 3);
        };
        // Drawing order gives the depth: this far wing goes down before the body, and the lighter
        // near wing comes last, over everything.
        wingAt(25 + 55 * flap, 44, rgb(110, 180, 110));
        outlined(c, Polygon{{96, 56}, {124, 40}, {122, 70}}, rgb(0, 143, 128), 3);
        outlined(c, ellipsePath({66, 60}, 36, 24), rgb(136, 198, 126));
        outlined(c, circlePath({38, 46}, 18), rgb(136, 198, 126));
        outlined(c, Polygon{{22, 42}, {4, 50}, {22, 56}}, kSun, 3);
        c.fill(circlePath({33, 42}, 4), kInk);
        c.fill(ellipsePath({44, 54}, 6, 4), rgb(255, 160, 170));
        wingAt(15 + 60 * flap, 50, rgb(170, 225, 160));
        s.frames.push_back({fmt("bird%d.png", k), std::move(c)});
    }
    return s;
}

// Takes a plain function pointer, so the sheet is drawn only when the job runs. The two names must
// equal those in the Sheet that make returns, because writeSheet files its output under the
// sheet's own names.
Job sheetJob(Sheet (*make)(), const std::string& plist, const std::string& texture) {
    return {plist, {plist, texture}, [make](JobResult& r) { writeSheet(r, make()); }};
}

}  // namespace

void addSpriteSheetJobs(std::vector<Job>& jobs) {
    jobs.push_back(sheetJob(popSheet, "aniPop.plist", "aniPop.png"));
    jobs.push_back(sheetJob(fireworkSheet, "aniFireWork.plist", "aniFireWork.png"));
    jobs.push_back(sheetJob(rainbowSheet, "rainbow.plist", "rainbow.png"));
    jobs.push_back(sheetJob(balloonLineSheet, "ballonLine.plist", "ballonLine.png"));
    jobs.push_back(sheetJob(birdSheet, "aniBird.plist", "aniBird.png"));
}

}  // namespace assetgen
