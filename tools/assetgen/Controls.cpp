// Jobs for the screens and controls: backdrops, buttons, bars, panels, frames and arrows. Every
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

constexpr int W = kDesignW, H = kDesignH;
float yd(float yUp) {
    return float(H) - yUp;
}  // screen y (up) to image y (down)

std::string fmt1(const char* pattern, int a) {
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, a);
    return buf;
}

TextStyle titleStyle(float size, Color outline) {
    TextStyle st;
    st.size = size;
    st.fill = kWhite;
    st.outline = outline;
    st.outlineWidth = std::max(3, int(size / 11));
    return st;
}

void pastelBackdrop(Canvas& c, Color top, Color bottom, uint64_t seed, int dots = 40) {
    c.fillAll([&](float, float y) { return mix(top, bottom, y / float(c.height())); });
    Rng rng(seed);
    for (int k = 0; k < dots; ++k) {
        const Pt p{rng.range(0, float(c.width())), rng.range(0, float(c.height()))};
        if (k % 4 == 0)
            c.fill(starPath(p, rng.range(8, 16), rng.range(4, 7), 5), {1, 1, 1, 0.5f});
        else
            c.fill(circlePath(p, rng.range(4, 12)), {1, 1, 1, 0.35f});
    }
}

// The word mark: "Dabble" in bouncing coloured letters.
void wordMark(Canvas& c, Pt centre, float size) {
    const std::string letters = "Dabble";
    const std::array<Color, 6> cols = {kPink, kSun, kMint, kSky, kViolet, kCoral};
    float width = 0;
    std::array<float, 6> w{};
    for (size_t i = 0; i < letters.size(); ++i) {
        w[i] = measureText(std::string(1, letters[i]), size).x * 0.92f;
        width += w[i];
    }
    float x = centre.x - width / 2;
    for (size_t i = 0; i < letters.size(); ++i) {
        TextStyle st = titleStyle(size, kWhite);
        st.fill = cols[i];
        st.outlineWidth = int(size / 9);
        drawText(c, std::string(1, letters[i]),
                 {x + w[i] / 2, centre.y + ((i % 2) ? size * 0.08f : -size * 0.06f)}, st);
        x += w[i];
    }
}

Canvas sceneryCrop(int theme, int picture, int x, int y, int w, int h) {
    Canvas whole = drawScenery(theme, picture);
    whole.draw(renderFigure(buildFigure(theme, picture)).colour, 0, 0);
    return whole.cropped(x, y, w, h);
}

// --- shell

Canvas launchPicture() {
    Canvas c(W, H);
    pastelBackdrop(c, rgb(255, 220, 240), rgb(200, 230, 255), 11, 60);
    wordMark(c, {W / 2.0f, 560}, 150);
    // A fan of crayons under the word mark.
    const std::array<Color, 7> cols = {rgb(240, 0, 0),    rgb(255, 153, 51), rgb(255, 230, 80),
                                       rgb(153, 202, 60), rgb(68, 200, 245), rgb(127, 81, 178),
                                       rgb(255, 102, 153)};
    for (int k = 0; k < 7; ++k) {
        const float a = -60 + k * 20.0f;
        const Polygon body =
            transformed(roundRectPath(-16, -200, 32, 170, 8), {W / 2.0f, 900}, 1.0f, a, {0, 0});
        const Polygon tip = transformed(Polygon{{-16, -200}, {16, -200}, {0, -240}},
                                        {W / 2.0f, 900}, 1.0f, a, {0, 0});
        c.fill(body, cols[size_t(k)]);
        c.fill(tip, darker(cols[size_t(k)], 0.2f));
        c.stroke(body, true, 3, kInk);
    }
    return c;
}

Canvas makerLogo() {
    Canvas c(420, 300);
    c.fill(circlePath({210, 120}, 100), rgb(255, 240, 200));
    c.fill(heartPath({210, 125}, 120), kPink);
    c.stroke(heartPath({210, 125}, 120), true, 6, kWhite);
    TextStyle st = titleStyle(56, kPink);
    drawText(c, "Dabble Studio", {210, 255}, st, 400);
    return c;
}

