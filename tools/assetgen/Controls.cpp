// Jobs for the controls: buttons, bars, menus, frames, arrows and how-to pages. Every
// image with an "_en" form carries Korean text in its plain form and English in the "_en" form.
// Sizes follow where each image stands on the 720 × 1280 screen.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "Figure.h"
#include "Jobs.h"
#include "Texts.h"
#include "Widgets.h"

namespace assetgen {

namespace {

using namespace palette;

// Draws the images for buttons, bars, frames and how-to pages in code and queues each one under
// its file name. Each drawing function starts a new Canvas, builds polygons in pixel coordinates
// with y growing downwards, paints them from back to front and returns the canvas by value. They
// share no state, so what decides a picture is the order of calls inside its function: later paint
// covers earlier paint. addControlJobs at the end ties these functions to names and picks sizes,
// colours and variants through lambdas. Several functions take a plain number that selects a
// picture, and the loops there keep it in range.
constexpr int W = kDesignW, H = kDesignH;
// Builds a numbered file name; "box%d.png" with 2 gives "box2.png". The pattern must hold a single
// int conversion. snprintf cuts the result at 63 characters plus the terminator, so a longer name
// would be shortened without any sign.
std::string fmt1(const char* pattern, int a) {
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, a);
    return buf;
}

// --- shell

// --- main menu

Canvas galleryButton(bool en, bool glowOnly) {
    // The radius 42 is half the height 84, which turns the short sides into full half circles. The
    // shape ends at y = 90 of 104, and the rest is room for the shadow.
    Canvas c(230, 104);
    const Polygon shape = roundRectPath(6, 6, 218, 84, 42);
    // The glow variant reuses the same outline but leaves out shadow, gloss and icon. It is a flat
    // pale pill with white lettering, and it returns before any of the normal painting.
    if (glowOnly) {
        c.fill(shape, rgb(255, 250, 200));
        TextStyle st = titleStyle(36, {0, 0, 0, 0});
        st.fill = kWhite;
        drawText(c, galleryWord().in(en), {130, 47}, st, 150);
        return c;
    }
    dropShadow(c, shape, 5);
    glossy(c, shape, kMint, 5);
    // A little picture frame icon.
    c.fill(roundRectPath(22, 24, 52, 44, 6), kWhite);
    // The mountain line and the sun go on after the white card, inside its bounds of 22 to 74
    // across and 24 to 68 down, so a white margin is left as the picture's frame.
    c.fill(Polygon{{28, 62}, {44, 40}, {58, 56}, {66, 48}, {70, 62}}, kSky);
    c.fill(circlePath({60, 34}, 5), kSun);
    drawText(c, galleryWord().in(en), {146, 47}, titleStyle(36, darker(kMint, 0.4f)), 130);
    return c;
}

Canvas languageButton(bool en) {
    Canvas c(176, 76);
    const Polygon shape = roundRectPath(4, 4, 168, 62, 31);
    dropShadow(c, shape, 4);
    glossy(c, shape, kSky, 4);
    c.stroke(circlePath({36, 35}, 18), true, 4, kWhite);
    c.stroke(ellipsePath({36, 35}, 8, 18), true, 3, kWhite);
    c.stroke(Polygon{{18, 35}, {54, 35}}, false, 3, kWhite);
    // The label fills the pill right of the globe (which ends at x 56) with a gap on each side,
    // and centres on the pill's middle, 35: English by its capitals, so that the g's tail
    // hangs below the line as it does in print.
    const TextStyle label = titleStyle(28, darker(kSky, 0.4f));
    if (en)
        drawText(c, "English", {113, 35 + inkBelowBaseline("English", label, 92) / 2}, label, 92);
    else
        drawText(c, "한국어", {108, 35}, label, 110);
    return c;
}

// --- picture list

Canvas pictureArea() {
    Canvas c(560, 760, {1, 1, 1, 1});
    return c;
}

// The centre is halved in floating point, so an odd width or height still centres the word mark on
// a half pixel instead of being rounded down.
Canvas smallLogo(int w, int h, float size) {
    Canvas c(w, h);
    wordMark(c, {w / 2.0f, h / 2.0f}, size);
    return c;
}

// Paints a border of the given width with a transparent opening of (w - 2 × width) by (h - 2 ×
// width). Both must stay positive, so width has to be less than half of the shorter side.
Canvas frameRing(int w, int h, float width, Color col, float radius) {
    Canvas c(w, h);
    Shape ring;
    ring.polygons.push_back(roundRectPath(0, 0, float(w), float(h), radius));
    // The inner corner radius is the outer one less the border width, which keeps the band equally
    // thick round the bends: 22 with a width of 10 gives 12. The floor of 4 stops a thick border
    // from producing a zero or negative radius.
    Polygon inner =
        roundRectPath(width, width, w - 2 * width, h - 2 * width, std::max(4.0f, radius - width));
    // The inner path is added back to front so that it winds against the outer one. The two
    // windings cancel in the middle and the fill leaves the opening empty; with both running the
    // same way it could be filled solid.
    ring.polygons.push_back(Polygon(inner.rbegin(), inner.rend()));
    c.fill(ring, col);
    // The line is 3 wide and its path sits 1.5 in from the edge, so it covers pixels 0 to 3 and
    // nothing is cut off by the canvas.
    c.stroke(roundRectPath(1.5f, 1.5f, w - 3.0f, h - 3.0f, radius), true, 3, darker(col, 0.2f));
    return c;
}

// The angle is in degrees: 0 points right and 180 points left. Only the glyph turns; the pill, its
// gloss and its shadow stay as they are, so both arrows are lit from the same side.
Canvas chunkyArrow(float angle) {
    Canvas c(84, 124);
    const Polygon shape = roundRectPath(6, 6, 72, 106, 30);
    dropShadow(c, shape, 5);
    glossy(c, shape, kPink, 5);
    arrowGlyph(c, {42, 58}, 26, angle);
    return c;
}

// The direction changes only the arrow's angle, and the enabled flag changes only colours and
// shadow strength. All four images therefore share one outline and can replace each other without
// a visible jump.
Canvas pagePill(bool next, bool enabled) {
    Canvas c(112, 86);
    const Polygon shape = roundRectPath(4, 4, 104, 72, 36);
    const Color base = enabled ? kViolet : rgb(200, 195, 210);
    dropShadow(c, shape, 4, enabled ? 0.25f : 0.1f);
    glossy(c, shape, base, 4);
    arrowGlyph(c, {56, 40}, 22, next ? 0.0f : 180.0f, enabled ? kWhite : rgb(240, 240, 245));
    return c;
}

Canvas chevron(bool up) {
    Canvas c(72, 46);
    // With y growing downwards, an upward chevron has its ends at 34 and its point at 12; the
    // other direction swaps the two. The stroke is 10 wide, so 12 leaves 7 pixels clear of the
    // edge.
    const float y0 = up ? 34 : 12, y1 = up ? 12 : 34;
    c.stroke(Polygon{{12, y0}, {36, y1}, {60, y0}}, false, 10, kWhite);
    return c;
}

// --- line tracing

// The lamp hangs from the top edge, its cord long enough to come out under the curtain. The
// image is tight around what is drawn, so its box (the button's touch area) is the lamp a child
// sees; when on, the glow lights the bulb and the shade's rim from inside their outlines.
Canvas lamp(bool on) {
    // The outlines decide this size. The bulb reaches 146 + 24 = 170, and half of its 4 wide line
    // brings it to 172. The shade spans 3 to 121, and half of its 5 wide line brings it to 0.5 and
    // 123.5. Enlarging either part needs a larger canvas.
    Canvas c(124, 172);
    const Polygon shade = {{32, 70}, {92, 70}, {121, 128}, {3, 128}};
    const Polygon bulb = circlePath({62, 146}, 24);
    // The cord is drawn first and runs to y = 72, just past the shade's top at 70, so the shade
    // covers its end and no gap shows.
    c.stroke(Polygon{{62, 0}, {62, 72}}, false, 6, kInk);
    c.fill(bulb, on ? rgb(255, 240, 120) : rgb(200, 200, 205));
    c.fill(shade, on ? kSun : rgb(170, 160, 180));
    for (const Polygon* lit : {&bulb, &shade}) {
        if (!on) continue;
        // Each lit part gets its own temporary canvas, because the mask cuts away everything
        // outside that one outline. Drawing the light straight onto the lamp would let it spill
        // over the transparent background.
        Canvas glow(c.width(), c.height());
        // The light is strongest near the lower rim of the shade, with alpha 0.9 at the centre,
        // 0.45 halfway out and 0 at 46 pixels.
        glow.radial({62, 136}, 46, rgb(255, 252, 215), [](float t) { return 0.9f * (1 - t); });
        glow.keepOnly(fillMask(shapeOf(*lit), c.width(), c.height()));
        c.draw(glow, 0, 0);
    }
    // The ink lines come after the glow so that the light does not wash them out.
    c.stroke(bulb, true, 4, kInk);
    c.stroke(shade, true, 5, kInk);
    c.fill(roundRectPath(52, 62, 20, 16, 4), kInk);
    return c;
}

Canvas shelfBar() {
    Canvas c(W, 150);
    // The plank starts 20 pixels left of the canvas, ends 20 right of it and runs past the bottom,
    // so the side and bottom edges of its outline fall outside the image and it seems to go on
    // beyond the screen.
    c.fill(roundRectPath(-20, 40, W + 40, 140, 30), rgb(250, 200, 150));
    c.stroke(roundRectPath(-20, 40, W + 40, 140, 30), true, 6, rgb(200, 140, 90));
    // 24 tufts of 32 pixels cover 768, more than the 720 needed, so the row has no gap at the
    // right. They are painted after the plank's outline and stand in front of it.
    for (int k = 0; k < 24; ++k)
        c.fill(Polygon{{k * 32.0f, 48}, {k * 32.0f + 16, 18}, {k * 32.0f + 32, 48}},
               rgb(120, 200, 110));
    return c;
}

// The reward box: 186 × 170. Closed, open back, open front.
Canvas giftBox(int kind) {
    Canvas c(186, 170);
    const Color box = kPink, ribbon = kSun;
    if (kind == 0) {
        c.fill(roundRectPath(14, 62, 158, 104, 10), box);
        c.fill(roundRectPath(8, 40, 170, 34, 8), lighter(box, 0.15f));
        c.fill(roundRectPath(80, 40, 26, 126, 4), ribbon);
        c.fill(Polygon{{93, 40}, {50, 6}, {52, 40}}, ribbon);
        c.fill(Polygon{{93, 40}, {136, 6}, {134, 40}}, ribbon);
        c.stroke(roundRectPath(14, 62, 158, 104, 10), true, 5, kInk);
        c.stroke(roundRectPath(8, 40, 170, 34, 8), true, 5, kInk);
    } else if (kind == 1) {
        c.fill(roundRectPath(14, 62, 158, 104, 10), darker(box, 0.1f));
        c.fill(ellipsePath({93, 66}, 79, 14), rgb(120, 40, 80));
        c.stroke(roundRectPath(14, 62, 158, 104, 10), true, 5, kInk);
    } else {
        c.fill(roundRectPath(14, 92, 158, 74, 10), box);
        c.fill(roundRectPath(80, 92, 26, 74, 4), ribbon);
        c.stroke(roundRectPath(14, 92, 158, 74, 10), true, 5, kInk);
        // The lid leans open from the box's back left corner, ribbon and bow on it, wholly
        // inside the image (its box reaches x 13 … 173, y 3 … 95 with the line).
        auto onLid = [](const Polygon& p) { return transformed(p, {93, 50}, 1.0f, -22); };
        const Polygon lid = onLid(roundRectPath(-80, -16, 160, 32, 8));
        c.fill(lid, lighter(box, 0.15f));
        c.fill(onLid(roundRectPath(-12, -16, 24, 32, 4)), ribbon);
        c.fill(onLid(Polygon{{0, -16}, {-26, -36}, {-24, -16}}), ribbon);
        c.fill(onLid(Polygon{{0, -16}, {26, -36}, {24, -16}}), ribbon);
        c.stroke(lid, true, 5, kInk);
    }
    return c;
}

Canvas curtainValance() {
    Canvas c(W, 120);
    // The path starts along the top edge from left to right, so the zigzag below has to be added
    // from right to left. Otherwise the outline would cross itself.
    Polygon p = {{0, 0}, {float(W), 0}};
    // Each step adds a notch at y = 78 and a point 40 pixels further left at y = 108. With a width
    // of 720, k = 0 gives x = 720 and k = 9 gives x = 0, which makes nine points 80 apart.
    for (int k = 0; k <= 9; ++k) {
        const float x = W - k * 80.0f;
        p.push_back({x, 78});
        p.push_back({x - 40, 108});
    }
    // The last step, at x = 0, also added a point at x = -40, outside the canvas. Removing it lets
    // the path close straight up the left edge.
    p.pop_back();
    c.fill(p, rgb(230, 80, 120));
    c.stroke(p, true, 5, rgb(160, 40, 80));
    // The dots sit at 40, 120 and so on up to 680, the same x as the nine points of the zigzag, so
    // a change of spacing must be made in both loops.
    for (int k = 0; k < 9; ++k) c.fill(circlePath({40 + k * 80.0f, 88}, 8), kSun);
    // The darker band is painted last and hides the outline along the top edge.
    c.fill(roundRectPath(0, 0, W, 26, 6), rgb(200, 60, 100));
    return c;
}

Canvas howToMark() {
    Canvas c(66, 66);
    glossy(c, circlePath({33, 33}, 28), kSun, 4);
    letterGlyph(c, {33, 33}, 18, "?");
    return c;
}

Canvas highlightRing(int size) {
    Canvas c(size, size);
    // The alpha climbs from 0 at the centre to 0.6 at 70% of the radius, jumps to 1 there and then
    // falls to 0 at the rim. For example t = 0.35 gives 0.3 and t = 0.85 gives 0.5. The jump is
    // what makes a ring rather than a soft disc.
    c.radial({size / 2.0f, size / 2.0f}, size / 2.0f, rgb(255, 250, 170),
             [](float t) { return t > 0.7f ? 1.0f - (t - 0.7f) / 0.3f : t / 0.7f * 0.6f; });
    return c;
}

Canvas riseGlow() {
    Canvas c(136, 160);
    // Two falloffs are multiplied: a parabola across, which is 1 in the middle and 0 at both
    // sides, and a straight ramp from 0 at the top to 1 at the bottom. At the middle column the
    // alpha is 0.375 at half height and 0.75 at the bottom. The constants 68 and 160 are half the
    // width and the full height of this canvas.
    c.fillAll([](float x, float y) {
        const float dx = std::abs(x - 68) / 68;
        const float a = (1 - dx * dx) * (y / 160.0f);
        return Color{1, 0.97f, 0.75f, 0.75f * a};
    });
    return c;
}

Canvas sparkle(int size, bool fivePoint) {
    Canvas c(size, size);
    const Pt m{size / 2.0f, size / 2.0f};
    // The soft halo goes down first, and its radius is half the canvas, so it fades to nothing
    // exactly at the nearest edges.
    c.radial(m, size / 2.0f, rgb(255, 250, 200), [](float t) { return 0.5f * (1 - t); });
    if (fivePoint) {
        c.fill(starPath(m, size * 0.46f, size * 0.2f, 5), rgb(255, 215, 60));
        c.stroke(starPath(m, size * 0.46f, size * 0.2f, 5), true, 2, kWhite);
    } else {
        // The inner radius is a quarter of the outer one, 3.36 against 13.44 at size 28, which
        // gives thin rays that still read as a twinkle when small.
        c.fill(starPath(m, size * 0.48f, size * 0.12f, 4, 0), rgb(255, 245, 150));
    }
    return c;
}

// The lamp's page (0) stands right under the "?" button's corner: its card starts 24 rows lower
// in the same 470 × 150 image, so the two never overlap on either profile.
Canvas howToLinePage(int i, bool en) {
    if (i != 0) return textPanel(470, 150, sketchHowTo(i).in(en), 28, kSky);
    Canvas c(470, 150);
    // The shorter card of 126 plus the offset of 24 comes to 150, so it ends at the same bottom
    // edge as the other pages. The top 24 rows stay transparent.
    c.draw(textPanel(470, 126, sketchHowTo(i).in(en), 28, kSky), 0, 24);
    return c;
}

// --- colouring

// The step bar stands 25 points lower on the small profile (at its 0.667 scale, 37.5 units of
// the image), in front of the lowered second-level panel. So its round buttons keep 48 units
// below them (7 points there), and the bar rises 172 units (90 points there), above the lowered
// panel's top edge (87 points) on both profiles.
Canvas stepBar() {
    Canvas c(W, 182);
    const Polygon bar = roundRectPath(-20, 10, W + 40, 212, 40);
    dropShadow(c, bar, -4);
    glossy(c, bar, rgb(255, 180, 210), 6);
    const std::array<float, 6> xs = {60, 163, 269, 402, 549, 665};
    const Pt base{0, 92};
    // 0 magic brush, 1 crayon, 2 glitter, 3 sticker, 4 speech bubble, 5 eraser.
    for (size_t i = 0; i < xs.size(); ++i) {
        const Pt p{xs[i], base.y};
        c.fill(circlePath(p, 42), {1, 1, 1, 0.55f});
        switch (i) {
            case 0:
                c.stroke(Polygon{{p.x - 22, p.y + 24}, {p.x + 14, p.y - 12}}, false, 10,
                         rgb(170, 110, 60));
                c.fill(starPath({p.x + 16, p.y - 16}, 20, 9, 5), kSun);
                break;
            case 1: {
                const Polygon body = transformed(roundRectPath(-11, -26, 22, 48, 5), p, 1.0f, 35);
                c.fill(body, kCoral);
                c.fill(transformed(Polygon{{-11, -26}, {11, -26}, {0, -44}}, p, 1.0f, 35),
                       darker(kCoral, 0.25f));
                c.stroke(body, true, 3, kInk);
                break;
            }
            case 2:
                c.fill(starPath({p.x - 10, p.y + 6}, 20, 8, 5), kSky);
                c.fill(starPath({p.x + 16, p.y - 16}, 12, 5, 5), kPink);
                c.fill(starPath({p.x + 14, p.y + 18}, 9, 4, 5), kSun);
                break;
            case 3:
                c.fill(Polygon{p, {p.x - 30, p.y - 20}, {p.x - 30, p.y + 20}}, kViolet);
                c.fill(Polygon{p, {p.x + 30, p.y - 20}, {p.x + 30, p.y + 20}}, kViolet);
                c.fill(circlePath(p, 10), kPink);
                break;
            case 4:
                c.fill(ellipsePath({p.x, p.y - 4}, 32, 22), kWhite);
                c.fill(Polygon{{p.x - 14, p.y + 12}, {p.x - 22, p.y + 30}, {p.x + 2, p.y + 14}},
                       kWhite);
                c.stroke(ellipsePath({p.x, p.y - 4}, 32, 22), true, 3, kInk);
                c.fill(heartPath({p.x, p.y - 4}, 22), kPink);
                break;
            case 5: {
                const Polygon e = transformed(roundRectPath(-26, -14, 52, 28, 6), p, 1.0f, -25);
                c.fill(e, rgb(255, 170, 190));
                c.fill(transformed(roundRectPath(6, -14, 20, 28, 4), p, 1.0f, -25),
                       rgb(120, 170, 240));
                c.stroke(e, true, 3, kInk);
                break;
            }
        }
    }
    return c;
}

Canvas subMenuPanel() {
    Canvas c(W, 180);
    const Polygon p = roundRectPath(6, 8, W - 12, 200, 36);
    c.fill(p, {1, 1, 1, 0.92f});
    c.stroke(p, true, 6, rgb(255, 180, 210));
    return c;
}

Canvas itemMarker() {
    Canvas c(130, 96);
    // The square keeps the middle bright for longer than a straight fade: halfway out the alpha is
    // still 0.75 rather than 0.5.
    c.radial({65, 48}, 60, rgb(255, 250, 190), [](float t) { return 1 - t * t; });
    return c;
}

Canvas revealBrushIcon(int i) {
    Canvas c(120, 130);
    const Polygon card = roundRectPath(8, 8, 104, 114, 24);
    // The index selects from three colours without a check, so it must be 0, 1 or 2. The first two
    // are brushes and 2 is the jar with sprinkles.
    c.fill(card, lighter(std::array<Color, 3>{kSky, kMint, kPink}[size_t(i)], 0.55f));
    c.stroke(card, true, 4, kWhite);
    const Pt tip{60, 86};
    if (i < 2) {
        // The handle is painted before the bristles so that they cover its lower end.
        c.stroke(Polygon{{92, 24}, {66, 72}}, false, 12, rgb(180, 120, 70));
        const Polygon bristles = transformed(ellipsePath({0, 0}, 13, 24), tip, 1.0f, 28);
        c.fill(bristles, i == 0 ? kSky : kMint);
        c.stroke(bristles, true, 3, kInk);
        // The dots climb from (24, 104) in steps of 8 right and 3 up. For icon 1 they are smaller
        // and the odd ones move 4 further right, so dot 1 lies at x = 36 instead of 32 and the
        // trail looks less regular.
        for (int k = 0; k < 5; ++k)
            c.fill(
                circlePath({24 + k * 8.0f + (i ? (k % 2) * 4.0f : 0), 104 - k * 3.0f}, i ? 4 : 6),
                std::array<Color, 5>{kPink, kSun, kMint, kSky, kViolet}[size_t(k)]);
    } else {
        c.fill(ellipsePath({60, 74}, 40, 30), kWhite);
        c.stroke(ellipsePath({60, 74}, 40, 30), true, 4, kInk);
        c.fill(roundRectPath(48, 34, 24, 18, 6), kPink);
        // The seed is fixed, so the sprinkles do not change from one run to the next. An extra
        // draw inside the loop would move the dots that follow it.
        Rng rng(51);
        for (int k = 0; k < 14; ++k)
            c.fill(circlePath({rng.range(20, 100), rng.range(14, 44)}, rng.range(2, 5)),
                   std::array<Color, 3>{kPink, kSun, kSky}[size_t(k % 3)]);
    }
    return c;
}

Canvas focusMark() {
    Canvas c(92, 112);
    Shape ring;
    ring.polygons.push_back(roundRectPath(4, 4, 84, 104, 22));
    Polygon inner = roundRectPath(11, 11, 70, 90, 16);
    // Reversed for the same reason as in frameRing: the opposite winding keeps the middle open,
    // leaving a band 7 pixels wide.
    ring.polygons.push_back(Polygon(inner.rbegin(), inner.rend()));
    c.fill(ring, kSun);
    // The star is centred near the top right corner with a radius of 14, so it just reaches x = 92
    // and y = 0, the edges of the canvas.
    c.fill(starPath({78, 14}, 14, 6, 5), kPink);
    return c;
}

Canvas eraserTrack() {
    Canvas c(44, 840);
    const Polygon p = roundRectPath(6, 6, 32, 828, 16);
    c.fill(p, {1, 1, 1, 0.8f});
    c.stroke(p, true, 4, rgb(200, 180, 220));
    // The groove is centred on x = 22, the middle of the canvas, and stops 24 pixels short of the
    // rail at both ends.
    c.fill(roundRectPath(18, 30, 8, 780, 4), rgb(220, 205, 235));
    return c;
}

Canvas eraserKnob() {
    Canvas c(66, 66);
    const Polygon p = roundRectPath(6, 10, 54, 44, 12);
    dropShadow(c, p, 4);
    glossy(c, p, rgb(255, 150, 180), 4);
    // The blue part ends at x = 60, flush with the knob. It is painted over the gloss and its
    // border, so the white outline is drawn once more afterwards.
    c.fill(roundRectPath(38, 10, 22, 44, 10), rgb(120, 170, 240));
    c.stroke(p, true, 4, kWhite);
    return c;
}

// The side eraser's band is stamped from x = 0 at the round-button scale (0.6 on the small
// profile), so it is as wide as the widest screen over the smallest scale: 480 / 0.6 = 800.
constexpr int kEraserBandW = 800;

Canvas eraserBand() {
    Canvas c(kEraserBandW, 44);
    c.fillAll([](float, float y) {
        const float d = std::abs(y - 22) / 22;
        return Color{1, 1, 1, d < 0.6f ? 1.0f : 1 - (d - 0.6f) / 0.4f};
    });
    return c;
}

Canvas handPointer() {
    // A white glove pointing down and left; the fingertip is at the lower left, where the
    // hand's anchor (0.1, 0.1) lies. Every part is inked first and filled after, so the outline
    // runs round the hand as a whole.
    Canvas c(100, 124);
    const Polygon palm = roundRectPath(36, 24, 56, 62, 24);
    const Polygon cuff = roundRectPath(40, 6, 52, 20, 8);
    struct Capsule {
        Pt a, b;
        float w;
    };
    const Capsule finger{{48, 76}, {13, 110}, 20}, thumb{{86, 58}, {74, 88}, 18};
    const std::array<Pt, 2> knuckles = {Pt{38, 58}, Pt{40, 76}};
    // The ink is 9 wider than the white that follows, which leaves 4.5 pixels of outline on each
    // side. The palm's 9 wide stroke and the knuckle radii of 15 and 10.5 give the same 4.5, so
    // these numbers have to change together.
    for (const Capsule& k : {finger, thumb}) c.stroke(Polygon{k.a, k.b}, false, k.w + 9, kInk);
    c.fill(palm, kInk);
    c.stroke(palm, true, 9, kInk);
    for (Pt k : knuckles) c.fill(circlePath(k, 15), kInk);
    // No white may be painted before all the ink under it is down. A part inked later would draw
    // its outline across a finished neighbour and split the hand into pieces.
    c.fill(palm, kWhite);
    for (Pt k : knuckles) c.fill(circlePath(k, 10.5f), kWhite);
    for (const Capsule& k : {finger, thumb}) c.stroke(Polygon{k.a, k.b}, false, k.w, kWhite);
    c.stroke(Polygon{{60, 50}, {72, 50}}, false, 3, rgb(200, 190, 210));
    // The cuff has its own outline and comes last, covering the top of the palm where the two
    // overlap.
    c.fill(cuff, kSky);
    c.stroke(cuff, true, 4, kInk);
    return c;
}

// The sticker page's lower part is the stage of its demonstration: a sticker is picked up at
// (50, 135) from the page's lower left and dragged off to pop at (330, 135). A dotted track with
// an arrowhead shows the way it goes, under the moving sticker and hand.
Canvas stickerHowToPage(bool en) {
    Canvas c = textPanel(400, 260, colourHowTo(5).in(en), 26, kViolet, 14, 78);
    const float row = 260 - 135;
    const Color track = lighter(kViolet, 0.5f);
    for (float x = 84; x < 292; x += 22)
        c.stroke(Polygon{{x, row}, {x + 10, row}}, false, 7, track);
    c.fill(Polygon{{292, row - 14}, {316, row}, {292, row + 14}}, track);
    c.stroke(circlePath({330, row}, 30), true, 4, track);
    return c;
}

Canvas colourHowToPage(int i, bool en) {
    if (i == 5) return stickerHowToPage(en);
    if (i == 6) return textPanel(340, 260, colourHowTo(i).in(en), 24, kViolet, 14, 78);
    const int w = i == 7 ? 280 : 300;
    return textPanel(w, 130, colourHowTo(i).in(en), 25, kViolet);
}

// --- gallery

Canvas thumbCard(int w, int h) {
    Canvas c(w, h);
    // The card keeps 4 pixels free at the top and sides but 8 below, where the shadow falls. A 290
    // × 470 image therefore holds a card of 282 × 458.
    const Polygon card = roundRectPath(4, 4, w - 8.0f, h - 12.0f, 18);
    dropShadow(c, card, 6);
    c.fill(card, kCream);
    c.stroke(card, true, 4, rgb(255, 200, 220));
    return c;
}

Canvas solid(int w, int h, Color c) {
    return Canvas(w, h, c);
}

}  // namespace

