// Painting: the stroke a moving finger stamps into the canvas, the powder puff of reveal brush 2,
// the sparkles some strokes throw and their baking into the canvas, the side eraser's bands, and
// the looping brush sounds.
#include <algorithm>
#include <cmath>

#include "colouring/DrawingScene.h"
#include "easel/action.h"
#include "easel/context.h"
#include "easel/particles.h"
#include "shell/Globals.h"
#include "shell/RunCounters.h"
#include "shell/Sprites.h"
#include "shell/StampClip.h"
#include "shell/TaggedLoop.h"

namespace {

using easel::Color3B;
using easel::Ptr;
using easel::Vec2;

constexpr int kTwinkleDrawEvery = 10;
constexpr int kRevealSparkleEvery = 10;
constexpr int kTwinkleSparkleEvery = 4;
constexpr int kSparkleRepeats = 3;
constexpr double kRevealPulse = 0.5;
constexpr int kBandParticleEvery = 10;
constexpr float kBandSpacing = 0.25f;  // of the band's height, between the stamps of one move
constexpr double kDrawingSoundInterval = 0.9;
constexpr double kEraseSoundInterval = 0.7;

// The sum is made in unsigned and capped before it narrows: 200 + 100 gives 255, where plain 8-bit
// arithmetic would wrap to 44.
uint8_t brighter(uint8_t channel, unsigned by) {
    return uint8_t(std::min(255u, unsigned(channel) + by));
}

Color3B brighter(Color3B c, unsigned by) {
    return {brighter(c.r, by), brighter(c.g, by), brighter(c.b, by)};
}

// The twinkle brush draws every tenth unit step at full size and proportionally more often when
// it is drawn smaller, so that its stamps overlap as much on every profile and glitter reads as
// one band, not a chain of beads.
int twinkleDrawEvery(const easel::Node& brush) {
    return std::max(1, int(std::lround(float(kTwinkleDrawEvery) * brush.scaleX())));
}

}  // namespace

// --- strokes

void DrawingScene::startStroke(Vec2 p) {
    strokes_.brush->setPosition(p);
    strokes_.curPoint = strokes_.lastPoint = strokes_.brush->position();
}

void DrawingScene::strokeTo(Vec2 p) {
    long long& twinkleStamps = dabble::runCounters().twinkleStamps;
    if (!picture_.canvas) return;
    const easel::RenderTexture::DrawScope scope = picture_.canvas->draw();
    easel::Renderer& renderer = scope.renderer();
    strokes_.curPoint = p;
    const Vec2 travel = strokes_.curPoint - strokes_.lastPoint;
    const float d = travel.length();
    const bool countsSparkles = paintsWithRevealBrush(1) || menus_.step == Step::Twinkle;
    // Stamps that cannot reach the canvas are not drawn, but the brush turns and the counters
    // run on for them, so every drawn stamp lies and sparkles as it would have.
    auto skip = [&](long long stamps) {
        if (stamps <= 0) return;
        const double turned =
            double(strokes_.brush->rotation()) + double(dabble::kStampTurn) * double(stamps);
        strokes_.brush->setRotation(float(std::fmod(turned, 360.0)));
        if (menus_.step == Step::Twinkle) twinkleStamps += stamps;
        // Sparkles come every 4th or 10th stamp: the count's remainder by 20 is all that matters.
        if (countsSparkles) strokes_.stampCount += int(stamps % 20);
    };
    const bool panelInTheWay =
        menus_.depth2Panel->y() == float(menus_.panelUpY) && !touch_.isCollapseTouch;
    if (d > 1 && !panelInTheWay) {
        // One stamp per unit of travel; the end point is stamped by the next move.
        const dabble::StampSpan span = dabble::visibleStamps(
            strokes_.lastPoint, travel, d, {0, 0, deviceSize.width, deviceSize.height},
            dabble::stampReach(*strokes_.brush));
        skip(span.first);
        const int drawEvery = twinkleDrawEvery(*strokes_.brush);
        for (long long i = span.first; i < span.last; ++i) {
            strokes_.brush->setRotation(strokes_.brush->rotation() + dabble::kStampTurn);
            strokes_.brush->setPosition(strokes_.lastPoint + travel * (float(i) / d));
            if (menus_.step == Step::Twinkle) {
                if (++twinkleStamps % drawEvery == 0) strokes_.brush->visit(renderer);
            } else if (!paintsWithRevealBrush(2)) {
                strokes_.brush->visit(renderer);
            }
            if (paintsWithRevealBrush(1) && ++strokes_.stampCount % kRevealSparkleEvery == 0)
                throwRevealSparkle();
            if (menus_.step == Step::Twinkle && ++strokes_.stampCount % kTwinkleSparkleEvery == 0)
                throwTwinkleSparkle();
        }
        skip(span.count - span.last);
    }
    strokes_.lastPoint = strokes_.curPoint;
}

void DrawingScene::puffPowder(Vec2 p) {
    Ptr<easel::ParticleSystem> powder = easel::ParticleSystem::create("pouder.plist");
    powder->setPosition(p);
    addChild(powder, kEffectZ);
    if (!picture_.canvas) return;
    strokes_.brush->setPosition(p);
    const easel::RenderTexture::DrawScope scope = picture_.canvas->draw();
    strokes_.brush->visit(scope.renderer());
}