// --- main menu

Canvas titleBackground(bool en) {
    Canvas c(W, H);
    c.fillAll([](float, float y) { return mix(rgb(120, 200, 255), rgb(255, 225, 240), y / H); });
    // Rainbow arc behind the title.
    const std::array<Color, 6> bands = {rgb(255, 120, 120), rgb(255, 190, 90),  rgb(255, 240, 120),
                                        rgb(140, 220, 140), rgb(120, 190, 250), rgb(190, 150, 250)};
    // The arc stands behind the title; its feet go down behind the hills.
    const Pt arcCentre{W / 2.0f, 900};
    for (size_t k = 0; k < bands.size(); ++k) {
        Shape ring;
        ring.polygons.push_back(circlePath(arcCentre, 560 - k * 24.0f, 240));
        Polygon inner = circlePath(arcCentre, 536 - k * 24.0f, 240);
        ring.polygons.push_back(Polygon(inner.rbegin(), inner.rend()));
        c.paint(fillMask(ring, W, H), {bands[k].r, bands[k].g, bands[k].b, 0.8f});
    }
    Rng rng(21);
    for (const Pt p : {Pt{100, 150}, Pt{610, 120}, Pt{90, 610}, Pt{620, 700}})
        for (int j = 0; j < 4; ++j)
            c.fill(circlePath({p.x + j * 38.0f - 50, p.y + (j % 2) * -16.0f}, 36), kWhite);
    // Hills and flowers at the bottom.
    for (int k = 0; k < 3; ++k) {
        const float y = 880 + k * 120.0f;
        Polygon p = {{0, float(H)}, {0, y}};
        appendCubic(p, {0, y}, {200, y - 100}, {500, y + 90}, {float(W), y - 50});
        p.push_back({float(W), float(H)});
        c.fill(p, mix(rgb(160, 225, 130), rgb(90, 180, 100), k / 2.0f));
    }
    for (int k = 0; k < 30; ++k) {
        const Pt p{rng.range(0, W), rng.range(900, 1270)};
        const Color col = std::array<Color, 4>{kPink, kSun, kWhite, kViolet}[size_t(k % 4)];
        for (int j = 0; j < 5; ++j)
            c.fill(
                circlePath({p.x + std::cos(j * 1.2566f) * 10, p.y + std::sin(j * 1.2566f) * 10}, 8),
                col);
        c.fill(circlePath(p, 6), kSun);
    }
    wordMark(c, {W / 2.0f, 330}, 140);
    TextStyle sub = titleStyle(44, kViolet);
    drawText(c, en ? "Draw, colour and play!" : "그리고, 칠하고, 놀아요!", {W / 2.0f, 470}, sub,
             620);
    return c;
}

// A theme card: 250 × 440, the card in the upper 350 pixels (where the touch area lies), the
// rest transparent so it never covers the gallery button below.
constexpr int kCardW = 250, kCardH = 440;
Polygon cardShape() {
    return roundRectPath(8, 8, kCardW - 16, 342, 30);
}

Canvas themeCard(int theme, bool en) {
    Canvas c(kCardW, kCardH);
    const Polygon card = cardShape();
    dropShadow(c, card, 8, 0.35f);
    const Color base = theme == 0 ? kPink : kViolet;
    glossy(c, card, base, 6);
    // The portrait: the theme's leading character.
    const int pic = 9;
    Canvas portrait = sceneryCrop(theme, pic, 150, 120, 420, 500).scaled(210, 250);
    Canvas framedPortrait(210, 250);
    framedPortrait.draw(portrait, 0, 0);
    framedPortrait.keepOnly(fillMask(shapeOf(roundRectPath(0, 0, 210, 250, 22)), 210, 250));
    c.draw(framedPortrait, 20, 22);
    c.stroke(roundRectPath(20, 22, 210, 250, 22), true, 5, kWhite);
    drawText(c, themeName(theme).in(en), {kCardW / 2.0f, 310}, titleStyle(30, darker(base, 0.35f)),
             215);
    return c;
}

