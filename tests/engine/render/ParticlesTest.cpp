// Particle systems as a scene runs them: determinism under the seed, finite effects removing
// themselves, the particle cap, the two emitter modes, position types, scaling, blend and bad
// files.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "RenderFixtures.h"
#include "easel/draw_list.h"
#include "easel/particles.h"
#include "easel/scene.h"
#include "easel/software_renderer.h"

namespace easel::test {
namespace {

using Keys = std::vector<std::pair<std::string, double>>;

// Writes every value as a real, whole numbers too, so a maxParticles of 80 reaches the reader as
// 80.000000. Keys go in unescaped and must hold no XML special characters.
std::string particlePlist(const Keys& keys) {
    std::string body;
    for (const auto& [key, value] : keys) {
        // std::to_string uses fixed notation with six decimals: 1e30 becomes 31 digits and no
        // exponent, and a value below 0.0000005 would become zero.
        body += "<key>" + key + "</key><real>" + std::to_string(value) + "</real>\n";
    }
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>)" +
           body + "</dict></plist>";
}

// One red, untextured particle that stays still for ten seconds.
Keys stillRedDot(double size = 4) {
    // At 1000 a second the first frame already owes more than one particle, so the single place
    // that maxParticles allows is filled by the first tick. Speed, gravity and finish size are
    // left out: the tests count on defaults that keep the dot in place and at its starting size.
    return {{"maxParticles", 1},      {"emissionRate", 1000},      {"duration", -1},
            {"particleLifespan", 10}, {"startParticleSize", size}, {"startColorRed", 1},
            {"startColorGreen", 0},   {"startColorBlue", 0},       {"startColorAlpha", 1}};
}

// The keys with some values replaced or added.
Keys with(Keys keys, const Keys& changes) {
    // An existing key is overwritten where it stands, so it stays unique in the plist; if the
    // changes name a key twice, the later value wins. The keys are taken by value, so the caller's
    // list is not touched.
    for (const auto& [key, value] : changes) {
        // Captured by name: clang 14 cannot capture a structured binding.
        auto it = std::find_if(keys.begin(), keys.end(),
                               [&key = key](const auto& kv) { return kv.first == key; });
        if (it != keys.end())
            it->second = value;
        else
            keys.emplace_back(key, value);
    }
    return keys;
}

// Draws a node, treated as a root, into a fresh w × h target.
Ptr<RenderTexture> drawn(dabble::test::Harness& harness, Node& node, int w, int h) {
    // The node's own position counts, its parents' do not, so a test that moves a parent must pass
    // that parent.
    Ptr<RenderTexture> rt = RenderTexture::create(w, h);
    {
        // The inner block ends the drawing scope before the target is handed back and its pixels
        // are read.
        auto scope = rt->draw();
        node.visit(scope.renderer());
    }
    return rt;
}

// Green and blue must be exactly zero, so a dot blended with any other colour fails; red and alpha
// have some room for rounding.
bool isRed(Color4B c) {
    return c.r > 200 && c.g == 0 && c.b == 0 && c.a > 200;
}

// Any alpha above zero counts as one pixel, so a faintly covered edge weighs as much as the
// middle. The exact counts in the tests therefore also show that a dot spills nowhere.
int countLit(const RenderTexture& rt) {
    int lit = 0;
    for (int y = 0; y < rt.pixelHeight(); ++y) {
        for (int x = 0; x < rt.pixelWidth(); ++x) lit += pixelAt(rt, x, y).a > 0 ? 1 : 0;
    }
    return lit;
}

// Each test calls start() before anything else: until then there is no engine, and addEffect()
// would have no scene to add to.
class ParticlesTest : public ::testing::Test {
  protected:
    // A fresh engine with an empty running scene; what an earlier start made goes first.
    void start(uint64_t seed = 1) {
        // The nodes go while the engine they were made under still exists; the engine goes second.
        scene_.reset();
        // Cleared before the next line, because assignment alone would build the new engine while
        // the old one is still alive.
        harness_.reset();
        harness_ = harnessWithAssets(assets_, seed);
        scene_ = Scene::create();
        harness_->runScene(scene_);
        // This frame passes before any effect is added, so the times in the tests count from the
        // effect's own first frame.
        harness_->tick();
    }
    // The file is written first because create() finds the effect by name. No frame passes in
    // here, so nothing has been emitted on return. The returned pointer keeps the effect readable
    // after the scene has dropped it.
    Ptr<ParticleSystem> addEffect(const std::string& name, const Keys& keys, Vec2 at) {
        assets_.write(name, particlePlist(keys));
        Ptr<ParticleSystem> effect = ParticleSystem::create(name);
        effect->setPosition(at);
        scene_->addChild(effect);
        return effect;
    }