// --- sparkles

void DrawingScene::throwRevealSparkle() {
    easel::Random& random = easel::ctx().random();
    const float dx = float(int(random.next() % 10) - 5);
    const float dy = float(int(random.next() % 10) - 5);
    Ptr<easel::Sprite> sparkle =
        dabble::makeSprite("circle20.png", strokes_.brush->position() + Vec2{dx, dy}, 1);
    const unsigned o = random.next() % 155 + 100;
    sparkle->setOpacity(uint8_t(o));
    sparkle->setScale(float(random.next() % 50 + 50) / 100);
    sparkle->runAction(easel::Repeat::create(
        easel::Sequence::create({
            easel::FadeTo::create(kRevealPulse, uint8_t(o - 100)),
            easel::FadeTo::create(kRevealPulse, uint8_t(std::min(o + 100, 255u))),
        }),
        kSparkleRepeats));
    strokes_.sparkleLayer->addChild(sparkle);
}

void DrawingScene::throwTwinkleSparkle() {
    const float c = g_phoneCircleBtnScale;
    easel::Random& random = easel::ctx().random();
    Ptr<easel::Sprite> sparkle = easel::Sprite::create("circle6.png");
    const Color3B colour = pickTwinkleColor(g_selectedMenu2Num);
    const float dx = float(int(random.next() % 20) - 10) * c;
    const float dy = float(int(random.next() % 20) - 10) * c;
    sparkle->setPosition(strokes_.brush->position() + Vec2{dx, dy});
    sparkle->setOpacity(uint8_t(random.next() % 155 + 100));
    const Color3B light = brighter(colour, random.next() % 150);
    sparkle->setColor(light);
    sparkle->setScale(float(random.next() % 20 + 50) / 100 * c);
    const Color3B bright = brighter(light, 100);
    const double t = double(random.next() % 3 + 2) / 10;
    sparkle->runAction(easel::Repeat::create(easel::Sequence::create({
                                                 easel::TintTo::create(t, bright),
                                                 easel::TintTo::create(t, light),
                                             }),
                                             kSparkleRepeats));
    strokes_.sparkleLayer->addChild(sparkle, strokes_.stampCount);
    ++strokes_.sparkleCount;
}

void DrawingScene::removeTwinkleSp() {
    if (picture_.canvas) {
        const easel::RenderTexture::DrawScope scope = picture_.canvas->draw();
        strokes_.sparkleLayer->visit(scope.renderer());
    }
    strokes_.sparkleLayer->removeAllChildren();
    strokes_.stampCount = 0;
}

// --- the side eraser

void DrawingScene::dragSideEraser(Vec2 p) {
    const float y = p.y;
    eraserThing(int(y));
    if (y > float(eraser_.maxY)) {
        eraser_.handle->setPosition(eraser_.handle->x(), float(eraser_.maxY));
        return;
    }
    if (y < float(eraser_.minY)) {
        eraser_.handle->setPosition(eraser_.handle->x(), float(eraser_.minY));
        return;
    }
    if (eraser_.moves % kBandParticleEvery == 0) {
        Ptr<easel::ParticleSystem> dust = easel::ParticleSystem::create("eraserBar1.plist");
        dust->setPosition(deviceSize.width / 2, eraser_.handle->y());
        addChild(dust, kEffectZ);
    }
    ++eraser_.moves;
    const int from = int(eraser_.handle->y());
    eraser_.handle->setPosition(eraser_.handle->x(), y);
    if (!picture_.canvas) return;
    // The band sweeps from where the handle stood to where it stands now, its stamps a quarter
    // of its height apart, so that a quick drag wipes the whole way instead of leaving stripes.
    // The old place itself is left out: the move that put the handle there stamped it.
    const int to = int(y);
    const float spacing =
        std::max(1.0f, eraser_.band->contentSize().height * eraser_.band->scaleY() * kBandSpacing);
    const int bands = std::max(1, int(std::ceil(float(std::abs(to - from)) / spacing)));
    const easel::RenderTexture::DrawScope scope = picture_.canvas->draw();
    for (int i = 1; i <= bands; ++i) {
        eraser_.band->setPosition(0, float(from + (to - from) * i / bands));
        eraser_.band->visit(scope.renderer());
    }
}

void DrawingScene::eraserThing(int y) {
    for (Vec2 at : decorations_.accessories.sweepBand(y, eraser_.minY, eraser_.maxY))
        poppingAcc1(at);
    for (Vec2 at : decorations_.bubbles.sweepBand(y, eraser_.minY, eraser_.maxY)) popping1(at);
}

// --- loop sounds

void DrawingScene::loopDrawingSound() {
    // The tag is how touchesEnded and leave stop the loop; the eraser loop has its own tag and is
    // stopped in the same places.
    dabble::loopWithTag(*this, kDrawingSoundTag, kDrawingSoundInterval, [this] { playLoop(); });
}

void DrawingScene::playLoop() {
    easel::ctx().audio().playEffect("motion_draw_color.mp3");
}

void DrawingScene::loopEraseSound() {
    dabble::loopWithTag(*this, kEraseSoundTag, kEraseSoundInterval, [this] { eraseLoop(); });
}

void DrawingScene::eraseLoop() {
    easel::ctx().audio().playEffect("motion_eraser.mp3");
}
