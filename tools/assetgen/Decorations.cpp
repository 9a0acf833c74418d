// Jobs for the painting tools and decorations: brush stamps, palette swatches, stickers, speech
// bubbles, and each picture's own accessory with the parts of its play-mode animation.
#include <array>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "Figure.h"
#include "Jobs.h"
#include "Manifest.h"
#include "Motifs.h"
#include "Widgets.h"
#include "palettes/Palettes.h"

namespace assetgen {

namespace {

using namespace palette;

constexpr float kPi = 3.14159265358979f;

// The optional b lets one helper serve patterns with one or two %d: printf-style calls ignore
// surplus arguments, so fmt("acc%d.png", 7) passes a 0 that is never printed. The result is cut to
// 63 characters, so patterns must stay short.
std::string fmt(const char* pattern, int a, int b = 0) {
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, a, b);
    return buf;
}

// The job loops below count up to these constants and use the counter directly as a palette index,
// so a palette that grows or shrinks without its constant stops the build here instead of being
// read out of range.
static_assert(dabble::kCrayonPalette.size() == kCrayonColours);
static_assert(dabble::kTwinklePalette.size() == kTwinkleColours);

// The app's palette colours, which the brushes and swatches are drawn in.
Color crayon(int k) {
    // The palette holds its channels on the 0 to 255 scale that rgb takes. Nothing checks k here;
    // callers keep it below the asserted palette size.
    const easel::Color3B c = dabble::kCrayonPalette[size_t(k)];
    return rgb(c.r, c.g, c.b);
}
Color twinkle(int k) {
    const easel::Color3B c = dabble::kTwinklePalette[size_t(k)];
    return rgb(c.r, c.g, c.b);
}

// --- brushes: white, round, soft-edged alpha stamps of the size in their name

Canvas softDisc(int size, float hardness, Color col = {1, 1, 1, 1}) {
    // hardness is the share of the radius that stays fully opaque; beyond it the alpha eases down
    // to 0 at the rim. For circle80 that is 0.35 of 40, so solid out to 14 pixels and fading over
    // the remaining 26.
    Canvas c(size, size);
    const float r = size / 2.0f;
    c.radial({r, r}, r, col, [hardness](float t) {
        return t < hardness ? 1.0f : 1 - smoothstep(hardness, 1.0f, t);
    });
    return c;
}

Canvas crayonStamp() {
    Canvas c(32, 32);
    // A fixed seed gives the same grain on every run, so the image changes only when this code
    // does.
    Rng rng(101);
    const Mask disc = fillMask(shapeOf(circlePath({16, 16}, 15)), 32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float cov = disc.at(x, y);
            // Skipped pixels draw no random numbers, while a covered pixel draws two. Changing the
            // disc or the scan order therefore shifts the grain of the pixels that come after.
            if (cov <= 0) continue;
            // Waxy grain: most of the stamp covers, specks let the paper through.
            const float grain =
                rng.uniform() < 0.3f ? rng.range(0.15f, 0.5f) : rng.range(0.8f, 1.0f);
            // Each pixel is painted through its own 1 × 1 mask, so the grain multiplies the disc's
            // coverage instead of replacing it and the rim stays smooth: a rim pixel of coverage
            // 0.5 with grain 0.8 ends at 0.4.
            Mask px;
            px.x0 = x, px.y0 = y, px.w = 1, px.h = 1, px.cov = {cov * grain};
            c.paint(px, {1, 1, 1, 1});
        }
    return c;
}

// Glitter is stamped every 10 points along a stroke, at the round-button scale (0.6 on the small
// profile): the stamp stays solid out to 0.85 of its radius, so that even there (24 · 0.85 · 0.6
// = 12.2 points across) neighbouring stamps merge into one band, their edges hardly scalloped;
// a small soft star glints in each, with no highlight to make a bead of it.
Canvas twinkleStamp(int k) {
    Canvas c(24, 24);
    c.radial({12, 12}, 12, twinkle(k),
             [](float t) { return t < 0.85f ? 1.0f : 1 - smoothstep(0.85f, 1.0f, t); });
    // The star's points reach 5 pixels from the centre, well inside the solid part (0.85 · 12 =
    // 10.2), so it leaves the edge where neighbouring stamps merge untouched.
    c.fill(starPath({12, 12}, 5, 1.4f, 4, 0), {1, 1, 1, 0.6f});
    return c;
}

// --- swatches

Canvas crayonSwatch(int k) {
    // Body, tip and band are laid out upright around the origin and then share one transform, a 30
    // degree turn and a move to (50, 58). Change the transform in all three places together or the
    // parts come apart.
    Canvas c(100, 104);
    const Color col = crayon(k);
    // One crayon gets its own outline colour, picked by its position in the palette, so reordering
    // kCrayonPalette means moving this index too.
    const Color line = k == 29 ? rgb(120, 110, 115) : kInk;
    const Polygon body =
        transformed(roundRectPath(-20, -30, 40, 78, 8), {50, 58}, 1.0f, 30, {0, 0});
    // The tip stands on the body's top edge at y = -30 and narrows from 40 to 8 units. It is
    // painted before the body, which then covers the lower half of the tip's base line.
    const Polygon tip = transformed(Polygon{{-20, -30}, {20, -30}, {4, -54}, {-4, -54}}, {50, 58},
                                    1.0f, 30, {0, 0});
    // The band is one unit wider than the body on each side, so its fill reaches over the body's
    // edges; the body's outline is stroked last to run unbroken across the band's ends.
    const Polygon band = transformed(roundRectPath(-21, -6, 42, 30, 3), {50, 58}, 1.0f, 30, {0, 0});
    dropShadow(c, body, 4, 0.2f);
    c.fill(tip, col);
    c.stroke(tip, true, 3, line);
    c.fill(body, col);
    c.fill(band, lighter(col, 0.55f));
    c.stroke(band, true, 2, line);
    c.stroke(body, true, 3, line);
    return c;
}

Canvas twinkleSwatch(int k) {
    Canvas c(100, 104);
    const Color col = twinkle(k);
    // The glow goes down first so that the star lies on top of it. With radius 48 around (50, 52)
    // it fades out just inside the 100 × 104 image.
    c.radial({50, 52}, 48, lighter(col, 0.5f), [](float t) { return 0.7f * (1 - t); });
    c.fill(starPath({50, 54}, 40, 18, 5), col);
    c.stroke(starPath({50, 54}, 40, 18, 5), true, 4, kWhite);
    c.fill(starPath({78, 24}, 13, 5, 4, 0), kWhite);
    c.fill(starPath({22, 84}, 9, 3.5f, 4, 0), kWhite);
    return c;
}

// A sticker number combines a motif (k % 15) with a colour scheme (k / 15). The 15 is written out
// again wherever k is split, so adding a motif means changing those places and renumbering the
// second scheme's stickers.
constexpr std::array<Motif, 15> kStickerMotifs = {
    Motif::Crown,     Motif::Bow,     Motif::Star,    Motif::Heart,    Motif::Flower,
    Motif::Butterfly, Motif::Note,    Motif::Balloon, Motif::IceCream, Motif::Lollipop,
    Motif::Cupcake,   Motif::Rainbow, Motif::Moon,    Motif::Sun,      Motif::Cherry};

// Returns the motif's main and second colour. Sticker 17 is motif 2, the star, in scheme 1: blue
// with violet. With two schemes k must stay below 30, or the scheme index runs past the table.
std::pair<Color, Color> stickerColours(int k) {
    static const std::array<std::pair<Color, Color>, 2> schemes = {
        {{rgb(255, 120, 180), rgb(255, 220, 90)}, {rgb(110, 180, 250), rgb(190, 150, 250)}}};
    const auto [a, b] = schemes[size_t(k / 15)];
    // Motifs whose natural colours read better keep them in the first scheme.
    switch (kStickerMotifs[size_t(k % 15)]) {
        // The cases below set their own colours for the second scheme as well, so that the two
        // stickers of one motif still differ.
        case Motif::Crown:
            return {k < 15 ? rgb(255, 214, 80) : rgb(200, 200, 215),
                    k < 15 ? rgb(237, 20, 91) : rgb(68, 200, 245)};
        // Sticker 28 simply swaps the two colours of sticker 13.
        case Motif::Sun:
            return {k < 15 ? rgb(255, 220, 80) : rgb(255, 150, 60),
                    k < 15 ? rgb(255, 150, 60) : rgb(255, 220, 80)};
        // Just the main colour is special here; the second still comes from the scheme.
        case Motif::Moon:
            return {k < 15 ? rgb(255, 240, 150) : rgb(200, 220, 255), b};
        case Motif::Cherry:
            return {k < 15 ? rgb(230, 30, 60) : rgb(150, 60, 170), rgb(110, 180, 80)};
        default:
            return {a, b};
    }
}

// The menu icon and the placed image both come through here with the same k, which keeps their
// motif and colours alike whatever the size.
Canvas sticker(int k, int w, int h) {
    const auto [a, b] = stickerColours(k);
    return motifImage(w, h, kStickerMotifs[size_t(k % 15)], a, b);
}

// Each picture's own accessory.
struct OwnAccessory {
    Motif motif;
    // Main and second colour, handed to motifImage in this order.
    Color a, b;
};
// Ten rows for each of two themes, in picture order, so the position of a row is its meaning.
// Theme 1, picture 4 reads row 14, the bee. Several animation parts below repeat a row's colours
// as literals, so recolour both together.
OwnAccessory ownAccessory(int theme, int picture) {
    static const std::array<OwnAccessory, 20> table = {{
        {Motif::ShootingStar, rgb(255, 214, 80), rgb(255, 245, 170)},
        {Motif::Firework, rgb(255, 110, 170), rgb(255, 220, 90)},
        {Motif::Note, rgb(255, 153, 51), rgb(231, 77, 17)},
        {Motif::Note, rgb(153, 202, 60), rgb(43, 38, 40)},
        {Motif::ShootingStar, rgb(255, 150, 200), rgb(255, 220, 240)},
        {Motif::Heart, rgb(240, 30, 80), rgb(255, 200, 210)},
        {Motif::Butterfly, rgb(127, 81, 178), rgb(255, 255, 153)},
        {Motif::Rainbow, rgb(255, 255, 255), rgb(255, 255, 255)},
        {Motif::Balloon, rgb(68, 200, 245), rgb(255, 255, 255)},
        {Motif::Firework, rgb(255, 214, 80), rgb(204, 51, 153)},
        {Motif::ShootingStar, rgb(112, 194, 228), rgb(220, 245, 255)},
        {Motif::Flower, rgb(255, 153, 204), rgb(255, 230, 100)},
        {Motif::Star, rgb(238, 204, 107), rgb(127, 81, 178)},
        {Motif::Bird, rgb(136, 198, 126), rgb(0, 143, 128)},
        {Motif::Bee, rgb(255, 204, 102), rgb(43, 38, 40)},
        {Motif::Gem, rgb(237, 20, 91), rgb(255, 215, 232)},
        {Motif::Butterfly, rgb(255, 149, 60), rgb(255, 255, 153)},
        {Motif::Star, rgb(173, 132, 221), rgb(68, 200, 245)},
        {Motif::Leaf, rgb(153, 202, 60), rgb(0, 143, 128)},
        {Motif::Firework, rgb(173, 132, 221), rgb(255, 215, 232)},
    }};
    // The remainders keep any non-negative pair inside the table: a third theme would reuse the
    // first one's rows, and an eleventh picture the first picture's.
    return table[size_t((theme % 2) * 10 + picture % 10)];
}

Canvas bubble(int k) {
    Canvas c(150, 118);
    // One border colour per bubble, indexed by k unchecked, so k must be 0, 1 or 2. A further
    // bubble needs a colour here and a motif below.
    const std::array<Color, 3> borders = {kPink, kSky, kSun};
    Shape s;
    s.polygons.push_back(ellipsePath({75, 52}, 68, 46));
    // Bubble 1 has its tail at the lower right, the others at the lower left. The first and last
    // points lie inside the ellipse, so the tail joins it without a gap.
    const Polygon tail =
        k == 1 ? Polygon{{96, 84}, {128, 114}, {110, 80}} : Polygon{{46, 84}, {22, 114}, {64, 88}};
    dropShadow(c, s.polygons[0], 4, 0.2f);
    c.fill(s, kWhite);
    c.fill(tail, kWhite);
    c.stroke(s.polygons[0], true, 5, borders[size_t(k)]);
    // Stroked as an open line, so no edge is drawn across the tail's base.
    c.stroke(tail, false, 5, borders[size_t(k)]);
    // Wipes off the ends of the tail's line that stick into the bubble. The border, 5 wide on
    // radii 68 and 46, reaches in to 65.5 and 43.5, so this 64 × 42 ellipse leaves it whole. The
    // motif has to come after.
    c.fill(ellipsePath({75, 52}, 64, 42), kWhite);
    if (k == 0) drawMotif(c, Motif::Heart, {75, 52}, 28, kPink, kWhite);
    if (k == 1) drawMotif(c, Motif::Note, {75, 52}, 28, kSky, kViolet);
    if (k == 2) {
        drawMotif(c, Motif::Star, {55, 52}, 22, kSun, kWhite);
        drawMotif(c, Motif::Star, {98, 50}, 16, kPink, kWhite);
    }
    return c;
}

// Draws a soft glow in col under eight white rays. spread scales both together; above 1 the glow
// would run past the image's edge.
Canvas burst(int size, Color col, float spread, float alpha) {
    Canvas c(size, size);
    const Pt m{size / 2.0f, size / 2.0f};
    const float r = size / 2.0f;
    c.radial(m, r * spread, {col.r, col.g, col.b, alpha * 0.6f}, [](float t) { return 1 - t; });
    for (int k = 0; k < 8; ++k) {
        // Rays stand 45 degrees apart. Each is a triangle whose base corners lie 0.2 radians
        // either side of its direction: at size 130 and spread 1 the base is 13 pixels from the
        // centre and the tip 61.75.
        const float ang = k * kPi / 4;
        c.fill(Polygon{{m.x + std::cos(ang - 0.2f) * r * 0.2f * spread,
                        m.y + std::sin(ang - 0.2f) * r * 0.2f * spread},
                       {m.x + std::cos(ang) * r * 0.95f * spread,
                        m.y + std::sin(ang) * r * 0.95f * spread},
                       {m.x + std::cos(ang + 0.2f) * r * 0.2f * spread,
                        m.y + std::sin(ang + 0.2f) * r * 0.2f * spread}},
               {1, 1, 1, alpha});
    }
    return c;
}

// --- accessory animation parts

Canvas streak(int w, int h, Color col, bool diagonal) {
    // Alpha is the product of two fades: t runs from 0 at the start of the streak to 1 at its end,
    // and d is the distance from its axis. On the axis halfway along, that gives 0.5 · 1 · 0.9 =
    // 0.45.
    Canvas c(w, h);
    c.fillAll([&](float x, float y) {
        float t, d;
        if (diagonal) {  // from the bottom-left corner towards the top-right
            const float u = x / w, v = 1 - y / h;
            t = (u + v) / 2;
            d = std::abs(u - v);
        } else {  // from the bottom edge upwards
            t = 1 - y / h;
            d = std::abs(x - w / 2.0f) / (w / 2.0f);
        }
        // The factor 4 narrows the diagonal streak, which vanishes once u and v differ by 0.25;
        // the upright one reaches the sides of its image. The max keeps alpha from going negative
        // beyond that.
        const float a = (1 - t) * std::max(0.0f, 1 - d * (diagonal ? 4.0f : 1.0f)) * 0.9f;
        return Color{col.r, col.g, col.b, a};
    });
    return c;
}

// The ellipse is sized before it is turned, so a turn widens its reach. The 50 × 62 wing at 30
// degrees extends about 23.4 + 1.5 for the line = 24.9 of the 25 pixels available; a larger turn
// there needs smaller radii.
Canvas wing(int w, int h, Color col, float rotation) {
    Canvas c(w, h);
    const Polygon p = transformed(ellipsePath({0, 0}, w * 0.45f, h * 0.42f), {w / 2.0f, h / 2.0f},
                                  1.0f, rotation);
    c.fill(p, col);
    c.stroke(p, true, 3, kInk);
    c.fill(transformed(ellipsePath({0, 0}, w * 0.18f, h * 0.15f), {w / 2.0f, h / 2.0f}, 1.0f,
                       rotation),
           {1, 1, 1, 0.6f});
    return c;
}

// File names read theme, picture, part: accS0_6_1 belongs to theme 0, picture 6, whose row in
// ownAccessory is the violet butterfly, and its wings use that same violet.
void addAnimationParts(std::vector<Job>& jobs) {
    jobs.push_back(imageJob("accS0_0_0.png", [] {
        return motifImage(76, 76, Motif::Star, rgb(255, 214, 80), kWhite);
    }));
    jobs.push_back(
        imageJob("accS0_0_1.png", [] { return streak(170, 170, rgb(255, 240, 160), true); }));
    jobs.push_back(
        imageJob("accS0_4_1.png", [] { return streak(60, 190, rgb(255, 200, 230), false); }));
    // The jobs go into the caller's list and can run after this function has returned, so the
    // lambdas below copy the array and the index; capturing by reference would leave them
    // dangling.
    const std::array<Color, 4> notes = {kPink, kSky, kSun, kMint};
    for (int i = 0; i < 4; ++i)
        jobs.push_back(imageJob(fmt("accS0_2_%d.png", i), [i, notes] {
            return motifImage(96, 104, Motif::Note, notes[size_t(i)],
                              darker(notes[size_t(i)], 0.3f));
        }));
    jobs.push_back(imageJob("accS0_6_0.png", [] {
        Canvas c(34, 96);
        // The long body comes first, and the round head then covers its top end.
        outlined(c, ellipsePath({17, 52}, 10, 40), rgb(90, 60, 110), 3);
        outlined(c, circlePath({17, 14}, 10), rgb(90, 60, 110), 3);
        return c;
    }));
    // The two wings are equal but for the sign of the turn, which makes them a mirrored pair.
    jobs.push_back(imageJob("accS0_6_1.png", [] { return wing(96, 116, rgb(127, 81, 178), 20); }));
    jobs.push_back(imageJob("accS0_6_2.png", [] { return wing(96, 116, rgb(127, 81, 178), -20); }));
    // Motif and colour are matched by position, and the loop's 7 must follow both arrays. Repeated
    // motifs differ in colour: the three flowers are pink, yellow and sky blue.
    const std::array<Motif, 7> falling = {Motif::Flower, Motif::Leaf, Motif::Heart, Motif::Flower,
                                          Motif::Star,   Motif::Leaf, Motif::Flower};
    const std::array<Color, 7> fallCols = {kPink,   rgb(153, 202, 60), kCoral, kSun,
                                           kViolet, rgb(255, 150, 60), kSky};
    for (int i = 0; i < 7; ++i)
        jobs.push_back(imageJob(fmt("accS1_1_%d.png", i), [i, falling, fallCols] {
            return motifImage(72, 72, falling[size_t(i)], fallCols[size_t(i)], rgb(255, 240, 150));
        }));
    jobs.push_back(imageJob("accS1_2_1.png", [] {
        Canvas c(26, 130);
        c.stroke(Polygon{{13, 8}, {13, 126}}, false, 5, rgb(238, 204, 107));
        c.stroke(circlePath({13, 10}, 7), true, 3, rgb(238, 204, 107));
        return c;
    }));
    jobs.push_back(imageJob("accS1_4_0.png", [] {
        return motifImage(84, 64, Motif::Bee, rgb(255, 204, 102), kInk, 34);
    }));
    jobs.push_back(imageJob("accS1_4_1.png", [] {
        return wing(50, 62, {0.9f, 0.95f, 1, 0.85f}, 30);
    }));
    jobs.push_back(imageJob("accS1_4_2.png", [] {
        return wing(42, 62, {0.9f, 0.95f, 1, 0.85f}, 0);
    }));
    jobs.push_back(imageJob("accS1_6_0.png", [] {
        Canvas c(60, 84);
        outlined(c, ellipsePath({30, 44}, 16, 34), rgb(255, 149, 60), 3);
        c.fill(circlePath({36, 26}, 4), kInk);
        return c;
    }));
    // The wings take the second colour of this butterfly's row in ownAccessory, and the body above
    // takes the first.
    jobs.push_back(imageJob("accS1_6_1.png", [] { return wing(84, 72, rgb(255, 255, 153), 0); }));
    jobs.push_back(imageJob("accS1_6_2.png", [] {
        Canvas c(40, 62);
        c.stroke(smoothOpen({{20, 60}, {14, 30}, {26, 8}}), false, 4, kInk);
        // The dot is centred on the curve's last point, so move the two together.
        c.fill(circlePath({26, 8}, 6), kPink);
        return c;
    }));
    jobs.push_back(imageJob("accS1_6_3.png", [] { return wing(40, 62, rgb(255, 200, 120), 0); }));
}

}  // namespace