    // Declared first and so destroyed last: the members below go in the order that start() uses,
    // scene before engine, with the directory outliving both.
    TempDir assets_;
    std::unique_ptr<dabble::test::Harness> harness_;
    Ptr<Scene> scene_;
};

class DeterminismTest : public ParticlesTest {
  public:
    // A spray with variance in everything, drawn after half a second.
    std::vector<uint8_t> spray(uint64_t seed) {
        // A new engine for each spray, so the random sequence starts again from the seed and does
        // not run on from the spray before.
        start(seed);
        // At 100 a second, half a second gives about 50 particles, below the cap of 80, so the cap
        // holds none of them back.
        Ptr<ParticleSystem> effect = addEffect("spray.plist",
                                               {{"maxParticles", 80},
                                                {"emissionRate", 100},
                                                {"particleLifespan", 1},
                                                {"particleLifespanVariance", 0.5},
                                                {"angle", 90},
                                                {"angleVariance", 180},
                                                {"speed", 80},
                                                {"speedVariance", 40},
                                                {"startParticleSize", 6},
                                                {"startParticleSizeVariance", 3},
                                                {"finishParticleSize", 1},
                                                {"startColorRed", 0.5},
                                                {"startColorVarianceRed", 0.5},
                                                {"startColorGreen", 0.5},
                                                {"startColorVarianceGreen", 0.5},
                                                {"startColorBlue", 0.5},
                                                {"startColorAlpha", 1},
                                                {"gravityy", -50},
                                                {"rotationStart", 0},
                                                {"rotationStartVariance", 90},
                                                {"rotationEnd", 180}},
                                               {100, 100});
        harness_->advance(0.5);
        // The effect is drawn as a root, so its position (100, 100) is the middle of the 200 × 200
        // target.
        return readAll(*drawn(*harness_, *effect, 200, 200));
    }
};

TEST_F(DeterminismTest, TheSameSeedGivesTheSamePixelsAndAnotherSeedOtherPixels) {
    const std::vector<uint8_t> first = spray(7);
    const std::vector<uint8_t> again = spray(7);
    const std::vector<uint8_t> other = spray(8);
    int lit = 0;
    // Starts at 3 and steps by 4 to read just the alpha byte of each RGBA pixel.
    for (size_t i = 3; i < first.size(); i += 4) lit += first[i] > 0 ? 1 : 0;
    // Without this, two blank pictures would pass the equality check below.
    EXPECT_GT(lit, 100);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
}

TEST_F(ParticlesTest, AFiniteEffectRemovesItselfOnceItsLastParticleHasDied) {
    start();
    // Emits for 0.2 s at 50 a second, about 10 particles and far from the cap of 100. The last is
    // born at about 0.2 s and lives 0.5 s, which gives the 0.7 s used below.
    Ptr<ParticleSystem> burst = addEffect("burst.plist",
                                          with(stillRedDot(), {{"maxParticles", 100},
                                                               {"emissionRate", 50},
                                                               {"duration", 0.2},
                                                               {"particleLifespan", 0.5}}),
                                          {50, 50});
    // Keeps the duration of -1, which means no end. Its one particle is replaced as soon as it
    // dies, as the rate owes several each frame.
    Ptr<ParticleSystem> forever =
        addEffect("forever.plist", with(stillRedDot(), {{"particleLifespan", 0.3}}), {50, 50});

    harness_->advance(0.1);
    EXPECT_TRUE(burst->isActive());
    EXPECT_GT(burst->particleCount(), 0);
    harness_->advance(0.3);  // 0.4 s: no longer emitting, particles still in flight
    EXPECT_FALSE(burst->isActive());
    EXPECT_GT(burst->particleCount(), 0);
    // Being inactive is not enough to be removed: the scene keeps the effect while particles
    // remain.
    EXPECT_EQ(burst->parent(), scene_.get());
    harness_->advance(0.5);  // 0.9 s: the last one died at 0.7 s
    EXPECT_EQ(burst->particleCount(), 0);
    EXPECT_EQ(burst->parent(), nullptr);

    // More than sixteen lifespans of 0.3 s, so the effect has run through many particles and must
    // still be there.
    harness_->advance(5);
    EXPECT_EQ(forever->parent(), scene_.get());
    EXPECT_TRUE(forever->isActive());
    EXPECT_EQ(forever->particleCount(), 1);

    // A stopped endless effect also goes once its particles are gone.
    forever->stopSystem();
    // Longer than the 0.3 s that the last particle can still have to live.
    harness_->advance(0.5);
    EXPECT_EQ(forever->parent(), nullptr);
}

TEST_F(ParticlesTest, NoMoreThanMaxParticlesLiveAtOnce) {
    start();
    Ptr<ParticleSystem> effect =
        addEffect("capped.plist", with(stillRedDot(), {{"maxParticles", 10}}), {50, 50});
    // Thirty frames are half a second, in which 1000 a second would give about 500 particles. None
    // dies meanwhile, as each lives ten seconds.
    for (int i = 0; i < 30; ++i) {
        harness_->tick();
        EXPECT_LE(effect->particleCount(), 10);
    }
    // The loop alone would also pass for an effect that emits too little; this shows that the cap
    // is reached.
    EXPECT_EQ(effect->particleCount(), 10);
    EXPECT_EQ(effect->totalParticles(), 10);

    // An absurd cap is cut rather than reserved.
    Ptr<ParticleSystem> greedy =
        addEffect("greedy.plist", with(stillRedDot(), {{"maxParticles", 2e9}}), {50, 50});
    // 2e9 still fits a 32-bit int, so the limit itself is tested here and not an overflow. The
    // dots are small, so this is the fixed upper limit and not a cut for area as in the next test.
    EXPECT_EQ(greedy->totalParticles(), 10000);
    EXPECT_TRUE(harness_->logged("greedy.plist: maxParticles"));
}

// An effect that asks for ten thousand screen-filling particles at once, as a careless file can:
// its sizes, rate and cap are cut in one log line, and what one frame draws stays within sixteen
// screens of area instead of costing seconds.
TEST_F(ParticlesTest, AnAbsurdEffectIsCutToTheDrawingBudget) {
    start();
    const Keys bomb = {{"maxParticles", 10000},      {"emissionRate", 1e30},
                       {"particleLifespan", 3600},   {"startParticleSize", 1e30},
                       {"finishParticleSize", 1e30}, {"startColorAlpha", 1}};
    Ptr<ParticleSystem> effect = addEffect("bomb.plist", bomb, {360, 640});
    // The cuts are made and logged on creation, before the effect has had a frame.
    EXPECT_EQ(harness_->log().count("bomb.plist: "), 1);
    EXPECT_TRUE(harness_->logged("emissionRate 1e+30 cut to 2000"));
    EXPECT_TRUE(harness_->logged("to stay within the drawing budget"));
    // Long enough at the cut rate of 2000 a second to fill the reduced cap, so the frame measured
    // below is the most expensive one.
    harness_->advance(1);
    EXPECT_EQ(effect->particleCount(), effect->totalParticles());

    // Records the draw commands instead of painting, so the cost can be added up from the quads.
    RecordingRenderer recorder;
    effect->draw(recorder, Affine::identity());
    double area = 0;
    // Adds whole quads, including any part that would lie off the screen.
    for (const DrawCommand& c : recorder.commands()) area += c.quad.size.width * c.quad.size.height;
    // An effect that drew nothing would meet the budget too.
    EXPECT_GT(area, 0);
    // Sixteen screens of 720 × 1280 are 14,745,600 pixels.
    EXPECT_LE(area, 16.0 * 720 * 1280);

    // What a checker reads from the same bytes is what the engine made of them.
    const std::string text = particlePlist(bomb);
    const auto definition = readParticleDefinition(
        std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    ASSERT_TRUE(definition);
    EXPECT_EQ(definition->maxParticles, effect->totalParticles());
    // The file's maxParticles of 10000 is within the fixed limit seen in the test above, so the
    // cut of the cap comes from the drawing budget.
    EXPECT_EQ(definition->cuts.size(), 4u);  // both sizes, the rate and the cap
}

// A lifespan no screen lasts (1e30 s) on particles growing from sizes about 0: the lifespan is
// cut, so the checker reports the pack, and the vanishing particles' texel steps stay finite.
// Drawn on every kernel set, the effect gives the reference rasteriser's bytes.
TEST_F(ParticlesTest, AnEndlessLifespanIsCutAndItsParticlesDrawOnEveryKernelSet) {
    start();
    const Keys endless = {{"maxParticles", 50},
                          {"emissionRate", 100},
                          {"particleLifespan", 1e30},
                          {"startParticleSize", 0},
                          {"startParticleSizeVariance", 12},
                          {"finishParticleSize", 64},
                          {"speed", 40},
                          {"angleVariance", 180},
                          {"startColorAlpha", 1}};
    const std::string text = particlePlist(endless);
    const auto definition = readParticleDefinition(
        std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    ASSERT_TRUE(definition);
    // Must stop the test on failure, since the next line reads the first entry.
    ASSERT_EQ(definition->cuts.size(), 1u);
    EXPECT_EQ(definition->cuts[0], "particleLifespan 1e+30 cut to 3600");

    Ptr<ParticleSystem> effect = addEffect("endless.plist", endless, {0, 0});
    // Over a lifespan of 3600 s the growth towards 64 is only about 0.02 a second, so after half a
    // second the particles still have nearly their starting sizes, those near zero included.
    harness_->advance(0.5);
    ASSERT_GT(effect->particleCount(), 0);
    // The effect sits at (0, 0), so this view alone puts the emitter in the middle of the 96 × 96
    // target.
    const Affine view = Affine::translation({48, 48});
    std::vector<uint8_t> reference;
    // The first name supplies the reference and the rest are compared with it. No frame passes
    // between the draws, so every set is given the same particles.
    for (const std::string& kernels : kernelSetNames()) {
        auto renderer =
            makeSoftwareRenderer({.threads = 1, .keepLayers = false, .kernels = kernels});
        RenderTarget target(96, 96);
        target.clear({30, 60, 90, 255});
        renderer->pushTarget(target, Affine::identity());
        effect->draw(*renderer, view);
        renderer->popTarget();
        const auto& pixels = std::as_const(target).pixels();
        if (reference.empty()) {
            reference = pixels;
            RenderTarget background(96, 96);
            background.clear({30, 60, 90, 255});
            // Checked once, against a target with the same clear colour: otherwise all sets could
            // agree on an empty picture.
            EXPECT_NE(pixels, std::as_const(background).pixels()) << "the particles show";
        } else {
            EXPECT_EQ(pixels, reference) << kernels;
        }
    }
}

TEST_F(ParticlesTest, AMissingOrBrokenDefinitionGivesAnEffectThatEmitsNothing) {
    start();
    // Ends inside a key element, so it cannot be parsed. The other name, absent.plist, is never
    // written.
    assets_.write("broken.plist", std::string("<plist><dict><key>maxParticles"));
    for (const std::string name : {"absent.plist", "broken.plist"}) {
        SCOPED_TRACE(name);
        Ptr<ParticleSystem> effect = ParticleSystem::create(name);
        ASSERT_TRUE(effect);
        scene_->addChild(effect);
        harness_->advance(1);
        EXPECT_EQ(effect->particleCount(), 0);
        EXPECT_FALSE(effect->isActive());
        // A finished effect also has no particles and is inactive, but that one leaves its parent;
        // a failed load must not.
        EXPECT_EQ(effect->parent(), scene_.get());  // inert, not pulled from under its owner
        // The broken file is reported in the same words as the absent one, and once only, although
        // a second of frames has passed.
        EXPECT_EQ(harness_->log().count("missing asset: " + name), 1);
    }
}

// Type 0 stays where it was born, at (20, 20). Type 1 moves with the emitter's parent only: (20,
// 20 + 30). Type 2 moves with the emitter as well: (20 + 40, 20 + 30).
TEST_F(ParticlesTest, PositionTypeDecidesWhetherParticlesFollowTheEmitterOrItsParent) {
    struct Case {
        int positionType;
        Vec2 expected;
    };
    // Emitted at (20, 20); then the holder moves up 30 and the emitter right 40 inside it.
    for (const Case& c : {Case{0, {20, 20}}, Case{1, {20, 50}}, Case{2, {60, 50}}}) {
        SCOPED_TRACE(testing::Message() << "positionType " << c.positionType);
        start();
        Ptr<Node> holder = Node::create();
        scene_->addChild(holder);
        assets_.write("dot.plist",
                      particlePlist(with(stillRedDot(), {{"positionType", c.positionType}})));
        Ptr<ParticleSystem> effect = ParticleSystem::create("dot.plist");
        effect->setPosition(20, 20);
        holder->addChild(effect);
        // The particle is born here, while the holder is still at the origin and the emitter at
        // (20, 20).
        harness_->tick();
        ASSERT_EQ(effect->particleCount(), 1);
        // Both moves come after the last frame, so the drawing itself has to take the new
        // positions into account.
        holder->setPosition(0, 30);
        effect->setPosition(60, 20);

        // The holder is drawn, not the effect, so that its move of 30 shows.
        Ptr<RenderTexture> rt = drawn(*harness_, *holder, 100, 100);
        EXPECT_TRUE(isRed(pixelAt(*rt, int(c.expected.x), int(c.expected.y))));
        EXPECT_EQ(countLit(*rt), 16);  // one 4 × 4 dot, nowhere else
    }
}

TEST_F(ParticlesTest, ParticlesScaleWithTheirNode) {
    for (float scale : {1.0f, 2.0f, 3.0f}) {
        SCOPED_TRACE(scale);
        start();
        Ptr<ParticleSystem> effect = addEffect("dot.plist", stillRedDot(), {50, 50});
        effect->setScale(scale);
        harness_->tick();
        Ptr<RenderTexture> rt = drawn(*harness_, *effect, 100, 100);
        // Both sides grow, so the area goes with the square: at scale 3 the dot is 12 × 12, or 144
        // pixels. The sides 4, 8 and 12 are even, so a dot centred on (50, 50) has its edges on
        // whole pixels.
        EXPECT_EQ(countLit(*rt), int(16 * scale * scale));
        EXPECT_TRUE(isRed(pixelAt(*rt, 50, 50)));
    }
}

TEST_F(ParticlesTest, GravityModeMovesWithSpeedAndGravity) {
    start();
    Ptr<ParticleSystem> effect = addEffect(
        "thrown.plist", with(stillRedDot(6), {{"speed", 100}, {"angle", 0}, {"gravityy", -100}}),
        {50, 150});
    harness_->tick();  // born at (50, 150)
    harness_->advance(1);
    // One second later: 100 to the right and ½·100·t² ≈ 50 down (51 with 60 steps).
    Ptr<RenderTexture> rt = drawn(*harness_, *effect, 300, 300);
    // The dot is centred near (150, 99) and reaches 3 to each side, so this pixel lies well inside
    // it and small rounding does no harm.
    EXPECT_TRUE(isRed(pixelAt(*rt, 151, 99)));
    EXPECT_EQ(countLit(*rt), 36);
}

TEST_F(ParticlesTest, RadiusModeCirclesTheEmitterCounterClockwise) {
    start();
    // Equal radii keep the particle 20 from the emitter all the time, so only the rotation moves
    // it.
    Ptr<ParticleSystem> effect = addEffect("orbit.plist",
                                           with(stillRedDot(), {{"emitterType", 1},
                                                                {"maxRadius", 20},
                                                                {"minRadius", 20},
                                                                {"rotatePerSecond", 90},
                                                                {"angle", 0}}),
                                           {50, 50});
    harness_->tick();
    Ptr<RenderTexture> early = drawn(*harness_, *effect, 100, 100);
    // One frame turns it at most 1.5 degrees, about half a pixel at radius 20, so the 4 × 4 dot
    // still covers its starting point.
    EXPECT_TRUE(isRed(pixelAt(*early, 70, 50)));
    harness_->advance(1);  // a quarter turn
    Ptr<RenderTexture> later = drawn(*harness_, *effect, 100, 100);
    // With y pointing up, a counter-clockwise quarter turn leads from the right of the emitter to
    // above it.
    EXPECT_TRUE(isRed(pixelAt(*later, 50, 70)));
    EXPECT_FALSE(isRed(pixelAt(*later, 70, 50)));
}

TEST_F(ParticlesTest, BlendFactorsFromTheFileAllowForPremultipliedTextures) {
    struct Case {
        int src, dst;
        BlendFunc expected;
    };
    // The first and third rows expect the same result: colours already multiplied by alpha must
    // not be multiplied by it again, so a source factor of 770, GL's source alpha, acts like 1. In
    // the last row the destination 1 is valid by itself, yet the whole pair falls back to the
    // default.
    const Case cases[] = {
        {770, 771, BlendFunc::alphaPremultiplied()},
        {770, 1, BlendFunc::additive()},
        {1, 771, BlendFunc::alphaPremultiplied()},
        {774, 0, {BlendFactor::DST_COLOR, BlendFactor::ZERO}},
        {12345, 1, BlendFunc::alphaPremultiplied()},  // not a GL factor
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.src << ", " << c.dst);
        assets_.write("blend.plist",
                      particlePlist(with(stillRedDot(), {{"blendFuncSource", c.src},
                                                         {"blendFuncDestination", c.dst}})));
        // The blend is settled on creation, so no scene or frame is needed.
        EXPECT_EQ(ParticleSystem::create("blend.plist")->blendFunc(), c.expected);
    }
}

}  // namespace
}  // namespace easel::test
