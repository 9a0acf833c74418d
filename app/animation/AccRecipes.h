// Which play-mode animation each picture's own accessory gets, and the images and sprite-sheet
// frames it is made of: one row per picture, read by AccAnimation's builders.
#pragma once

#include <array>
#include <cstdint>

namespace dabble {

// The motions; each has one builder in AccAnimation.cpp.
enum class AccMotion : uint8_t {
    None,  // a picture without an animation: an empty node
    DiagonalFall,
    Firework,
    Hop,
    Swing,
    RadialFall,
    Pulse,
    FigureEightFlight,
    Rainbow,
    Balloon,
    TumblingFall,
    PendulumSpin,
    BirdCircuit,
    Hover,
    FlutterCircuit,
};

// Which of the run counters (shell/RunCounters.h) gives successive copies of an accessory
// successive image variants or orientations.
enum class AccCounter : uint8_t { None, VariantA, VariantB, VariantC, Mirror };

// Frames of a sprite sheet played as an animation: pattern formatted with 0 … count − 1.
struct AccFrames {
    const char* sheet = nullptr;
    const char* pattern = nullptr;
    int count = 0;
};

struct AccRecipe {
    AccMotion motion = AccMotion::None;
    // The images in the order the builder uses them. With a variant counter the first is a
    // pattern formatted with the counter modulo `variants`.
    std::array<const char*, 4> images{};
    AccFrames frames{};
    AccCounter counter = AccCounter::None;
    int variants = 0;
};

// The recipe of a picture of a theme; the empty recipe for any other theme or picture.
[[nodiscard]] const AccRecipe& accRecipe(int theme, int picture);

}  // namespace dabble