Canvas cardGlow() {
    Canvas c(kCardW, kCardH);
    c.fill(cardShape(), rgb(255, 250, 200));
    return c;
}

Canvas galleryButton(bool en, bool glowOnly) {
    Canvas c(230, 104);
    const Polygon shape = roundRectPath(6, 6, 218, 84, 42);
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
    drawText(c, en ? "English" : "한국어", {108, 35}, titleStyle(28, darker(kSky, 0.4f)), 110);
    return c;
}

Canvas infoScreen(bool en) {
    Canvas c(W, H, {0.2f, 0.1f, 0.3f, 0.55f});
    const Polygon card = roundRectPath(60, 300, 600, 720, 40);
    dropShadow(c, card, 10, 0.4f);
    c.fill(card, kCream);
    c.stroke(card, true, 10, kPink);
    drawText(c, en ? "How to play" : "이렇게 놀아요", {W / 2.0f, 400}, titleStyle(52, kPink), 440);
    TextStyle body;
    body.size = 32;
    body.fill = kInk;
    const std::array<Words, 4> steps = {{
        {"1. 춤추는 친구나 요정 친구를 골라요.", "1. Pick a dancer or a fairy friend."},
        {"2. 손가락으로 문질러 선을 찾아요.", "2. Rub with your finger to find the lines."},
        {"3. 요술 붓과 크레파스로 색칠해요.", "3. Colour with magic brushes and crayons."},
        {"4. 스티커를 붙이고 사진을 찍어요.", "4. Add stickers and take a photo."},
    }};
    float y = 480;
    for (const Words& w : steps) y = wrappedText(c, w.in(en), W / 2.0f, y, 520, body) + 36;
    wordMark(c, {W / 2.0f, 930}, 70);
    // The close button sits over the touch area at (586 … 678, 890 … 982) on the screen.
    const Pt close{632, yd(936)};
    glossy(c, circlePath(close, 42), kCoral, 5);
    c.stroke(Polygon{{close.x - 16, close.y - 16}, {close.x + 16, close.y + 16}}, false, 9, kWhite);
    c.stroke(Polygon{{close.x + 16, close.y - 16}, {close.x - 16, close.y + 16}}, false, 9, kWhite);
    return c;
}

// --- picture list

Canvas pictureListFrame() {
    Canvas c(W, H);
    pastelBackdrop(c, rgb(255, 214, 232), rgb(214, 200, 255), 31, 50);
    // The window the pictures show through: x 80 … 640, y 220 … 980 (image rows).
    const Polygon window = roundRectPath(80, 220, 560, 760, 36);
    c.erase(fillMask(shapeOf(window), W, H));
    c.stroke(window, true, 14, kWhite);
    c.stroke(roundRectPath(72, 212, 576, 776, 42), true, 4, kPink);
    return c;
}

Canvas pictureArea() {
    Canvas c(560, 760, {1, 1, 1, 1});
    return c;
}

Canvas smallLogo(int w, int h, float size) {
    Canvas c(w, h);
    wordMark(c, {w / 2.0f, h / 2.0f}, size);
    return c;
}

Canvas lastPageLogo() {
    Canvas c(500, 300);
    const Polygon card = roundRectPath(10, 10, 480, 270, 40);
    dropShadow(c, card, 6);
    c.fill(card, kCream);
    c.stroke(card, true, 8, kViolet);
    wordMark(c, {250, 130}, 110);
    for (int k = 0; k < 5; ++k)
        c.fill(starPath({70 + k * 90.0f, 235}, 16, 7, 5),
               std::array<Color, 5>{kPink, kSun, kMint, kSky, kViolet}[size_t(k)]);
    return c;
}

