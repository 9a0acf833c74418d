#include "animation/AccAnimation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "animation/AccRecipes.h"
#include "animation/BezierRotateTo.h"
#include "animation/Loops.h"
#include "easel/action.h"
#include "easel/context.h"
#include "easel/log.h"
#include "shell/Globals.h"
#include "shell/RunCounters.h"

namespace {

using dabble::AccCounter;
using dabble::AccFrames;
using dabble::AccMotion;
using dabble::AccRecipe;
using dabble::fadeForever;
using dabble::loopForever;
using easel::Action;
using easel::Node;
using easel::Ptr;
using easel::Sprite;
using easel::Vec2;

constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr double kSpinSeconds = 1.0;  // one full turn of a spinning star
constexpr uint8_t kStarGlowHigh = 200;

// --- shared pieces

uint32_t draw() {
    return easel::ctx().random().next();
}

// (R mod n) / divisor + offset: the random durations and delays of the recipes.
float drawnSeconds(uint32_t modulus, float divisor, float offset) {
    return float(draw() % modulus) / divisor + offset;
}

float width() {
    return deviceSize.width;
}
float height() {
    return deviceSize.height;
}

// R mod ⌊extent⌋, for random places across the screen (0 before the screen has a size).
uint32_t drawnBelow(float extent) {
    return draw() % std::max<uint32_t>(1, uint32_t(extent));
}
float drawnAcross(float extent) {
    return float(drawnBelow(extent));
}

// The value of a counter, which then moves on by one.
int takeCount(AccCounter counter) {
    dabble::RunCounters& counters = dabble::runCounters();
    switch (counter) {
        case AccCounter::VariantA:
            return counters.accVariantA++;
        case AccCounter::VariantB:
            return counters.accVariantB++;
        case AccCounter::VariantC:
            return counters.accVariantC++;
        case AccCounter::Mirror:
            return counters.accMirror++;
        case AccCounter::None:
            break;
    }
    return 0;
}

std::string variantImage(const AccRecipe& recipe) {
    return easel::format(recipe.images[0], takeCount(recipe.counter) % recipe.variants);
}

Sprite* addPart(Node& parent, const std::string& image, Vec2 position = {}, Vec2 anchor = kCentre,
                int z = 0) {
    Ptr<Sprite> part = Sprite::create(image);
    part->setAnchorPoint(anchor);
    part->setPosition(position);
    parent.addChild(part, z);
    return part.get();
}

Sprite* addGroup(Node& parent) {
    Ptr<Sprite> group = Sprite::create();
    parent.addChild(group);
    return group.get();
}

// A copy of the part's image laid exactly over it, drawn additively, with its own fade loop.
void addGlow(Sprite& part, const std::string& image, Ptr<Action> fades) {
    Ptr<Sprite> glow = Sprite::create(image);
    glow->setAnchorPoint({0, 0});
    glow->setPosition(0, 0);
    glow->setBlendFunc(easel::BlendFunc::additive());
    glow->runAction(std::move(fades));
    part.addChild(glow);
}

Ptr<easel::Animation> frameAnimation(const AccFrames& frames, float delay) {
    easel::SpriteFrameCache& cache = easel::ctx().spriteFrames();
    cache.addSpriteFramesWithFile(frames.sheet);
    std::vector<Ptr<easel::SpriteFrame>> list;
    for (int i = 0; i < frames.count; ++i)
        if (easel::SpriteFrame* f = cache.frame(easel::format(frames.pattern, i)))
            list.emplace_back(f);
    return easel::Animation::create(std::move(list), delay);
}

Sprite* addFrameSprite(Node& parent, const AccFrames& frames) {
    Ptr<Sprite> sprite = Sprite::createWithFrameName(easel::format(frames.pattern, 0));
    parent.addChild(sprite);
    return sprite.get();
}

Ptr<Action> eased(Ptr<easel::IntervalAction> action, bool easeOut, float rate) {
    return easeOut ? Ptr<Action>(easel::EaseOut(std::move(action), rate))
                   : Ptr<Action>(easel::EaseIn(std::move(action), rate));
}

// What a builder works on: the container, the picture's recipe, where the accessory stands.
struct Build {
    Sprite& container;
    const AccRecipe& recipe;
    Vec2 point;
    int& fireworkCount;
};

// --- falling stars (diagonal and radial)

// The glowing piece and the spinning star behind it, both added to the parent.
void addFallingPair(Node& parent, const AccRecipe& recipe, Vec2 pieceAnchor, float glowSeconds) {
    Sprite* piece = addPart(parent, recipe.images[0], {}, pieceAnchor);
    addGlow(*piece, recipe.images[0], fadeForever(glowSeconds, 0, glowSeconds, 255));
    Sprite* star = addPart(parent, recipe.images[1]);
    star->runAction(loopForever({easel::RotateBy::create(kSpinSeconds, 360)}));
    addGlow(*star, recipe.images[1], fadeForever(kSpinSeconds, 0, kSpinSeconds, kStarGlowHigh));
}

float fallGlowSeconds() {
    return drawnSeconds(20, 20, 0.5f);
}
float fallSeconds() {
    return drawnSeconds(40, 10, 4);
}

void diagonalFall(const Build& b) {
    addFallingPair(b.container, b.recipe, {0, 0}, fallGlowSeconds());
    const float seconds = fallSeconds();
    const Vec2 reentry{drawnAcross(width()) + 0.15f * width(), height()};
    b.container.runAction(loopForever({easel::MoveBy::create(seconds, {-0.3f * width(), -height()}),
                                       easel::Place::create(reentry)}));
}

void radialFall(const Build& b) {
    const float glowSeconds = fallGlowSeconds();
    Sprite* group = addGroup(b.container);
    addFallingPair(*group, b.recipe, {0.5f, 0}, glowSeconds);
    const float seconds = fallSeconds();
    group->runAction(loopForever(
        {easel::MoveBy::create(seconds, {0, -height()}), easel::MoveBy::create(0, {0, height()})}));
    // The group falls along the container's down axis, which points away from this spot.
    const double towardsX = 0.53 * width() - b.point.x;
    const double towardsY = b.point.y - 0.26 * height();
    const auto degrees = float(std::atan2(towardsY, towardsX) * 180 / 3.141592);
    b.container.setRotation(degrees + 90);
}

// --- sprite-sheet animations

void firework(const Build& b) {
    const int number = ++b.fireworkCount;
    const Ptr<easel::Animation> bursts =
        frameAnimation(b.recipe.frames, drawnSeconds(10, 100, 0.1f));
    Sprite* burst = addFrameSprite(b.container, b.recipe.frames);
    burst->setBlendFunc(easel::BlendFunc::additive());
    burst->setTag(AccAnimation::kFireworkTagBase + number);
    // Each later burst lands within a sixteenth of the screen of the accessory.
    auto nearby = [](float extent) { return float(drawnBelow(extent) / 8) - extent / 16; };
    std::vector<Ptr<Action>> steps;
    for (int k = 0; k < 3; ++k) {
        const float x = nearby(width());
        const float y = nearby(height());
        steps.push_back(easel::Animate::create(bursts));
        steps.push_back(easel::Place::create({x, y}));
    }
    burst->runAction(loopForever(std::move(steps)));
}

void rainbow(const Build& b) {
    const Ptr<easel::Animation> bands =
        frameAnimation(b.recipe.frames, drawnSeconds(10, 100, 0.1f));
    addFrameSprite(b.container, b.recipe.frames)
        ->runAction(loopForever({easel::Animate::create(bands)}));
}

// --- drifting across the screen on a curve (balloon up, tumbling stars down)

struct Drift {
    int spreadDivisor;  // the curve bows by W / divisor plus a random share of it
    float endOfH;       // where the curve ends, in screen heights
    float controlOfH;   // three times the first control point's height, in screen heights
    float reentryOfH;   // where the node comes back in, in screen heights
};

constexpr Drift kBalloonRise{5, 1.2f, 1.2f, -0.1f};
constexpr Drift kTumble{4, -1.1f, -1.2f, 1.1f};

void driftForever(Node& node, const Drift& drift) {
    const float seconds = fallSeconds();
    const float spread = width() / float(drift.spreadDivisor);
    const float bow = drawnAcross(spread);
    const float third = drift.controlOfH * height() / 3;
    const easel::BezierConfig curve{
        {0, drift.endOfH * height()}, {spread + bow, third}, {-spread + bow, 2 * third}};
    const Vec2 reentry{drawnAcross(width()), drift.reentryOfH * height()};
    node.runAction(
        loopForever({easel::BezierBy::create(seconds, curve), easel::Place::create(reentry)}));
}

void balloon(const Build& b) {
    Ptr<Sprite> group = Sprite::create();
    const Ptr<easel::Animation> sway = frameAnimation(b.recipe.frames, drawnSeconds(10, 100, 0.3f));
    Sprite* line = addFrameSprite(*group, b.recipe.frames);
    line->setAnchorPoint({1, 1});
    line->runAction(loopForever({easel::Animate::create(sway)}));
    addPart(*group, b.recipe.images[0]);
    driftForever(b.container, kBalloonRise);
    b.container.addChild(group);
}

void tumblingFall(const Build& b) {
    Ptr<Sprite> group = Sprite::create();
    addPart(*group, variantImage(b.recipe))
        ->runAction(loopForever({easel::RotateBy::create(kSpinSeconds, 360)}));
    driftForever(b.container, kTumble);
    b.container.addChild(group);
}

// --- moving in place

void hop(const Build& b) {
    Sprite* piece = addPart(b.container, variantImage(b.recipe));
    const float seconds = drawnSeconds(10, 10, 0.5f);
    const auto jumpHeight = float(draw() % 30 + 20);
    piece->runAction(loopForever({easel::JumpBy::create(seconds, {0, 0}, jumpHeight, 1)}));
}

void swing(const Build& b) {
    Sprite* piece = addPart(b.container, variantImage(b.recipe));
    piece->runAction(dabble::swingForever(drawnSeconds(10, 50, 0.2f), 20));
}

void pulse(const Build& b) {
    const float seconds = drawnSeconds(20, 40, 0.5f);
    Sprite* piece = addPart(b.container, b.recipe.images[0]);
    piece->runAction(loopForever({easel::ScaleTo::create(0.2 * seconds, 1.5f),
                                  easel::EaseIn(easel::ScaleTo::create(seconds, 1), 1.5f)}));
    addGlow(*piece, b.recipe.images[0], fadeForever(0.2 * seconds, 125, seconds, 0));
}

void pendulumSpin(const Build& b) {
    Ptr<Sprite> arm = Sprite::create(b.recipe.images[0]);
    const float armHeight = arm->contentSize().height;
    arm->setAnchorPoint({0.5f, 0});
    arm->setPosition(0, -armHeight);
    Sprite* charm = addPart(*arm, b.recipe.images[1], {0, armHeight});
    const float seconds = drawnSeconds(60, 100, 0.7f);
    charm->runAction(loopForever({easel::RotateBy::create(seconds, 360),
                                  easel::RotateBy::create(0.7 * seconds, 360),
                                  easel::RotateBy::create(1.2 * seconds, 360)}));
    arm->runAction(loopForever({easel::EaseInOut(easel::RotateTo::create(seconds, 15 * seconds), 2),
                                easel::EaseInOut(easel::RotateTo::create(seconds, 0), 2)}));
    b.container.addChild(arm);
}

// --- the figure-eight flight: a body with two beating wings flying two mirrored loops

// One beat of the flight; the wings scale, skew and tint together, eased as a whole.
struct FlightBeat {
    int length;  // which of the three drawn beat lengths
    bool easeOut;
    float rate;
    float bodyRise;
    float wingScaleX;
    float leftSkewY, rightSkewY;
    easel::Color3B tint;
};

constexpr FlightBeat kFlightBeats[] = {
    {0, true, 1.5f, -2, 0.4f, -40, 30, {255, 255, 255}},
    {1, false, 2.5f, 2, 1, 0, 0, {255, 235, 250}},
    {2, true, 1.5f, 2, 0.2f, 60, -60, {255, 215, 230}},
    {1, false, 1.5f, -2, 1, 0, 0, {255, 235, 250}},
};

Ptr<Action> wingBeats(const float (&lengths)[3], bool left) {
    std::vector<Ptr<Action>> steps;
    for (const FlightBeat& beat : kFlightBeats) {
        const double seconds = lengths[beat.length];
        steps.push_back(
            eased(easel::Spawn::create({
                      easel::ScaleTo::create(seconds, beat.wingScaleX, 1),
                      easel::SkewTo::create(seconds, 0, left ? beat.leftSkewY : beat.rightSkewY),
                      easel::TintTo::create(seconds, beat.tint),
                  }),
                  beat.easeOut, beat.rate));
    }
    return loopForever(std::move(steps));
}

Ptr<Action> bodyBob(const float (&lengths)[3]) {
    std::vector<Ptr<Action>> steps;
    for (const FlightBeat& beat : kFlightBeats)
        steps.push_back(eased(easel::MoveBy::create(lengths[beat.length], {0, beat.bodyRise}),
                              beat.easeOut, beat.rate));
    return loopForever(std::move(steps));
}

void figureEightFlight(const Build& b) {
    const float u = drawnSeconds(20, 200, 0);
    const float lengths[3] = {u + 0.1f, u + 0.05f, u + 0.03f};
    Ptr<Sprite> flyer = Sprite::create();
    addPart(*flyer, b.recipe.images[0], {}, kCentre, 1)->runAction(bodyBob(lengths));
    addPart(*flyer, b.recipe.images[1], {}, {1, 0.5f})->runAction(wingBeats(lengths, true));
    addPart(*flyer, b.recipe.images[2], {}, {0, 0.5f})->runAction(wingBeats(lengths, false));

    const float a = 30 * u;
    const float k = 2 - (0.3f * a + 0.4f);
    const float side = (draw() & 1) != 0 ? 1.f : -1.f;
    auto loopTo = [&](float sideX) {
        return easel::EaseInOut(
            BezierRotateTo::create(
                a + 3, {{0, 0}, {200 * sideX * k, 150 * k}, {200 * sideX * k, -150 * k}}),
            2);
    };
    flyer->runAction(loopForever({loopTo(side), loopTo(-side)}));
    b.container.addChild(flyer);
    b.container.setRotation(float(draw() % 360));
}

// --- circuits: a group flying a four-leg loop, mirrored while it goes right

struct CircuitLeg {
    Vec2 move;
    bool easeOut;
    Vec2 scale;  // scale reached during the leg; x plus narrowShare × the narrow width
    float narrowShare;
    float turnShare;  // 0: no turn; else the scale x at once afterwards, in narrow widths
};

constexpr CircuitLeg kCircuitLegs[] = {
    {{-100, -30}, true, {0, 0.8f}, 1, -1},
    {{100, -30}, false, {-0.6f, 0.6f}, 0, 0},
    {{100, 30}, true, {0, 0.8f}, -1, 1},
    {{-100, 30}, false, {1, 1}, 0, 0},
};
constexpr float kCircuitEaseRate = 1.2f;

Ptr<Action> circuitForever(float legSeconds, float narrowWidth) {
    std::vector<Ptr<Action>> steps;
    for (const CircuitLeg& leg : kCircuitLegs) {
        steps.push_back(easel::Spawn::create({
            eased(easel::MoveBy::create(legSeconds, leg.move), leg.easeOut, kCircuitEaseRate),
            easel::ScaleTo::create(legSeconds, leg.scale.x + leg.narrowShare * narrowWidth,
                                   leg.scale.y),
        }));
        if (leg.turnShare != 0)
            steps.push_back(easel::ScaleTo::create(0, leg.turnShare * narrowWidth, leg.scale.y));
    }
    return loopForever(std::move(steps));
}

constexpr float kBirdNarrowWidth = 0.4f;
constexpr float kFlutterNarrowWidth = 0.2f;

void birdCircuit(const Build& b) {
    // One draw sets both the leg length and the wing-beat rate.
    const uint32_t r = draw() % 10;
    const float legSeconds = float(r) / 10 + 1;
    const Ptr<easel::Animation> wings = frameAnimation(b.recipe.frames, float(r) / 200 + 0.03f);
    Ptr<Sprite> group = Sprite::create();
    addFrameSprite(*group, b.recipe.frames)
        ->runAction(loopForever({easel::Animate::create(wings)}));
    b.container.addChild(group);
    group->runAction(circuitForever(legSeconds, kBirdNarrowWidth));
}

// A part that beats about its anchor: to `to` over half a beat and back to rest.
enum class Flap : uint8_t { Rotate, Scale, Skew };

struct FlappingPart {
    Vec2 anchor;
    Vec2 sizeShare;  // position in shares of the centre part's size, plus the offset
    Vec2 offset;
    Flap flap;
    Vec2 to;  // degrees (x only) for Rotate, a scale or a skew pair otherwise
    double halfBeat;
};

constexpr float kHoverScale = 0.3f;

constexpr FlappingPart kHoverParts[] = {
    {{0, 1}, {0, 0}, {0, 10}, Flap::Rotate, {-90, 0}, 0.05},
    {{0.5f, 1}, {0, 0}, {0, 0}, Flap::Rotate, {90, 0}, 0.05},
};

constexpr FlappingPart kFlutterParts[] = {
    {{0, 0.5f}, {0.4f, 0}, {0, 0}, Flap::Scale, {0.5f, 1}, 0.25},
    {{0.5f, 0}, {0, 0.25f}, {20, 0}, Flap::Skew, {20, 0}, 0.5},
    {{0.5f, 1}, {0, -0.4f}, {15, 0}, Flap::Skew, {-20, 0}, 0.5},
};

Ptr<Action> flapForever(const FlappingPart& part) {
    const double t = part.halfBeat;
    switch (part.flap) {
        case Flap::Rotate:
            return loopForever(
                {easel::RotateTo::create(t, part.to.x), easel::RotateTo::create(t, 0)});
        case Flap::Scale:
            return loopForever(
                {easel::ScaleTo::create(t, part.to.x, part.to.y), easel::ScaleTo::create(t, 1, 1)});
        case Flap::Skew:
            break;
    }
    return loopForever(
        {easel::SkewTo::create(t, part.to.x, part.to.y), easel::SkewTo::create(t, 0, 0)});
}

// The centre part (images[0]) and its flapping parts (images[1] on) in a new group.
Sprite* addFlappingGroup(Node& parent, const AccRecipe& recipe, int centreZ,
                         std::span<const FlappingPart> parts) {
    Sprite* group = addGroup(parent);
    const easel::Size body = addPart(*group, recipe.images[0], {}, kCentre, centreZ)->contentSize();
    for (size_t i = 0; i < parts.size(); ++i) {
        const FlappingPart& p = parts[i];
        const Vec2 at{p.sizeShare.x * body.width + p.offset.x,
                      p.sizeShare.y * body.height + p.offset.y};
        addPart(*group, recipe.images[i + 1], at, p.anchor)->runAction(flapForever(p));
    }
    return group;
}

// The random drift of a hovering group: two steps, then home, each over `seconds`.
Vec2 drawnNudge() {
    const auto x = float(int(draw() % 50) - 25);
    const auto y = float(int(draw() % 50) - 25);
    return {x, y};
}

void hover(const Build& b) {
    const float seconds = drawnSeconds(10, 10, 1);
    Sprite* group = addFlappingGroup(b.container, b.recipe, 0, kHoverParts);
    // Every other copy faces the other way.
    const bool mirrored = takeCount(b.recipe.counter) % 2 == 1;
    group->setScale(mirrored ? -kHoverScale : kHoverScale, kHoverScale);
    const Vec2 first = drawnNudge();
    const Vec2 second = drawnNudge();
    group->runAction(
        loopForever({easel::MoveBy::create(seconds, first), easel::MoveBy::create(seconds, second),
                     easel::MoveTo::create(seconds, {0, 0})}));
}

void flutterCircuit(const Build& b) {
    const float seconds = drawnSeconds(10, 10, 1);
    Sprite* group = addFlappingGroup(b.container, b.recipe, 1, kFlutterParts);
    group->runAction(circuitForever(seconds, kFlutterNarrowWidth));
}

// --- the builders, by motion

using Builder = void (*)(const Build&);

constexpr Builder kBuilders[] = {
    nullptr,      diagonalFall, firework,          hop,     swing,
    radialFall,   pulse,        figureEightFlight, rainbow, balloon,
    tumblingFall, pendulumSpin, birdCircuit,       hover,   flutterCircuit,
};
static_assert(std::size(kBuilders) == size_t(AccMotion::FlutterCircuit) + 1);

}  // namespace

AccAnimation AccAnimation::instance_;

AccAnimation* AccAnimation::getInstance() {
    return &instance_;
}

int AccAnimation::fireworkCount() const {
    return dabble::runCounters().accFireworks;
}

Ptr<Sprite> AccAnimation::goAni(Vec2 point) {
    Ptr<Sprite> container = Sprite::create();
    currentNode_ = container.get();
    const AccRecipe& recipe = dabble::accRecipe(g_selectedThemeNum, g_selectedPicNum);
    if (const Builder build = kBuilders[size_t(recipe.motion)])
        build(Build{*container, recipe, point, dabble::runCounters().accFireworks});
    container->setScale(g_phoneScale);
    return container;
}
