// Jobs for the full screens and large panels: the launch picture and the maker's logo, the title
// screen and its theme cards, the information screen, the picture-list frame and drawer, the
// tracing shutter and the gallery screens. Sizes and the places of their parts follow where the
// scenes stand them on the 720 × 1280 screen.
#include <algorithm>
#include <array>
#include <cmath>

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

Canvas sceneryCrop(int theme, int picture, int x, int y, int w, int h) {
    Canvas whole = drawScenery(theme, picture);
    whole.draw(renderFigure(buildFigure(theme, picture)).colour, 0, 0);
    return whole.cropped(x, y, w, h);
}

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

Canvas pictureListFrame() {
    Canvas c(W, H);
    pastelBackdrop(c, rgb(255, 214, 232), rgb(214, 200, 255), 31, 50);
    // The window the pictures show through: x 80 … 640, y 220 … 970 (image rows), its clear
    // part 7 rows inside that. The white card behind it spans rows 220 … 980 on the large
    // profile but 210 … 969 on the small one (placed 20 points higher, by a different rule), so
    // the window ends above both: no row of it ever shows past the card.
    const Polygon window = roundRectPath(80, 220, 560, 750, 36);
    c.erase(fillMask(shapeOf(window), W, H));
    c.stroke(window, true, 14, kWhite);
    c.stroke(roundRectPath(72, 212, 576, 766, 42), true, 4, kPink);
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

// The handle's arrow stands 103 units below the image's top on the large profile and 109 on the
// small one; the tab holds it whole on both (rows 80 … 136), and starts low enough that the
// closed tab stays clear of the picture card's bottom edge on the small profile.
Canvas drawerBackground() {
    Canvas c(W, H);
    // The tab with the handle, then the drawer body.
    const Polygon tab = roundRectPath(240, 80, 240, 100, 36);
    const Polygon body = roundRectPath(0, 136, W, H - 136 + 40, 50);
    dropShadow(c, body, -6, 0.25f);
    c.fill(tab, rgb(200, 170, 250));
    c.stroke(tab, true, 5, kWhite);
    c.fill(body, rgb(236, 226, 255));
    c.stroke(body, true, 6, kWhite);
    c.fill(roundRectPath(300, 158, 120, 10, 5), rgb(200, 170, 250));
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

}  // namespace

void addScreenJobs(std::vector<Job>& jobs) {
    // Shell.
    jobs.push_back(imageJob("Default1.png", launchPicture, true));
    jobs.push_back(imageJob("daloBi.png", makerLogo));
    // Main menu.
    localisedImageJobs(jobs, "ruvititleBG", titleBackground);
    localisedImageJobs(jobs, "ruvibtn1", [](bool en) { return themeCard(0, en); });
    localisedImageJobs(jobs, "ruvibtn2", [](bool en) { return themeCard(1, en); });
    localisedImageJobs(jobs, "infoScreen", infoScreen);
    jobs.push_back(imageJob("tltlebtn_sell.png", cardGlow));
    // Picture list.
    jobs.push_back(imageJob("selectImgBg.png", pictureListFrame));
    jobs.push_back(imageJob("ruviBI1.png", lastPageLogo));
    jobs.push_back(imageJob("list4x4Bg.png", drawerBackground));
    // Line tracing.
    jobs.push_back(imageJob("whiteShutter.png", whiteShutter, true));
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
    localisedImageJobs(jobs, "btnGoDancing", [](bool en) { return galleryTheme(0, en); });
    localisedImageJobs(jobs, "btnGoRirodire", [](bool en) { return galleryTheme(1, en); });
    localisedImageJobs(jobs, "isDelete", deleteQuestion);
}

}  // namespace assetgen