Canvas drawerBackground() {
    Canvas c(W, H);
    // The tab with the handle, then the drawer body.
    const Polygon tab = roundRectPath(240, 30, 240, 120, 40);
    const Polygon body = roundRectPath(0, 110, W, H - 110 + 40, 50);
    dropShadow(c, body, -6, 0.25f);
    c.fill(tab, rgb(200, 170, 250));
    c.stroke(tab, true, 5, kWhite);
    c.fill(body, rgb(236, 226, 255));
    c.stroke(body, true, 6, kWhite);
    c.fill(roundRectPath(300, 140, 120, 10, 5), rgb(200, 170, 250));
    return c;
}

Canvas frameRing(int w, int h, float width, Color col, float radius) {
    Canvas c(w, h);
    Shape ring;
    ring.polygons.push_back(roundRectPath(0, 0, float(w), float(h), radius));
    Polygon inner =
        roundRectPath(width, width, w - 2 * width, h - 2 * width, std::max(4.0f, radius - width));
    ring.polygons.push_back(Polygon(inner.rbegin(), inner.rend()));
    c.fill(ring, col);
    c.stroke(roundRectPath(1.5f, 1.5f, w - 3.0f, h - 3.0f, radius), true, 3, darker(col, 0.2f));
    return c;
}

Canvas chunkyArrow(float angle) {
    Canvas c(84, 124);
    const Polygon shape = roundRectPath(6, 6, 72, 106, 30);
    dropShadow(c, shape, 5);
    glossy(c, shape, kPink, 5);
    arrowGlyph(c, {42, 58}, 26, angle);
    return c;
}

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
    const float y0 = up ? 34 : 12, y1 = up ? 12 : 34;
    c.stroke(Polygon{{12, y0}, {36, y1}, {60, y0}}, false, 10, kWhite);
    return c;
}

// --- line tracing

// The lamp hangs from the top edge, its cord long enough to come out under the curtain.
Canvas lamp(bool on) {
    Canvas c(132, 200);
    c.stroke(Polygon{{66, 0}, {66, 80}}, false, 6, kInk);
    if (on) c.radial({66, 150}, 50, rgb(255, 245, 160), [](float t) { return 0.8f * (1 - t); });
    c.fill(circlePath({66, 146}, 24), on ? rgb(255, 240, 120) : rgb(200, 200, 205));
    c.stroke(circlePath({66, 146}, 24), true, 4, kInk);
    const Polygon shade = {{36, 78}, {96, 78}, {124, 136}, {8, 136}};
    c.fill(shade, on ? kSun : rgb(170, 160, 180));
    c.stroke(shade, true, 5, kInk);
    c.fill(roundRectPath(56, 68, 20, 16, 4), kInk);
    return c;
}

Canvas shelfBar() {
    Canvas c(W, 150);
    c.fill(roundRectPath(-20, 40, W + 40, 140, 30), rgb(250, 200, 150));
    c.stroke(roundRectPath(-20, 40, W + 40, 140, 30), true, 6, rgb(200, 140, 90));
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
        const Polygon lid = transformed(roundRectPath(-85, -17, 170, 34, 8), {40, 40}, 1.0f, -35);
        c.fill(lid, lighter(box, 0.15f));
        c.stroke(lid, true, 5, kInk);
    }
    return c;
}

Canvas curtainValance() {
    Canvas c(W, 120);
    Polygon p = {{0, 0}, {float(W), 0}};
    for (int k = 0; k <= 9; ++k) {
        const float x = W - k * 80.0f;
        p.push_back({x, 78});
        p.push_back({x - 40, 108});
    }
    p.pop_back();
    c.fill(p, rgb(230, 80, 120));
    c.stroke(p, true, 5, rgb(160, 40, 80));
    for (int k = 0; k < 9; ++k) c.fill(circlePath({40 + k * 80.0f, 88}, 8), kSun);
    c.fill(roundRectPath(0, 0, W, 26, 6), rgb(200, 60, 100));
    return c;
}