void addDecorationJobs(std::vector<Job>& jobs) {
    // Brushes.
    jobs.push_back(imageJob("circle20.png", [] { return softDisc(20, 0.55f); }));
    jobs.push_back(imageJob("circle32.png", [] { return softDisc(32, 0.6f); }));
    jobs.push_back(imageJob("circle80.png", [] { return softDisc(80, 0.35f); }));
    jobs.push_back(imageJob("circle6.png", [] { return softDisc(6, 0.4f); }));
    jobs.push_back(imageJob("crayon32.png", crayonStamp));
    // Stamp and swatch share the index k, so the swatch shows the very palette colour that its
    // stamp paints.
    for (int k = 0; k < kTwinkleColours; ++k) {
        jobs.push_back(imageJob(fmt("circle_tw%d.png", k), [k] { return twinkleStamp(k); }));
        jobs.push_back(imageJob(fmt("menu2_%d.png", k), [k] { return twinkleSwatch(k); }));
    }
    // k is both the number in the file name and the palette index, so reordering the palette
    // changes which colour each menu1 file holds.
    for (int k = 0; k < kCrayonColours; ++k)
        jobs.push_back(imageJob(fmt("menu1_%d.png", k), [k] { return crayonSwatch(k); }));
    // Stickers: the menu icon (72 × 90) and the placed image.
    for (int k = 0; k < kAccessories; ++k) {
        jobs.push_back(imageJob(fmt("acc%d.png", k), [k] { return sticker(k, 72, 90); }));
        jobs.push_back(imageJob(fmt("acc%d_1.png", k), [k] { return sticker(k, 112, 112); }));
    }
    // Each picture's accessory comes in the same two sizes as the shared stickers: accS is the 72
    // × 90 form and accSS the 112 × 112 one. Both look up the same row, so they cannot differ in
    // motif or colour.
    for (int t = 0; t < kThemes; ++t)
        for (int p = 0; p < kPicturesPerTheme; ++p) {
            jobs.push_back(imageJob(fmt("accS%d_%d.png", t, p), [t, p] {
                const OwnAccessory o = ownAccessory(t, p);
                return motifImage(72, 90, o.motif, o.a, o.b);
            }));
            jobs.push_back(imageJob(fmt("accSS%d_%d.png", t, p), [t, p] {
                const OwnAccessory o = ownAccessory(t, p);
                return motifImage(112, 112, o.motif, o.a, o.b);
            }));
        }
    // bubble has colours and motifs for three numbers, so kBubbles may not exceed 3 without
    // extending it.
    for (int k = 0; k < kBubbles; ++k)
        jobs.push_back(imageJob(fmt("bubble%d.png", k), [k] { return bubble(k); }));
    jobs.push_back(
        imageJob("popAcc.png", [] { return burst(130, rgb(255, 240, 150), 1.0f, 0.95f); }));
    addAnimationParts(jobs);
    addSpriteSheetJobs(jobs);
}

}  // namespace assetgen
