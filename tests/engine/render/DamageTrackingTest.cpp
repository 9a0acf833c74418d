// Damage tracking against the full redraw, frame after frame: random scenes of sprites running
// random actions (faded fully out among them), added, removed, retextured and reordered as they
// go, below and above an opaque layer, a render texture drawn into, a fade and a page turn
// between scenes. After every tick the tracked screen must hold the bytes a full redraw by the
// reference rasteriser gives, with no kept layer: a reference that shares no cache, no backdrop
// and no fast path with the screen's renderer.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <random>

#include "Harness.h"
#include "easel/action.h"
#include "easel/draw_list.h"
#include "easel/render_texture.h"
#include "easel/software_renderer.h"
#include "easel/sprite.h"
#include "easel/texture.h"
#include "easel/transition.h"
#include "render/frame_damage.h"

namespace easel {
namespace {

using dabble::test::Harness;
using dabble::test::HarnessOptions;

// A full redraw of the running scene by the reference rasteriser, keeping nothing.
class ReferenceRedraw {
  public:
    explicit ReferenceRedraw(Size frame)
        : renderer_(
              makeSoftwareRenderer({.threads = 1, .keepLayers = false, .kernels = "reference"})),
          pixels_(int(frame.width), int(frame.height)) {}

    const std::vector<uint8_t>& of(Director& director) {
        director.drawWholeFrame(pixels_, *renderer_);
        return std::as_const(pixels_).pixels();
    }

  private:
    std::unique_ptr<Renderer> renderer_;
    RenderTarget pixels_;
};

Ptr<Texture> randomTexture(std::mt19937& random, int w, int h) {
    std::vector<uint8_t> pixels(size_t(w) * h * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        const uint8_t a = random() % 3 == 0 ? 0 : random() % 2 ? 255 : uint8_t(random());
        for (int c = 0; c < 3; ++c) pixels[i + c] = a ? uint8_t(random() % (a + 1)) : 0;
        pixels[i + 3] = a;
    }
    return Texture::create(w, h, std::move(pixels));
}

// Blends besides the usual over; the last changes pixels even where the sprite's colour is zero.
constexpr BlendFunc kOtherBlends[] = {
    BlendFunc::additive(), BlendFunc::multiply(), {BlendFactor::DST_COLOR, BlendFactor::ZERO}};

// A scene and the random things that happen to it.
class RandomScene {
  public:
    // With a cover: an opaque layer with a few holes over most of the scene, sprites below and
    // above it.
    RandomScene(uint32_t seed, Size design, bool cover = false) : random_(seed), design_(design) {
        scene_ = Scene::create();
        for (int i = 0; i < 4; ++i)
            textures_.push_back(
                randomTexture(random_, 8 + int(random_() % 40), 8 + int(random_() % 40)));
        auto background = Sprite::create(randomTexture(random_, 40, 60));
        background->setAnchorPoint({0, 0});
        background->setScale(design.width / 40, design.height / 60);
        scene_->addChild(background, -10);
        canvas_ = RenderTexture::create(int(design.width / 2), int(design.height / 2));
        canvas_->setPosition(design.width / 2, design.height / 2);
        scene_->addChild(canvas_, 5);
        if (cover) addCover();
        for (int i = 0; i < 12; ++i) addSprite();
    }

    Ptr<Scene> scene() const { return scene_; }

    // One tick's worth of random change.
    void stir() {
        const uint32_t roll = random_() % 100;
        if (roll < 8) addSprite();
        if (roll >= 8 && roll < 14 && !sprites_.empty()) removeSprite();
        if (roll >= 14 && roll < 20 && !sprites_.empty())
            pick()->setTexture(textures_[random_() % textures_.size()]);
        if (roll >= 20 && roll < 24 && !sprites_.empty())
            scene_->reorderChild(pick(), int(random_() % 9) - 4);
        if (roll >= 24 && roll < 28 && !sprites_.empty()) pick()->setVisible(random_() % 2);
        if (roll >= 28 && roll < 36) stamp();
        if (roll >= 36 && roll < 42 && !sprites_.empty()) pick()->runAction(randomAction());
    }

  private:
    Sprite* pick() { return sprites_[random_() % sprites_.size()].get(); }

    float within(float size) { return float(random_() % 1000) / 1000 * size; }

