// The accessory animations of play mode: for every picture, which images and sheet frames the
// animation is made of and how they move over time, the counters that vary successive copies,
// and the fireworks' tags. Built with the generated asset pack and scripted random draws.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <ostream>
#include <string>

#include "AppHarness.h"
#include "Harness.h"
#include "animation/AccAnimation.h"
#include "easel/sprite_frame.h"
#include "shell/DeviceProfile.h"
#include "shell/Globals.h"

namespace {

using dabble::test::Harness;
using dabble::test::textureName;
using easel::Node;
using easel::Ptr;
using easel::Sprite;
using easel::Vec2;

// The frame that SetUp() starts with. Expected positions below are written as shares of W and H,
// so they hold at this size and not after start() with another frame.
constexpr float W = 720, H = 1280;
// At this step 0.03 s is six ticks, 0.05 s ten and 0.15 s thirty, so the beats and frame changes
// tested below fall on whole ticks.
constexpr double kTick = 1.0 / 200;  // fine enough for the 0.03 s wing beats
constexpr Vec2 kPoint{300, 600};

// The tree under a node as texture names, depth first in drawing order; "-" for a node
// without a texture: "-(a.png(a.png) b.png)".
std::string shape(const Node& node) {
    const std::string name = textureName(&node);
    std::string out = name.empty() ? "-" : name;
    // A leaf ends here without brackets, so "a.png" and "a.png(...)" also tell apart a node
    // without children from one with some.
    if (node.childCount() == 0) return out;
    out += "(";
    for (size_t i = 0; i < node.childCount(); ++i) {
        if (i > 0) out += " ";
        out += shape(*node.children()[i]);
    }
    return out + ")";
}

// Equal, with '?' in the pattern standing for any one character.
bool matches(const std::string& pattern, const std::string& text) {
    // Comparing lengths first makes '?' stand for exactly one character and keeps the index inside
    // both strings: "accS1_1_?.png" fits accS1_1_6.png but would not fit accS1_1_10.png.
    if (pattern.size() != text.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (pattern[i] != '?' && pattern[i] != text[i]) return false;
    return true;
}

// Where a relative Bezier move with these points stands at progress t.
Vec2 curveAt(Vec2 c1, Vec2 c2, Vec2 end, float t) {
    // The move is relative, so its start is (0, 0) and the u³ term drops out. At t = 0.5 the
    // weights of c1, c2 and end are 0.375, 0.375 and 0.125; at t = 0.25 they are about 0.422,
    // 0.141 and 0.016.
    const float u = 1 - t;
    const float k1 = 3 * t * u * u, k2 = 3 * t * t * u, k3 = t * t * t;
    return {k1 * c1.x + k2 * c2.x + k3 * end.x, k1 * c1.y + k2 * c2.y + k3 * end.y};
}

Node& child(Node& node, size_t i) {
    // at() checks the index, so a tree with too few children fails the test at this call instead
    // of reading past the end of the list.
    return *node.children().at(i);
}

// A test scripts the random draws and builds an animation with build(), then moves time with
// runFor() and looks at the nodes. Both work on the harness that start() made, and building again
// restarts the clock that runFor() counts on.
class AccAnimationTest : public ::testing::Test {
  protected:
    void SetUp() override { start({720, 1280}); }

    void start(easel::Size frame) {
        // The old harness goes before the globals are reset and the next one is made. Assigning
        // straight over it would construct the new harness while the old one was still alive.
        harness_.reset();
        dabble::test::resetAppGlobals();
        harness_ = std::make_unique<Harness>(dabble::test::framedAt(frame, kTick));
        harness_->setDesignResolution(dabble::designSizeForFrame(frame));
        dabble::applyProfileRule();
        // build() adds its node to the running scene, so a scene is set, and has had a tick,
        // before a test body starts.
        harness_->runScene(easel::Scene::create());
        harness_->tick();
    }

    // The animation of a picture's accessory placed at `point`, set there and running; `draws`
    // are the next random values.
    Sprite& build(int theme, int picture, std::initializer_list<uint32_t> draws = {},
                  Vec2 point = kPoint) {
        // goAni() is given just the point; the picture reaches it through these two globals, so
        // they must be set before the call.
        g_selectedThemeNum = theme;
        g_selectedPicNum = picture;
        // Scripted ahead of goAni(), so that the first value is there for the animation's first
        // draw. The order of `draws` is therefore the order in which the animation asks for them.
        h().random().script(draws);
        Ptr<Sprite> node = AccAnimation::getInstance()->goAni(point);
        node->setPosition(point);
        h().runningScene()->addChild(node);
        // Several builds with no tick between them share this start time, so one runFor() moves
        // them together, as the hop and swing test does.
        builtAt_ = h().now();
        elapsed_ = 0;
        // The scene holds the node once the local Ptr is gone, so the reference is good while the
        // node stays in the scene and start() is not called again.
        return *node;
    }

    // Lets the animations built last run `seconds` more. Time is counted from their first step,
    // which comes with the next tick and takes no time.
    void runFor(double seconds) {
        // The target is the sum of the calls since the last build, so rounding in one call does
        // not carry into the next. After a build, runFor(0.5) makes 101 ticks: one to start the
        // actions and 100 that move them. The 1e-9 keeps a rounding error in the clock from adding
        // another tick.
        elapsed_ += seconds;
        while (h().now() < builtAt_ + kTick + elapsed_ - 1e-9) h().tick();
    }

    easel::Rect frameRect(const std::string& name) {
        easel::SpriteFrame* frame = h().context().spriteFrames().frame(name);
        EXPECT_NE(frame, nullptr) << name;
        // The expectation above does not stop the test, so a missing frame gives an empty
        // rectangle here instead of a null dereference.
        return frame ? frame->rect : easel::Rect{};
    }

    Harness& h() { return *harness_; }
    std::unique_ptr<Harness> harness_;
    // Harness time at the last build(); runFor() counts from one tick after it.
    double builtAt_ = 0;
    // Seconds asked of runFor() since the last build(), summed over its calls.
    double elapsed_ = 0;
};

// --- what each picture's animation is made of

struct PictureShape {
    int theme, picture;
    // A pattern for matches(), in the notation of shape().
    const char* shape;
};

// An image with the same image inside its brackets is a piece carrying its glow, a second copy
// laid over it that fades in and out.
constexpr const char* kDiagonalFall =
    "-(accS0_0_1.png(accS0_0_1.png) accS0_0_0.png(accS0_0_0.png))";
constexpr const char* kFirework = "-(aniFireWork.png)";
constexpr const char* kPulse = "-(accSS0_5.png(accSS0_5.png))";
constexpr const char* kPendulum = "-(accS1_2_1.png(accSS1_2.png))";
// The '?' is the variant digit. It depends on how many copies were built before, so the pattern
// holds whatever ran earlier.
constexpr const char* kTumble = "-(-(accS1_1_?.png))";

// Ten pictures for each of the two themes. Rows that use the same constant expect the same tree,
// such as the fireworks of pictures 1 and 9 in theme 0 and picture 9 in theme 1.
const PictureShape kShapes[] = {
    {0, 0, kDiagonalFall},
    {0, 1, kFirework},
    {0, 2, "-(accS0_2_?.png)"},
    {0, 3, "-(accS0_2_?.png)"},
    {0, 4, "-(-(accS0_4_1.png(accS0_4_1.png) accS0_0_0.png(accS0_0_0.png)))"},
    {0, 5, kPulse},
    {0, 6, "-(-(accS0_6_1.png accS0_6_2.png accS0_6_0.png))"},
    {0, 7, "-(rainbow.png)"},
    {0, 8, "-(-(ballonLine.png accSS0_8.png))"},
    {0, 9, kFirework},
    {1, 0, kDiagonalFall},
    {1, 1, kTumble},
    {1, 2, kPendulum},
    {1, 3, "-(-(aniBird.png))"},
    {1, 4, "-(-(accS1_4_0.png accS1_4_1.png accS1_4_2.png))"},
    {1, 5, kPulse},
    {1, 6, "-(-(accS1_6_1.png accS1_6_2.png accS1_6_3.png accS1_6_0.png))"},
    {1, 7, kPendulum},
    {1, 8, kTumble},
    {1, 9, kFirework},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PictureShape. Without it a failing case would be printed as raw bytes.
void PrintTo(const PictureShape& p, std::ostream* out) {
    *out << "theme " << p.theme << ", picture " << p.picture;
}

class AccAnimationShape : public AccAnimationTest,
                          public ::testing::WithParamInterface<PictureShape> {};

// No draws are scripted here, so the checks keep to what does not depend on them: the tree, the
// scale on the large profile, the log and whether something runs.
TEST_P(AccAnimationShape, IsBuiltFromThePicturesImagesAndFrames) {
    const PictureShape& p = GetParam();
    Sprite& node = build(p.theme, p.picture);
    EXPECT_EQ(AccAnimation::getInstance()->currentNode(), &node);
    EXPECT_TRUE(matches(p.shape, shape(node))) << shape(node);
    EXPECT_FLOAT_EQ(node.scaleX(), 1);
    // A second of play gives the animation time to ask for later images and frames before the log
    // is searched.
    runFor(1.0);
    EXPECT_FALSE(h().logged("missing")) << "an image or frame is missing from the asset pack";
    // The falls move the node itself while the pulse moves its first child, so the actions of both
    // are added up. child() needs at least one child, which each row of the table has.
    EXPECT_GT(node.runningActionCount() + child(node, 0).runningActionCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(EveryPicture, AccAnimationShape, ::testing::ValuesIn(kShapes),
                         [](const auto& info) {
                             // GoogleTest wants unique names of letters, digits and underscores,
                             // so theme and picture are joined without a separator: {1, 4} becomes
                             // Fairy4.
                             return (info.param.theme == 0 ? std::string("Dancing")
                                                           : std::string("Fairy")) +
                                    std::to_string(info.param.picture);
                         });

TEST_F(AccAnimationTest, APictureWithoutAnAnimationGivesAnEmptyNode) {
    // The Vec2 only carries a pair of numbers, cast back to int below: a theme past the last, a
    // negative theme, and the first picture number past the end. build() dereferences the result,
    // so goAni() must return a node even for these.
    for (Vec2 selection : {Vec2{2, 0}, Vec2{-1, 3}, Vec2{0, 10}}) {
        Sprite& node = build(int(selection.x), int(selection.y));
        EXPECT_EQ(node.childCount(), 0u);
        EXPECT_EQ(node.runningActionCount(), 0u);
    }
}

TEST_F(AccAnimationTest, OnTheSmallProfileTheNodeIsScaledLikeThePicture) {
    // Replaces the harness that SetUp() made, this time with the small frame.
    start({480, 800});
    Sprite& node = build(0, 5);
    EXPECT_FLOAT_EQ(node.scaleX(), g_phoneScale);
    EXPECT_FLOAT_EQ(node.scaleY(), g_phoneScale);
    // The scale is the rounded 0.667, not the exact ratio 480/720; two thirds would miss this
    // tolerance by far.
    EXPECT_NEAR(g_phoneScale, 0.667f, 1e-6);
}

// --- how they move

TEST_F(AccAnimationTest, DiagonalFallGlowsSpinsAndCrossesTheScreenThenComesBackIn) {
    // d = 10/20 + 0.5 = 1 s glow fades; t = 20/10 + 4 = 6 s fall; re-entry x = 100 + 0.15·W.
    Sprite& node = build(1, 0, {10, 20, 100});
    Node& piece = child(node, 0);
    Node& star = child(node, 1);
    EXPECT_EQ(piece.anchorPoint(), (Vec2{0, 0}));
    Node& glow = child(piece, 0);
    EXPECT_EQ(glow.blendFunc(), easel::BlendFunc::additive());
    EXPECT_EQ(glow.anchorPoint(), (Vec2{0, 0}));
    runFor(0.5);
    EXPECT_NEAR(glow.opacity(), 128, 3);
    EXPECT_NEAR(star.rotation(), 180, 2);
    EXPECT_NEAR(child(star, 0).opacity(), 128, 3);
    // The fall drifts left by 0.3·W = 216 while it drops by H, over 6 s. After 0.5 s that is 18 to
    // the left and about 107 down, near (282, 493).
    EXPECT_NEAR(node.x(), kPoint.x - 0.3f * W * 0.5f / 6, 1);
    EXPECT_NEAR(node.y(), kPoint.y - H * 0.5f / 6, 2);
    runFor(5.5);
    // Now 6 s in all: the first fall is over and the node is back at the top edge, at x = 100 +
    // 108 = 208. The wider tolerance on y leaves room for the next fall having begun.
    EXPECT_NEAR(node.x(), 100 + 0.15f * W, 1);
    EXPECT_NEAR(node.y(), H, 4);
}

TEST_F(AccAnimationTest, FireworkBurstsAtTheAccessoryThenCyclesThroughThreeNearbySpots) {
    // Frame delay 5/100 + 0.1 = 0.15 s; the spots are (R mod ⌊W⌋) / 8 − W/16 and the same in H.
    Sprite& node = build(0, 1, {5, 800, 1360, 16, 0, 7, 8});
    Sprite& burst = static_cast<Sprite&>(child(node, 0));
    EXPECT_EQ(burst.blendFunc(), easel::BlendFunc::additive());
    EXPECT_EQ(burst.textureRect(), frameRect("firework00.png"));
    // The extra 0.05 s puts this check, and those after it, inside a frame instead of on its
    // boundary: 0.5 s lies in the fourth frame, which lasts from 0.45 to 0.6 s.
    runFor(0.15 * 3 + 0.05);
    EXPECT_EQ(burst.textureRect(), frameRect("firework03.png"));
    EXPECT_EQ(burst.position(), (Vec2{0, 0}));
    // Ten frames of 0.15 s make a burst of 1.5 s, so at 1.55 s the second burst shows its first
    // frame at a new spot.
    runFor(0.15 * 7);
    EXPECT_EQ(burst.textureRect(), frameRect("firework00.png"));
    // Draws 800 and 1360 both leave 80 after the modulo, and 80 / 8 = 10. The division is in whole
    // numbers, which the last spot shows: 7 / 8 gives 0 and 8 / 8 gives 1.
    EXPECT_EQ(burst.position(), (Vec2{10 - W / 16, 10 - H / 16}));
    runFor(1.5);
    EXPECT_EQ(burst.position(), (Vec2{2 - W / 16, 0 - H / 16}));
    runFor(1.5);
    EXPECT_EQ(burst.position(), (Vec2{0 - W / 16, 1 - H / 16}));
}

TEST_F(AccAnimationTest, FireworksAreTaggedInTheOrderTheyAreBuilt) {
    // Fireworks built earlier may already have counted, so the tags are checked against this value
    // and not against fixed numbers.
    const int before = AccAnimation::getInstance()->fireworkCount();
    Sprite& first = build(0, 1);
    Sprite& second = build(1, 9);
    Sprite& third = build(0, 9);
    EXPECT_EQ(child(first, 0).tag(), AccAnimation::kFireworkTagBase + before + 1);
    EXPECT_EQ(child(second, 0).tag(), AccAnimation::kFireworkTagBase + before + 2);
    EXPECT_EQ(child(third, 0).tag(), AccAnimation::kFireworkTagBase + before + 3);
    // A pulse is built to show that other animations leave the firework count alone.
    build(0, 5);
    EXPECT_EQ(AccAnimation::getInstance()->fireworkCount(), before + 3);
}

TEST_F(AccAnimationTest, RainbowPlaysElevenFramesEndingOnRainbow010) {
    Sprite& node = build(0, 7, {0});  // 0.1 s a frame
    Sprite& bands = static_cast<Sprite&>(child(node, 0));
    EXPECT_EQ(bands.textureRect(), frameRect("rainbow_00.png"));
    // The checks fall mid-frame: 0.95 s is in the tenth frame, 1.05 s in the eleventh, and 1.15 s
    // is back in the first, as eleven frames take 1.1 s.
    runFor(0.95);
    EXPECT_EQ(bands.textureRect(), frameRect("rainbow_09.png"));
    runFor(0.1);
    EXPECT_EQ(bands.textureRect(), frameRect("rainbow_010.png"));
    runFor(0.1);
    EXPECT_EQ(bands.textureRect(), frameRect("rainbow_00.png"));
}

TEST_F(AccAnimationTest, HopJumpsInPlaceAndSwingRocksTwentyDegrees) {
    // Hop: 5/10 + 0.5 = 1 s a jump, 10 + 20 = 30 high.
    Node& hopper = child(build(0, 2, {5, 10}), 0);
    // Swing: 5/50 + 0.2 = 0.3 s a quarter.
    Node& swinger = child(build(0, 3, {5}), 0);
    // The checks fall at 0.3, 0.5, 0.9 and 1.0 s from the common start. The swing is at one side
    // after a quarter and at the other after three; the hop is at its top halfway and lands at 1
    // s.
    runFor(0.3);
    EXPECT_NEAR(swinger.rotation(), 20, 0.5);
    runFor(0.2);
    EXPECT_NEAR(hopper.y(), 30, 0.5);
    EXPECT_FLOAT_EQ(hopper.x(), 0);
    runFor(0.4);
    EXPECT_NEAR(swinger.rotation(), -20, 0.5);
    runFor(0.1);
    EXPECT_NEAR(hopper.y(), 0, 0.5);
}

TEST_F(AccAnimationTest, SuccessiveCopiesTakeSuccessiveImageVariants) {
    // Dancing pictures 2 and 3 share one counter over four images.
    auto variant = [&](int theme, int picture, const char* prefix) {
        const std::string name = textureName(&child(build(theme, picture), 0));
        EXPECT_EQ(name.rfind(prefix, 0), 0u) << name;
        // stoi() stops at the first character that is not a digit, so the ".png" left after the
        // prefix does no harm.
        return std::stoi(name.substr(std::string(prefix).size()));
    };
    // The counter may stand anywhere when the test starts, so the first copy gives the base. Four
    // more, alternating between pictures 3 and 2, go once round: from 3 the variants are 0, 1, 2,
    // 3.
    const int first = variant(0, 2, "accS0_2_");
    for (int copy = 1; copy < 5; ++copy)
        EXPECT_EQ(variant(0, copy % 2 == 0 ? 2 : 3, "accS0_2_"), (first + copy) % 4);

    // Fairy pictures 1 and 8 each count on their own over seven images.
    auto tumble = [&](int picture) {
        const std::string name = textureName(&child(child(build(1, picture), 0), 0));
        return std::stoi(name.substr(std::string("accS1_1_").size()));
    };
    const int b = tumble(1), c = tumble(8);
    // Picture 8 was built between the first and second copies of picture 1. With one shared
    // counter the first pass would therefore give b + 2 and not b + 1.
    for (int copy = 1; copy < 8; ++copy) EXPECT_EQ(tumble(1), (b + copy) % 7);
    EXPECT_EQ(tumble(8), (c + 1) % 7);
}

TEST_F(AccAnimationTest, RadialFallTravelsAwayFromThePointBelowTheMiddle) {
    const Vec2 middle{0.53f * W, 0.26f * H};
    struct Case {
        Vec2 point;
        float rotation;
    };
    // Unturned, the piece falls straight down. Rotation is clockwise, so 180 sends it up, 45 more
    // leans it to the right and 45 less to the left.
    const Case cases[] = {
        {middle + Vec2{0, 400}, 180},     // right above it: straight up
        {middle + Vec2{100, 100}, 225},   // up and to the right
        {middle + Vec2{-100, 100}, 135},  // up and to the left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        Sprite& node = build(0, 4, {0, 0}, c.point);  // glow 0.5 s, fall 4 s
        EXPECT_NEAR(node.rotation(), c.rotation, 1e-3);
        Node& group = child(node, 0);
        EXPECT_EQ(child(group, 0).anchorPoint(), (Vec2{0.5f, 0}));
        // The group moves inside a turned node, so its own coordinates would not show the
        // direction on screen; both ends are taken in world space.
        const Vec2 before = group.convertToWorldSpace({0, 0});
        runFor(1.0);
        const Vec2 after = group.convertToWorldSpace({0, 0});
        // The distance moved is projected on the direction from the middle to the point. One
        // second of the 4 s fall should cover a quarter of H, 320, along it; a move towards the
        // middle would come out negative.
        const Vec2 away = c.point - middle;
        const float along = ((after - before).x * away.x + (after - before).y * away.y) /
                            std::hypot(away.x, away.y);
        EXPECT_NEAR(along, H / 4, 8);
        // Takes this case's animation out of the scene before the next one is built.
        node.removeFromParent();
    }
}

TEST_F(AccAnimationTest, PulseSwellsWhileItsGlowFlares) {
    Node& piece = child(build(0, 5, {0}), 0);  // d = 0.5 s: swell 0.1 s, settle 0.5 s
    Node& glow = child(piece, 0);
    runFor(0.1);
    EXPECT_NEAR(piece.scale(), 1.5f, 0.02);
    EXPECT_NEAR(glow.opacity(), 125, 3);
    // 0.6 s in all, the end of the settle: the piece is back at its own size and the glow has gone
    // out.
    runFor(0.5);
    EXPECT_NEAR(piece.scale(), 1, 0.02);
    EXPECT_NEAR(glow.opacity(), 0, 3);
}

TEST_F(AccAnimationTest, FigureEightFliesTwoMirroredLoopsFacingItsWay) {
    // u = 0: beats of 0.1, 0.05 and 0.03 s, loops of 3 s, k = 1.6; odd R2: first to the right;
    // the whole figure turned by 370 mod 360.
    Sprite& node = build(0, 6, {0, 1, 370});
    EXPECT_FLOAT_EQ(node.rotation(), 10);
    Node& flyer = child(node, 0);
    Node& left = child(flyer, 0);
    Node& right = child(flyer, 1);
    Node& body = child(flyer, 2);
    EXPECT_EQ(body.zOrder(), 1);
    EXPECT_EQ(left.anchorPoint(), (Vec2{1, 0.5f}));
    EXPECT_EQ(right.anchorPoint(), (Vec2{0, 0.5f}));
    // The end of the first beat; the 0.08 s added below covers the beats of 0.05 and 0.03 s.
    runFor(0.1);
    EXPECT_NEAR(left.scaleX(), 0.4f, 0.02);
    EXPECT_NEAR(left.skewY(), -40, 1);
    EXPECT_NEAR(right.skewY(), 30, 1);
    EXPECT_NEAR(body.y(), -2, 0.1);
    runFor(0.08);
    EXPECT_NEAR(left.skewY(), 60, 1);
    EXPECT_NEAR(right.skewY(), -60, 1);
    EXPECT_EQ(left.color(), (easel::Color3B{255, 215, 230}));
    // Halfway round the first loop it is furthest out on its side, heading down.
    runFor(1.5 - 0.18);
    // A loop ends where it starts, so at t = 0.5 only the control points count, with a weight of
    // 0.375 each: 0.75 · 200 · 1.6 = 240.
    EXPECT_NEAR(flyer.x(), 0.375f * 2 * 200 * 1.6f, 1);
    EXPECT_NEAR(flyer.y(), 0, 1);
    EXPECT_NEAR(flyer.rotation(), 180, 2);
    runFor(1.5);
    EXPECT_NEAR(flyer.x(), 0, 0.5);
    EXPECT_NEAR(flyer.y(), 0, 0.5);
    // 4.5 s in all, halfway round the second loop: the same distance out on the other side, again
    // heading down.
    runFor(1.5);
    EXPECT_NEAR(flyer.x(), -240, 1);
    EXPECT_NEAR(flyer.rotation(), 180, 2);
}

TEST_F(AccAnimationTest, BalloonRisesOffTheTopAndComesBackFromBelow) {
    // Line frames every 0.3 s; a 4 s rise bowed by W/5 + 10; back in at x 300.
    Sprite& node = build(0, 8, {0, 0, 10, 300});
    Node& group = child(node, 0);
    EXPECT_EQ(child(group, 0).anchorPoint(), (Vec2{1, 1}));
    // Worked out: c1 = (154, 512), c2 = (-134, 1024), end = (0, 1536). The heights are thirds of
    // the rise, so the balloon climbs evenly while it sways.
    const Vec2 c1{W / 5 + 10, 1.2f * H / 3}, c2{-W / 5 + 10, 2 * (1.2f * H / 3)}, end{0, 1.2f * H};
    runFor(2.0);
    // Halfway: x = 300 + 0.375 · (154 - 134) = 307.5 and y = 600 + 768 = 1368, already above the
    // top edge.
    const Vec2 half = kPoint + curveAt(c1, c2, end, 0.5f);
    EXPECT_NEAR(node.x(), half.x, 0.5);
    EXPECT_NEAR(node.y(), half.y, 0.5);
    // A quarter into the second rise, from the bottom of the screen.
    runFor(3.0);
    // The second rise starts at y = -128, and a quarter of 1536 brings it to 256.
    const Vec2 again = Vec2{300, -0.1f * H} + curveAt(c1, c2, end, 0.25f);
    EXPECT_NEAR(node.x(), again.x, 0.5);
    EXPECT_NEAR(node.y(), again.y, 0.5);
}

TEST_F(AccAnimationTest, TumblingFallSpinsDownTheScreenAndComesBackFromTheTop) {
    Sprite& node = build(1, 8, {0, 10, 300});  // 4 s fall bowed by W/4 + 10, back in at 300
    Node& piece = child(child(node, 0), 0);
    runFor(0.5);
    EXPECT_NEAR(piece.rotation(), 180, 2);
    // The control points are thirds of 1.2·H but the end is at 1.1·H, so unlike the balloon this
    // fall is not quite even. Halfway down it has dropped 576 + 176 = 752, to y = -152.
    const Vec2 c1{W / 4 + 10, -1.2f * H / 3}, c2{-W / 4 + 10, -2 * (1.2f * H / 3)};
    const Vec2 end{0, -1.1f * H};
    runFor(1.5);
    const Vec2 half = kPoint + curveAt(c1, c2, end, 0.5f);
    EXPECT_NEAR(node.x(), half.x, 0.5);
    EXPECT_NEAR(node.y(), half.y, 0.5);
    runFor(3.0);
    // Coming back in at 1.1·H, a fall of the same length ends at y = 0.
    const Vec2 again = Vec2{300, 1.1f * H} + curveAt(c1, c2, end, 0.25f);
    EXPECT_NEAR(node.x(), again.x, 0.5);
    EXPECT_NEAR(node.y(), again.y, 0.5);
}

TEST_F(AccAnimationTest, PendulumHangsBelowThePointAndSwingsWhileItsCharmSpins) {
    Sprite& node = build(1, 2, {30});  // d = 30/100 + 0.7 = 1 s
    Node& arm = child(node, 0);
    Node& charm = child(arm, 0);
    const float armHeight = arm.contentSize().height;
    // With a height of zero the position checks below would prove nothing about the arm.
    EXPECT_GT(armHeight, 0);
    EXPECT_EQ(arm.anchorPoint(), (Vec2{0.5f, 0}));
    // Anchored at its bottom middle and lowered by its own height, the arm reaches up to the
    // node's origin and turns about its lower end.
    EXPECT_EQ(arm.position(), (Vec2{0, -armHeight}));
    EXPECT_EQ(charm.position(), (Vec2{0, armHeight}));
    runFor(0.5);
    EXPECT_NEAR(charm.rotation(), 180, 2);
    runFor(0.5);
    // One second takes the arm out to 15 degrees and the next brings it back, while the charm
    // makes a full turn a second.
    EXPECT_NEAR(arm.rotation(), 15, 0.2);
    runFor(1.0);
    EXPECT_NEAR(arm.rotation(), 0, 0.2);
}

TEST_F(AccAnimationTest, BirdCircuitFliesFourLegsMirroredWhileGoingRight) {
    Sprite& node = build(1, 3, {0});  // 1 s legs, a wing frame every 0.03 s
    Node& group = child(node, 0);
    Sprite& bird = static_cast<Sprite&>(child(group, 0));
    EXPECT_EQ(bird.textureRect(), frameRect("bird0.png"));
    // Frame 3 shows from 0.09 to 0.12 s.
    runFor(0.1);
    EXPECT_EQ(bird.textureRect(), frameRect("bird3.png"));
    struct Leg {
        Vec2 position, scale;
    };
    // Where each leg ends, relative to the node; a negative x scale is the bird mirrored. The last
    // leg brings the group back to its place and full size.
    const Leg legs[] = {
        {{-100, -30}, {-0.4f, 0.8f}},
        {{0, -60}, {-0.6f, 0.6f}},
        {{100, -30}, {0.4f, 0.8f}},
        {{0, 0}, {1, 1}},
    };
    // Completes the first leg. The loop then checks before it runs on, so each pass looks at the
    // end of its own leg.
    runFor(0.9);
    for (const Leg& leg : legs) {
        EXPECT_NEAR(group.x(), leg.position.x, 1);
        EXPECT_NEAR(group.y(), leg.position.y, 1);
        EXPECT_NEAR(group.scaleX(), leg.scale.x, 0.02);
        EXPECT_NEAR(group.scaleY(), leg.scale.y, 0.02);
        runFor(1.0);
    }
}

TEST_F(AccAnimationTest, HoverCopiesFaceAlternateWaysAndBeatTheirWings) {
    Node& one = child(build(1, 4, {0, 25, 25, 25, 25}), 0);
    Node& two = child(build(1, 4), 0);
    EXPECT_FLOAT_EQ(one.scaleY(), 0.3f);
    EXPECT_FLOAT_EQ(two.scaleY(), 0.3f);
    EXPECT_FLOAT_EQ(std::abs(one.scaleX()), 0.3f);
    // Which way the first copy faces depends on the copies built before it, so the test asks just
    // for opposite signs.
    EXPECT_FLOAT_EQ(one.scaleX(), -two.scaleX());
    Node& wing1 = child(one, 1);
    Node& wing2 = child(one, 2);
    EXPECT_EQ(wing1.anchorPoint(), (Vec2{0, 1}));
    EXPECT_EQ(wing1.position(), (Vec2{0, 10}));
    EXPECT_EQ(wing2.anchorPoint(), (Vec2{0.5f, 1}));
    runFor(0.05);
    EXPECT_NEAR(wing1.rotation(), -90, 1);
    EXPECT_NEAR(wing2.rotation(), 90, 1);
    // Nudges of (0, 0) twice: the group stays home.
    runFor(1.0);
    // The four scripted 25s are the draws for these two nudges, a pair for each; 25 is the value
    // that comes out as no offset.
    EXPECT_NEAR(one.x(), 0, 1e-3);
    EXPECT_NEAR(one.y(), 0, 1e-3);
}

TEST_F(AccAnimationTest, FlutterCircuitPlacesItsPartsOnTheBodyAndFliesNarrower) {
    Sprite& node = build(1, 6, {0});  // 1 s legs
    Node& group = child(node, 0);
    Node& body = child(group, 3);
    EXPECT_EQ(body.zOrder(), 1);
    // The parts are placed by shares of the body's size, so it is read from the node instead of
    // being written into the test; the offsets 20 and 15 are fixed.
    const easel::Size size = body.contentSize();
    EXPECT_EQ(child(group, 0).position(), (Vec2{0.4f * size.width, 0}));
    EXPECT_EQ(child(group, 1).position(), (Vec2{20, 0.25f * size.height}));
    EXPECT_EQ(child(group, 2).position(), (Vec2{15, -0.4f * size.height}));
    // The checks fall at 0.25, 0.5 and 1.0 s, the last at the end of the first leg.
    runFor(0.25);
    EXPECT_NEAR(child(group, 0).scaleX(), 0.5f, 0.02);
    runFor(0.25);
    EXPECT_NEAR(child(group, 1).skewX(), 20, 0.5);
    EXPECT_NEAR(child(group, 2).skewX(), -20, 0.5);
    runFor(0.5);
    // The bird ends the same leg, also at x = -100, with a scale of -0.4; this one is half as
    // wide.
    EXPECT_NEAR(group.scaleX(), -0.2f, 0.02);
    EXPECT_NEAR(group.x(), -100, 1);
}

}  // namespace