Canvas whiteShutter() {
    Canvas c(W, H, {1, 1, 1, 1});
    Rng rng(41);
    for (int k = 0; k < 80; ++k) {
        const Pt p{rng.range(0, W), rng.range(0, H)};
        c.fill(circlePath(p, rng.range(6, 18)), {0.95f, 0.9f, 1.0f, 1});
    }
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
    c.radial({size / 2.0f, size / 2.0f}, size / 2.0f, rgb(255, 250, 170),
             [](float t) { return t > 0.7f ? 1.0f - (t - 0.7f) / 0.3f : t / 0.7f * 0.6f; });
    return c;
}

Canvas riseGlow() {
    Canvas c(136, 160);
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
    c.radial(m, size / 2.0f, rgb(255, 250, 200), [](float t) { return 0.5f * (1 - t); });
    if (fivePoint) {
        c.fill(starPath(m, size * 0.46f, size * 0.2f, 5), rgb(255, 215, 60));
        c.stroke(starPath(m, size * 0.46f, size * 0.2f, 5), true, 2, kWhite);
    } else {
        c.fill(starPath(m, size * 0.48f, size * 0.12f, 4, 0), rgb(255, 245, 150));
    }
    return c;
}

Canvas howToLinePage(int i, bool en) {
    return textPanel(470, 150, sketchHowTo(i).in(en), 28, kSky);
}

// --- colouring

Canvas stepBar() {
    Canvas c(W, 160);
    const Polygon bar = roundRectPath(-20, 10, W + 40, 190, 40);
    dropShadow(c, bar, -4);
    glossy(c, bar, rgb(255, 180, 210), 6);
    const std::array<float, 6> xs = {60, 163, 269, 402, 549, 665};
    const Pt base{0, 84};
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
    const Polygon p = roundRectPath(6, 6, W - 12, 200, 36);
    c.fill(p, {1, 1, 1, 0.92f});
    c.stroke(p, true, 6, rgb(255, 180, 210));
    return c;
}

Canvas itemMarker() {
    Canvas c(130, 96);
    c.radial({65, 48}, 60, rgb(255, 250, 190), [](float t) { return 1 - t * t; });
    return c;
}

