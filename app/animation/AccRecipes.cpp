/*
 * Looks up the constant row that tells AccAnimation::goAni which builder to run and with which
 * images, sheet frames and counter. Rows shared by pictures are named first, then placed in one
 * table. The rows hold no running state: the counts behind the variants are kept in takeCount, so
 * a row only names its counter.
 */
#include "animation/AccRecipes.h"

#include <cstddef>

namespace dabble {

namespace {

constexpr int kPicturesPerTheme = 10;

// The falling builders take the piece from the first image and the spinning star from the second.
constexpr AccRecipe kDiagonalFall{AccMotion::DiagonalFall, {"accS0_0_1.png", "accS0_0_0.png"}};
constexpr AccRecipe kFirework{
    AccMotion::Firework, {}, {"aniFireWork.plist", "firework0%d.png", 10}};
constexpr AccRecipe kPulse{AccMotion::Pulse, {"accSS0_5.png"}};
constexpr AccRecipe kPendulumSpin{AccMotion::PendulumSpin, {"accS1_2_1.png", "accSS1_2.png"}};
// Tumble rows B and C differ only in their counter, so copies of one do not advance the other's
// variant: each starts at 0 and wraps after 6.
constexpr AccRecipe kTumbleB{
    AccMotion::TumblingFall, {"accS1_1_%d.png"}, {}, AccCounter::VariantB, 7};
constexpr AccRecipe kTumbleC{
    AccMotion::TumblingFall, {"accS1_1_%d.png"}, {}, AccCounter::VariantC, 7};

// Indexed by theme × 10 + picture.
constexpr std::array<AccRecipe, 2 * kPicturesPerTheme> kRecipes{{
    // the dancing theme
    kDiagonalFall,
    kFirework,
    {AccMotion::Hop, {"accS0_2_%d.png"}, {}, AccCounter::VariantA, 4},
    {AccMotion::Swing, {"accS0_2_%d.png"}, {}, AccCounter::VariantA, 4},
    {AccMotion::RadialFall, {"accS0_4_1.png", "accS0_0_0.png"}},
    kPulse,
    {AccMotion::FigureEightFlight, {"accS0_6_0.png", "accS0_6_1.png", "accS0_6_2.png"}},
    {AccMotion::Rainbow, {}, {"rainbow.plist", "rainbow_0%d.png", 11}},
    {AccMotion::Balloon, {"accSS0_8.png"}, {"ballonLine.plist", "balloonLine%d.png", 2}},
    kFirework,
    // the fairy theme
    kDiagonalFall,
    kTumbleB,
    kPendulumSpin,
    {AccMotion::BirdCircuit, {}, {"aniBird.plist", "bird%d.png", 10}},
    {AccMotion::Hover, {"accS1_4_0.png", "accS1_4_1.png", "accS1_4_2.png"}, {}, AccCounter::Mirror},
    kPulse,
    {AccMotion::FlutterCircuit,
     {"accS1_6_0.png", "accS1_6_1.png", "accS1_6_2.png", "accS1_6_3.png"}},
    kPendulumSpin,
    kTumbleC,
    kFirework,
}};

constexpr AccRecipe kNoRecipe{};

}  // namespace

const AccRecipe& accRecipe(int theme, int picture) {
    // Both numbers are checked before indexing, since theme 0 with picture 10 would otherwise
    // reach row 10, the other theme's first.
    if (theme < 0 || theme > 1 || picture < 0 || picture >= kPicturesPerTheme) return kNoRecipe;
    return kRecipes[std::size_t(theme * kPicturesPerTheme + picture)];
}

}  // namespace dabble
