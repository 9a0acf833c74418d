// The palettes, the six brush kinds and the switch from one step to another. Everything the child
// paints is one brush sprite stamped into the canvas, so a stroke's look is the brush's texture,
// tint, opacity and blend: a reveal kind (zero, one minus source alpha) removes canvas coverage in
// proportion to the stamp's alpha and adds no colour; the others paint their tinted texture over.
#include <array>

#include "colouring/DrawingScene.h"
#include "easel/action.h"
#include "easel/log.h"
#include "palettes/Palettes.h"
#include "shell/Globals.h"

namespace {

using easel::BlendFunc;
using easel::Color3B;

using dabble::kCrayonPalette;
using dabble::kTwinklePalette;
static_assert(kCrayonPalette.size() == DrawingScene::kCrayonCount);
static_assert(kTwinklePalette.size() == DrawingScene::kTwinkleCount);

// A brush kind: its texture (null: the twinkle stamp of the chosen colour), opacity, blend and
// whether it turns the tint white. The other kinds keep the tint they find.
struct BrushKind {
    const char* texture;
    uint8_t opacity;
    BlendFunc blend;
    bool whiteTint;
};
constexpr std::array<BrushKind, 6> kBrushKinds{{
    {"circle20.png", 255, BlendFunc::eraser(), false},             // reveal brush 0
    {"crayon32.png", 80, BlendFunc::eraser(), false},              // reveal brush 1
    {"circle80.png", 150, BlendFunc::eraser(), true},              // reveal brush 2, powder
    {"circle20.png", 30, BlendFunc::alphaPremultiplied(), false},  // crayon
    {"circle20.png", 255, BlendFunc::alphaPremultiplied(), true},  // eraser
    {nullptr, 180, BlendFunc::alphaPremultiplied(), false},        // twinkle
}};
constexpr int kCrayonKind = 3, kEraserKind = 4, kTwinkleKind = 5;
constexpr int kWhiteTint = 3;  // the value setBrushColor is called with

// The brush kind of each step; the reveal step uses the chosen reveal brush.
constexpr std::array<int, DrawingScene::kStepCount> kStepBrushKinds{
    -1, kCrayonKind, kTwinkleKind, kCrayonKind, kEraserKind, kEraserKind};

std::string twinkleTexture(int k) {
    return easel::format("circle_tw%d.png", k);
}

}  // namespace

// --- palettes

void DrawingScene::pickPaintColor(int k) {
    if (k < 0 || k >= kCrayonCount) return;
    g_selectedMenu1Num = k;
    strokes_.brush->setColor(kCrayonPalette[size_t(k)]);
}

Color3B DrawingScene::pickTwinkleColor(int k) {
    if (k < 0 || k >= kTwinkleCount) return Color3B::white();
    strokes_.brush->setTexture(twinkleTexture(k));
    g_selectedMenu2Num = k;
    strokes_.brush->setColor(Color3B::white());
    return kTwinklePalette[size_t(k)];
}

// --- brushes

void DrawingScene::setBrushColor(int kind) {
    if (kind == kWhiteTint) strokes_.brush->setColor(Color3B::white());
}

void DrawingScene::changeBrush(int kind) {
    if (kind < 0 || kind >= int(kBrushKinds.size())) return;
    const BrushKind& row = kBrushKinds[size_t(kind)];
    if (row.whiteTint) setBrushColor(kWhiteTint);
    // Setting the texture by name makes its whole image the texture rectangle.
    strokes_.brush->setTexture(row.texture ? std::string(row.texture)
                                           : twinkleTexture(g_selectedMenu2Num));
    strokes_.brush->setOpacity(row.opacity);
    strokes_.brush->setBlendFunc(row.blend);
}

// --- steps

float DrawingScene::menuUpY() {
    return g_whatDevice == 0 ? float(int(g_phoneScale * 120)) : 158;
}

easel::Node* DrawingScene::step2Menu(Step forStep) const {
    if (forStep == Step::Eraser) return nullptr;
    return childByTag(step2MenuTag(forStep));
}

void DrawingScene::changeStep2(Step newStep) {
    const float W = deviceSize.width;
    // A move already running on a menu is not stopped: the one started last decides.
    if (easel::Node* old = step2Menu(menus_.step))
        old->runAction(easel::MoveTo::create(kMenuMoveSeconds, {old->x(), kMenuDownY}));
    if (newStep != Step::Eraser) {
        if (easel::Node* menu = step2Menu(newStep))
            menu->runAction(easel::MoveTo::create(kMenuMoveSeconds, {menu->x(), menuUpY()}));
        menus_.depth2Panel->runAction(
            easel::MoveTo::create(kMenuMoveSeconds, {W / 2, float(menus_.panelUpY)}));
    } else {
        menus_.depth2Panel->runAction(easel::MoveTo::create(kMenuMoveSeconds, {W / 2, kMenuDownY}));
    }

    if (newStep == Step::Crayon) pickPaintColor(g_selectedMenu1Num);
    if (newStep == Step::Twinkle) pickTwinkleColor(g_selectedMenu2Num);
    const int kind =
        newStep == Step::Reveal
            ? (menus_.revealBrush == 1 || menus_.revealBrush == 2 ? menus_.revealBrush : 0)
            : kStepBrushKinds[size_t(newStep)];
    changeBrush(kind);
}

void DrawingScene::switchStep(Step newStep) {
    changeStep2(newStep);
    menus_.step = newStep;
}