void addControlJobs(std::vector<Job>& jobs) {
    // Shell.
    jobs.push_back(imageJob(
        "recWhite.png",
        [] {
            return solid(W, H, {1, 1, 1, 1});
        },
        true));
    jobs.push_back(imageJob(
        "recBlack.png",
        [] {
            return solid(W, H, {0, 0, 0, 1});
        },
        true));
    jobs.push_back(imageJob(
        "redRectangle.png", [] { return solid(W, W, rgb(255, 0, 0)); }, true));
    // Main menu.
    localisedImageJobs(jobs, "ruvibtn3", [](bool en) { return galleryButton(en, false); });
    localisedImageJobs(jobs, "titlebtnG_sell", [](bool en) { return galleryButton(en, true); });
    localisedImageJobs(jobs, "languagebtn1", languageButton);
    jobs.push_back(imageJob("btnInfo.png", [] {
        return roundButton(116, kSky, [](Canvas& c, Pt p, float r) { letterGlyph(c, p, r, "i"); });
    }));
    // Round buttons shared by several screens.
    jobs.push_back(imageJob("btnBack.png", [] {
        return roundButton(116, kCoral, [](Canvas& c, Pt p, float r) { arrowGlyph(c, p, r, 180); });
    }));
    jobs.push_back(imageJob("btnHome.png", [] { return roundButton(116, kCoral, houseGlyph); }));
    jobs.push_back(imageJob("btnHowTo.png", [] {
        return roundButton(116, kSun, [](Canvas& c, Pt p, float r) { letterGlyph(c, p, r, "?"); });
    }));
    jobs.push_back(imageJob("btnCamera.png", [] { return roundButton(116, kMint, cameraGlyph); }));
    jobs.push_back(imageJob("btnPlay.png", [] { return roundButton(116, kViolet, playGlyph); }));
    jobs.push_back(imageJob("btnDelete.png", [] { return roundButton(116, kCoral, trashGlyph); }));
    jobs.push_back(imageJob("btnDone.png", [] { return roundButton(116, kMint, checkGlyph); }));
    jobs.push_back(imageJob("btnMusicStop.png", [] {
        return roundButton(116, kPink, [](Canvas& c, Pt p, float r) { noteGlyph(c, p, r); });
    }));
    jobs.push_back(imageJob("btnMusicPlay.png", [] {
        return roundButton(116, rgb(190, 180, 200), [](Canvas& c, Pt p, float r) {
            noteGlyph(c, p, r);
            c.stroke(Polygon{{p.x - r, p.y + r}, {p.x + r, p.y - r}}, false, 0.22f * r, kCoral);
        });
    }));
    jobs.push_back(imageJob("btnHow_1.png", [] { return highlightRing(116); }));
    // Picture list.
    jobs.push_back(imageJob("whiteBg.png", pictureArea, true));
    jobs.push_back(imageJob("ruviBI.png", [] { return smallLogo(180, 86, 52); }));
    jobs.push_back(imageJob("emptyFrame1.png",
                            [] { return frameRing(304, 374, 10, rgb(255, 190, 215), 22); }));
    jobs.push_back(imageJob("arrow2Left.png", [] { return chunkyArrow(180); }));
    jobs.push_back(imageJob("arrow2Right.png", [] { return chunkyArrow(0); }));
    jobs.push_back(imageJob("btnPrev.png", [] { return pagePill(false, true); }));
    jobs.push_back(imageJob("btnPrev_1.png", [] { return pagePill(false, false); }));
    jobs.push_back(imageJob("btnNext.png", [] { return pagePill(true, true); }));
    jobs.push_back(imageJob("btnNext_1.png", [] { return pagePill(true, false); }));
    jobs.push_back(imageJob("arrow3Up.png", [] { return chevron(true); }));
    jobs.push_back(imageJob("arrow3Down.png", [] { return chevron(false); }));
    // Line tracing.
    jobs.push_back(imageJob("btnLight_on.png", [] { return lamp(true); }));
    jobs.push_back(imageJob("btnLight_off.png", [] { return lamp(false); }));
    jobs.push_back(imageJob("boxBar.png", shelfBar));
    for (int k = 0; k < 3; ++k)
        jobs.push_back(imageJob(fmt1("box%d.png", k), [k] { return giftBox(k); }));
    jobs.push_back(imageJob("curtain1.png", curtainValance));
    jobs.push_back(imageJob("howToMark.png", howToMark));
    jobs.push_back(imageJob("menu_sel_1.png", riseGlow));
    jobs.push_back(imageJob("star1.png", [] { return sparkle(28, false); }));
    jobs.push_back(imageJob("star2.png", [] { return sparkle(40, true); }));
    for (int i = 0; i < 3; ++i)
        localisedImageJobs(jobs, fmt1("howToLine%d", i),
                           [i](bool en) { return howToLinePage(i, en); });
    // Colouring.
    jobs.push_back(imageJob("depth1Menu.png", stepBar));
    jobs.push_back(imageJob("depth2Bg.png", subMenuPanel));
    jobs.push_back(imageJob("menu_sel.png", itemMarker));
    for (int i = 0; i < 3; ++i)
        jobs.push_back(imageJob(fmt1("menu0_%d.png", i), [i] { return revealBrushIcon(i); }));
    jobs.push_back(imageJob("aniFocus.png", focusMark));
    jobs.push_back(imageJob("sideEraserBar.png", eraserTrack));
    jobs.push_back(imageJob("sideEraserBtn.png", eraserKnob));
    jobs.push_back(imageJob("eraserBar.png", eraserBand));
    jobs.push_back(imageJob("hand.png", handPointer));
    for (int i = 0; i < 10; ++i)
        localisedImageJobs(jobs, fmt1("howToColor%d", i),
                           [i](bool en) { return colourHowToPage(i, en); });
    // Gallery.
    // Gallery thumbnails: the saved screen at scale 0.34 (245 × 435 on the large profile, 163 × 272
    // on the small one) fits the frame's opening exactly.
    jobs.push_back(imageJob("emptyThumb.png", [] { return thumbCard(290, 470); }));
    // Just round its frame on the small profile, so that two rows of cards, tilted in delete
    // mode too, fit between the top buttons and the page arrows.
    jobs.push_back(imageJob("emptyThumb_1.png", [] { return thumbCard(189, 306); }));
    jobs.push_back(
        imageJob("emptyFrame.png", [] { return frameRing(263, 453, 9, rgb(255, 214, 80), 16); }));
    jobs.push_back(
        imageJob("emptyFrame_1.png", [] { return frameRing(175, 284, 6, rgb(255, 214, 80), 11); }));
}

}  // namespace assetgen