Canvas revealBrushIcon(int i) {
    Canvas c(120, 130);
    const Polygon card = roundRectPath(8, 8, 104, 114, 24);
    c.fill(card, lighter(std::array<Color, 3>{kSky, kMint, kPink}[size_t(i)], 0.55f));
    c.stroke(card, true, 4, kWhite);
    const Pt tip{60, 86};
    if (i < 2) {
        c.stroke(Polygon{{92, 24}, {66, 72}}, false, 12, rgb(180, 120, 70));
        const Polygon bristles = transformed(ellipsePath({0, 0}, 13, 24), tip, 1.0f, 28);
        c.fill(bristles, i == 0 ? kSky : kMint);
        c.stroke(bristles, true, 3, kInk);
        for (int k = 0; k < 5; ++k)
            c.fill(
                circlePath({24 + k * 8.0f + (i ? (k % 2) * 4.0f : 0), 104 - k * 3.0f}, i ? 4 : 6),
                std::array<Color, 5>{kPink, kSun, kMint, kSky, kViolet}[size_t(k)]);
    } else {
        c.fill(ellipsePath({60, 74}, 40, 30), kWhite);
        c.stroke(ellipsePath({60, 74}, 40, 30), true, 4, kInk);
        c.fill(roundRectPath(48, 34, 24, 18, 6), kPink);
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
    ring.polygons.push_back(Polygon(inner.rbegin(), inner.rend()));
    c.fill(ring, kSun);
    c.fill(starPath({78, 14}, 14, 6, 5), kPink);
    return c;
}

Canvas eraserTrack() {
    Canvas c(44, 840);
    const Polygon p = roundRectPath(6, 6, 32, 828, 16);
    c.fill(p, {1, 1, 1, 0.8f});
    c.stroke(p, true, 4, rgb(200, 180, 220));
    c.fill(roundRectPath(18, 30, 8, 780, 4), rgb(220, 205, 235));
    return c;
}

Canvas eraserKnob() {
    Canvas c(66, 66);
    const Polygon p = roundRectPath(6, 10, 54, 44, 12);
    dropShadow(c, p, 4);
    glossy(c, p, rgb(255, 150, 180), 4);
    c.fill(roundRectPath(38, 10, 22, 44, 10), rgb(120, 170, 240));
    c.stroke(p, true, 4, kWhite);
    return c;
}

Canvas eraserBand() {
    Canvas c(W, 44);
    c.fillAll([](float, float y) {
        const float d = std::abs(y - 22) / 22;
        return Color{1, 1, 1, d < 0.6f ? 1.0f : 1 - (d - 0.6f) / 0.4f};
    });
    return c;
}

Canvas handPointer() {
    // The fingertip is at the lower left, where the hand's anchor (0.1, 0.1) lies.
    Canvas c(100, 124);
    const Polygon palm = roundRectPath(34, 18, 56, 64, 22);
    const Polygon finger =
        transformed(roundRectPath(-10, -42, 20, 60, 10), {40, 80}, 1.0f, 35, {0, 0});
    for (const Polygon& p : {palm, finger}) {
        c.fill(p, kWhite);
        c.stroke(p, true, 5, kInk);
    }
    c.fill(roundRectPath(34, 6, 56, 18, 8), kSky);
    c.stroke(roundRectPath(34, 6, 56, 18, 8), true, 4, kInk);
    return c;
}

Canvas colourHowToPage(int i, bool en) {
    if (i == 5) return textPanel(400, 260, colourHowTo(i).in(en), 26, kViolet, 14, 78);
    if (i == 6) return textPanel(340, 260, colourHowTo(i).in(en), 24, kViolet, 14, 78);
    const int w = i == 7 ? 280 : 300;
    return textPanel(w, 130, colourHowTo(i).in(en), 25, kViolet);
}

// --- gallery

Canvas galleryTheme(int theme, bool en) {
    // The card lies in the upper 620 rows, over the touch area; the rest stays clear.
    Canvas c(300, 1132);
    const Polygon card = roundRectPath(8, 8, 284, 604, 36);
    dropShadow(c, card, 8, 0.35f);
    const Color base = theme == 0 ? kPink : kViolet;
    glossy(c, card, base, 6);
    Canvas portrait = sceneryCrop(theme, 0, 110, 110, 500, 760).scaled(240, 365);
    Canvas cut(240, 365);
    cut.draw(portrait, 0, 0);
    cut.keepOnly(fillMask(shapeOf(roundRectPath(0, 0, 240, 365, 26)), 240, 365));
    c.draw(cut, 30, 36);
    c.stroke(roundRectPath(30, 36, 240, 365, 26), true, 6, kWhite);
    TextStyle st = titleStyle(34, darker(base, 0.35f));
    drawText(c, themeName(theme).in(en), {150, 460}, st, 260);
    drawText(c, galleryWord().in(en), {150, 530}, titleStyle(40, darker(base, 0.35f)), 260);
    return c;
}

Canvas thumbCard(int w, int h) {
    Canvas c(w, h);
    const Polygon card = roundRectPath(4, 4, w - 8.0f, h - 12.0f, 18);
    dropShadow(c, card, 6);
    c.fill(card, kCream);
    c.stroke(card, true, 4, rgb(255, 200, 220));
    return c;
}

Canvas deleteQuestion(bool en) {
    Canvas c(560, 400);
    const Polygon card = roundRectPath(6, 6, 548, 384, 36);
    dropShadow(c, card, 8, 0.35f);
    c.fill(card, kCream);
    c.stroke(card, true, 8, kCoral);
    drawText(c, en ? "Delete this picture?" : "이 그림을 지울까요?", {280, 110},
             titleStyle(40, kCoral), 480);
    // The answers stand over the touch areas: yes 30 … 277, no 280 … 527, rows 188 … 329.
    const Polygon yes = roundRectPath(40, 198, 226, 120, 40),
                  no = roundRectPath(292, 198, 226, 120, 40);
    glossy(c, yes, kMint, 5);
    glossy(c, no, kSky, 5);
    drawText(c, en ? "Yes" : "네", {153, 255}, titleStyle(44, darker(kMint, 0.4f)), 190);
    drawText(c, en ? "No" : "아니요", {405, 255}, titleStyle(44, darker(kSky, 0.4f)), 190);
    return c;
}

Canvas solid(int w, int h, Color c) {
    return Canvas(w, h, c);
}

void both(std::vector<Job>& jobs, const std::string& base, std::function<Canvas(bool)> draw) {
    jobs.push_back(imageJob(base + ".png", [draw] { return draw(false); }));
    jobs.push_back(imageJob(base + "_en.png", [draw] { return draw(true); }));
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
    jobs.push_back(imageJob("Default1.png", launchPicture, true));
    jobs.push_back(imageJob("daloBi.png", makerLogo));
    // Main menu.
    both(jobs, "ruvititleBG", titleBackground);
    both(jobs, "ruvibtn1", [](bool en) { return themeCard(0, en); });
    both(jobs, "ruvibtn2", [](bool en) { return themeCard(1, en); });
    both(jobs, "ruvibtn3", [](bool en) { return galleryButton(en, false); });
    both(jobs, "titlebtnG_sell", [](bool en) { return galleryButton(en, true); });
    both(jobs, "languagebtn1", languageButton);
    both(jobs, "infoScreen", infoScreen);
    jobs.push_back(imageJob("tltlebtn_sell.png", cardGlow));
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
    jobs.push_back(imageJob("selectImgBg.png", pictureListFrame));
    jobs.push_back(imageJob("whiteBg.png", pictureArea, true));
    jobs.push_back(imageJob("ruviBI.png", [] { return smallLogo(180, 86, 52); }));
    jobs.push_back(imageJob("ruviBI1.png", lastPageLogo));
    jobs.push_back(imageJob("list4x4Bg.png", drawerBackground));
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
    jobs.push_back(imageJob("whiteShutter.png", whiteShutter, true));
    jobs.push_back(imageJob("howToMark.png", howToMark));
    jobs.push_back(imageJob("menu_sel_1.png", riseGlow));
    jobs.push_back(imageJob("star1.png", [] { return sparkle(28, false); }));
    jobs.push_back(imageJob("star2.png", [] { return sparkle(40, true); }));
    for (int i = 0; i < 3; ++i)
        both(jobs, fmt1("howToLine%d", i), [i](bool en) { return howToLinePage(i, en); });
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
        both(jobs, fmt1("howToColor%d", i), [i](bool en) { return colourHowToPage(i, en); });
    // Gallery.
    jobs.push_back(imageJob("gallerySelectBg.png", [] {
        Canvas c(W, H);
        pastelBackdrop(c, rgb(200, 235, 255), rgb(255, 220, 240), 61, 70);
        return c;
    }));
    jobs.push_back(imageJob("galleryListBg.png", [] {
        Canvas c(W, H);
        pastelBackdrop(c, rgb(255, 240, 215), rgb(255, 215, 230), 71, 60);
        return c;
    }));
    both(jobs, "btnGoDancing", [](bool en) { return galleryTheme(0, en); });
    both(jobs, "btnGoRirodire", [](bool en) { return galleryTheme(1, en); });
    both(jobs, "isDelete", deleteQuestion);
    jobs.push_back(imageJob("emptyThumb.png", [] { return thumbCard(290, 470); }));
    jobs.push_back(imageJob("emptyThumb_1.png", [] { return thumbCard(193, 313); }));
    jobs.push_back(
        imageJob("emptyFrame.png", [] { return frameRing(263, 453, 9, rgb(255, 214, 80), 16); }));
    jobs.push_back(
        imageJob("emptyFrame_1.png", [] { return frameRing(176, 302, 6, rgb(255, 214, 80), 11); }));
}

}  // namespace assetgen