    Ptr<Action> randomAction() {
        const double t = 0.05 + (random_() % 30) / 60.0;
        switch (random_() % 7) {
            case 0:
                return MoveBy::create(t, {within(60) - 30, within(60) - 30});
            case 1:
                return RotateBy::create(t, within(360) - 180);
            case 2:
                return ScaleTo::create(t, 0.3f + within(2));
            case 3:  // fully out often: such a sprite draws nothing, unless its blend says so
                return FadeTo::create(t, random_() % 3 == 0 ? 0 : uint8_t(random_()));
            case 4:
                return TintTo::create(t, uint8_t(random_()), uint8_t(random_()),
                                      uint8_t(random_()));
            case 5:
                return RepeatForever::create(RotateBy::create(t, 90));
            default:
                return Sequence::create(
                    {DelayTime::create(t),
                     MoveTo::create(t, {within(design_.width), within(design_.height)})});
        }
    }

    void addSprite() {
        auto sprite = Sprite::create(textures_[random_() % textures_.size()]);
        sprite->setPosition(within(design_.width * 1.2f) - design_.width * 0.1f,
                            within(design_.height * 1.2f) - design_.height * 0.1f);
        sprite->setRotation(random_() % 4 == 0 ? within(360) : 0);
        sprite->setScale(random_() % 3 == 0 ? 1 : 0.5f + within(2));
        if (random_() % 5 == 0) sprite->setBlendFunc(kOtherBlends[random_() % 3]);
        sprite->runAction(randomAction());
        scene_->addChild(sprite, int(random_() % 9) - 4);
        sprites_.push_back(sprite);
    }

    void addCover() {
        std::vector<uint8_t> pixels(size_t(40) * 30 * 4);
        for (size_t i = 0; i < pixels.size(); i += 4) {
            const bool hole = random_() % 40 == 0;
            const uint8_t a = hole ? uint8_t(random_() % 200) : 255;
            for (int c = 0; c < 3; ++c) pixels[i + c] = uint8_t(random_() % (a + 1));
            pixels[i + 3] = a;
        }
        auto cover = Sprite::create(Texture::create(40, 30, std::move(pixels)));
        cover->setPosition(design_.width / 2, design_.height / 2);
        cover->setScale(design_.width * 0.8f / 40, design_.height * 0.8f / 30);
        // Now and then see-through: then it hides nothing.
        cover->runAction(RepeatForever::create(
            Sequence::create({DelayTime::create(0.5), FadeTo::create(0.2, 150),
                              DelayTime::create(0.5), FadeTo::create(0.2, 255)})));
        scene_->addChild(cover, 0);
    }

    void removeSprite() {
        const size_t i = random_() % sprites_.size();
        sprites_[i]->removeFromParent();
        sprites_.erase(sprites_.begin() + ptrdiff_t(i));
    }

    // A brush mark into the render texture, as a child paints.
    void stamp() {
        auto brush = Sprite::create(textures_[0]);
        brush->setPosition(within(design_.width / 2), within(design_.height / 2));
        brush->setRotation(within(360));
        if (random_() % 2) brush->setBlendFunc(BlendFunc::eraser());
        auto scope = canvas_->draw();
        brush->visit(ctx().director().renderer());
    }

    std::mt19937 random_;
    Size design_;
    Ptr<Scene> scene_;
    Ptr<RenderTexture> canvas_;
    std::vector<Ptr<Texture>> textures_;
    std::vector<Ptr<Sprite>> sprites_;
};

void expectTrackedFramesMatchFullRedraws(
    Size frame, Size design, uint32_t seed, bool cover = false,
    std::function<std::unique_ptr<Renderer>()> makeRenderer = {}) {
    HarnessOptions options;
    options.frame = frame;
    options.drawEveryTick = true;
    options.makeRenderer = std::move(makeRenderer);
    Harness harness(options);
    harness.setDesignResolution(design);
    Director& director = harness.director();
    ASSERT_TRUE(director.isDamageTracking());
    RandomScene first(seed, design, cover), second(seed + 1, design, cover);
    harness.runScene(first.scene());
    ReferenceRedraw reference(frame);
    const int64_t screenPixels = int64_t(frame.width) * int64_t(frame.height);
    int partial = 0;
    for (int tick = 0; tick < 240; ++tick) {
        if (tick == 80) director.replaceScene(TransitionFade::create(0.4, second.scene()));
        if (tick == 160)
            director.replaceScene(TransitionPageTurn::create(0.4, first.scene(), false));
        (tick < 120 ? first : second).stir();
        harness.tick();
        ASSERT_EQ(director.screen().pixels(), reference.of(director))
            << "seed " << seed << ", tick " << tick;
        partial += director.lastRedrawnPixels() < screenPixels;
    }
    EXPECT_GT(partial, 120) << "most ticks redraw only part of the screen";
}

TEST(DamageTracking, RandomScenesMatchFullRedrawsFrameAfterFrame) {
    for (uint32_t seed : {1u, 2u, 3u})
        expectTrackedFramesMatchFullRedraws({250, 400}, {160, 240}, seed);
}

// Where a kept opaque layer covers a damaged box, what lies below it is not drawn there.
TEST(DamageTracking, OpaqueLayersHideWhatLiesBelowThemOnlyWhereTheyCoverIt) {
    for (uint32_t seed : {4u, 5u})
        expectTrackedFramesMatchFullRedraws({250, 400}, {160, 240}, seed, /*cover=*/true);
}

TEST(DamageTracking, UpscaledScreensWithBarsMatchFullRedraws) {
    expectTrackedFramesMatchFullRedraws({300, 330}, {160, 240}, 9);
}

// Passes every call on to a renderer, counting the clips it is given and the quads it says hide
// what lies below them.
class CountingRenderer final : public Renderer {
  public:
    explicit CountingRenderer(Renderer& inner) : inner_(inner) {}

    void pushTarget(RenderTarget& target, const Affine& view) override {
        inner_.pushTarget(target, view);
    }
    void popTarget() override { inner_.popTarget(); }
    RenderTarget* currentTarget() const override { return inner_.currentTarget(); }
    Affine viewTransform() const override { return inner_.viewTransform(); }
    void drawQuad(const QuadDraw& quad) override { inner_.drawQuad(quad); }
    void drawQuads(std::span<const QuadDraw> quads) override { inner_.drawQuads(quads); }
    size_t cachedBytes() const override { return inner_.cachedBytes(); }
    void dropCaches() override { inner_.dropCaches(); }
    bool canClip() const override { return inner_.canClip(); }
    void setClip(std::optional<PixelBox> box) override {
        clips += box.has_value();
        inner_.setClip(box);
    }
    bool hidesBelow(const QuadDraw& quad, const PixelBox& box) const override {
        const bool hides = inner_.hidesBelow(quad, box);
        hidings += hides;
        return hides;
    }

    int clips = 0;
    mutable int hidings = 0;

  private:
    Renderer& inner_;
};

// A director drawing through a recording of its calls tracks damage as it does without one: the
// renderer behind the recording is asked to clip, and answers which quads hide what is below.
TEST(DamageTracking, ARendererBehindARecordingStillClipsAndHides) {
    const std::unique_ptr<Renderer> software = makeSoftwareRenderer();
    CountingRenderer counting(*software);
    expectTrackedFramesMatchFullRedraws({250, 400}, {160, 240}, 4, /*cover=*/true, [&] {
        return std::make_unique<RecordingRenderer>(&counting);
    });
    EXPECT_GT(counting.clips, 0);
    EXPECT_GT(counting.hidings, 0);
}

// Boxes merge where their joint box costs no more than drawing them apart, and beyond the most
// allowed, the pairs that add the fewest pixels.
TEST(DamageTracking, BoxesMergeWhereItCostsLeast) {
    const struct {
        const char* what;
        std::vector<PixelBox> boxes;
        size_t most;
        std::vector<PixelBox> merged;
    } cases[] = {
        {"one inside another", {{0, 0, 100, 100}, {20, 20, 60, 60}}, 8, {{0, 0, 100, 100}}},
        {"side by side", {{0, 0, 100, 100}, {100, 0, 200, 100}}, 8, {{0, 0, 200, 100}}},
        {"small and close", {{0, 0, 10, 10}, {15, 0, 25, 10}}, 8, {{0, 0, 25, 10}}},
        {"apart",
         {{0, 0, 100, 100}, {150, 150, 250, 250}},
         8,
         {{0, 0, 100, 100}, {150, 150, 250, 250}}},
        {"too many: the nearest pair first",
         {{0, 0, 40, 40}, {100, 0, 140, 40}, {500, 500, 540, 540}},
         2,
         {{0, 0, 140, 40}, {500, 500, 540, 540}}},
    };
    for (const auto& c : cases) EXPECT_EQ(mergeBoxes(c.boxes, c.most), c.merged) << c.what;
}

Ptr<Texture> opaqueTexture(std::mt19937& random, int w, int h) {
    std::vector<uint8_t> pixels(size_t(w) * h * 4, 255);
    for (size_t i = 0; i < pixels.size(); i += 4)
        for (int c = 0; c < 3; ++c) pixels[i + c] = uint8_t(random());
    return Texture::create(w, h, std::move(pixels));
}

// An opaque bar and a faded multiply highlight on it, upscaled, under stars that rise and fade:
// the bar and the highlight are drawn once into a backdrop, which the stars' boxes copy, with
// the bytes of a full redraw. When the highlight moves, the backdrop follows it.
TEST(DamageTracking, UnchangingLayersUnderMovingSpritesAreCopiedFromABackdrop) {
    HarnessOptions options;
    options.frame = {300, 450};
    options.drawEveryTick = true;
    Harness harness(options);
    harness.setDesignResolution({200, 300});
    Director& director = harness.director();
    std::mt19937 random(31);
    Ptr<Scene> scene = Scene::create();
    auto bar = Sprite::create(opaqueTexture(random, 50, 20));
    bar->setAnchorPoint({0, 0});
    bar->setPosition(0, 220);
    bar->setScale(4, 4);
    scene->addChild(bar);
    auto highlight = Sprite::create(opaqueTexture(random, 30, 16));
    highlight->setPosition(60, 260);
    highlight->setScale(1.5f);
    highlight->setOpacity(170);
    highlight->setBlendFunc(BlendFunc::multiply());
    scene->addChild(highlight, 1);
    const Ptr<Texture> star = randomTexture(random, 14, 14);
    harness.runScene(scene);
    ReferenceRedraw reference({300, 450});
    for (int tick = 0; tick < 90; ++tick) {
        if (tick % 4 == 0) {
            auto s = Sprite::create(star);
            s->setPosition(40 + float(random() % 60), 235);
            s->runAction(Sequence::create(
                {Spawn::create(
                     {MoveBy::create(0.5, {float(random() % 20) - 10, 50}), FadeOut::create(0.5)}),
                 CallFunc::createWithNode([](Node* n) { n->removeFromParent(); })}));
            scene->addChild(s, 2);
        }
        if (tick == 60) highlight->setPosition(120, 250);
        harness.tick();
        ASSERT_EQ(director.screen().pixels(), reference.of(director)) << "tick " << tick;
        if (tick == 50) {
            EXPECT_GT(director.backdropBytes(), 0u) << "the bar and highlight are kept";
        }
    }
    EXPECT_GT(director.lastRedrawnPixels(), 0);
}

// Merging the boxes step by step, every pair's cost worked out afresh at each step: the boxes
// mergeBoxes must give, ties taken by the first pair in the boxes' order.
std::vector<PixelBox> mergedAfresh(std::vector<PixelBox> boxes, size_t most) {
    const auto added = [](const PixelBox& a, const PixelBox& b) {
        return a.joined(b).area() - a.area() - b.area();
    };
    for (;;) {
        size_t bestI = 0, bestJ = 0;
        int64_t best = INT64_MAX;
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j)
                if (added(boxes[i], boxes[j]) < best)
                    best = added(boxes[i], boxes[j]), bestI = i, bestJ = j;
        if (best == INT64_MAX || (best > 1024 && boxes.size() <= most)) return boxes;
        boxes[bestI] = boxes[bestI].joined(boxes[bestJ]);
        boxes.erase(boxes.begin() + ptrdiff_t(bestJ));
    }
}

// Boxes scattered at random, and boxes on a coarse grid, where many pairs cost the same.
TEST(DamageTracking, BoxesMergeAsIfEveryStepStartedAfresh) {
    std::mt19937 random(17);
    const auto scattered = [&](PixelBox& b) {
        const int x = int(random() % 1000), y = int(random() % 1800);
        b = {x, y, x + 1 + int(random() % 120), y + 1 + int(random() % 120)};
    };
    const auto onGrid = [&](PixelBox& b) {
        const int x = 20 * int(random() % 12), y = 20 * int(random() % 12);
        b = {x, y, x + 20 * (1 + int(random() % 2)), y + 20 * (1 + int(random() % 2))};
    };
    for (const auto& place : {std::function<void(PixelBox&)>(scattered), {onGrid}})
        for (int round = 0; round < 200; ++round) {
            // Up to eight times the most allowed (beyond it all merge into one box at once).
            const size_t most = 1 + random() % 8;
            std::vector<PixelBox> boxes(1 + random() % (8 * most));
            for (PixelBox& b : boxes) place(b);
            ASSERT_EQ(mergeBoxes(boxes, most), mergedAfresh(boxes, most)) << "round " << round;
        }
}

}  // namespace
}  // namespace easel
