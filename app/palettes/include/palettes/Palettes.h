// The colouring screen's two palettes: the thirty crayon colours a crayon stroke is tinted with,
// and the seven twinkle colours that tint a twinkle stroke's sparkles. The asset-pack generator
// draws the crayon swatches and the twinkle brushes and swatches in the same colours, so this
// header is plain data on the engine's colour type alone, and tools take it without the rest of
// the app.
#pragma once

#include <array>

#include "easel/types.h"

namespace dabble {

// Crayon k is swatch "menu1_<k>.png".
inline constexpr std::array<easel::Color3B, 30> kCrayonPalette{{
    {204, 51, 153},  {237, 20, 91},   {238, 61, 150},  {255, 102, 153}, {255, 153, 153},
    {255, 153, 204}, {255, 215, 232}, {255, 224, 200}, {255, 203, 182}, {255, 255, 153},
    {255, 204, 102}, {255, 153, 51},  {231, 77, 17},   {240, 0, 0},     {180, 54, 0},
    {211, 225, 115}, {153, 202, 60},  {153, 153, 0},   {192, 226, 202}, {129, 203, 165},
    {0, 143, 128},   {171, 225, 250}, {68, 200, 245},  {0, 153, 204},   {199, 178, 214},
    {170, 104, 170}, {127, 81, 178},  {255, 255, 255}, {132, 132, 132}, {43, 38, 40},
}};

// Twinkle colour k is brush "circle_tw<k>.png" and swatch "menu2_<k>.png".
inline constexpr std::array<easel::Color3B, 7> kTwinklePalette{{
    {236, 99, 140},
    {244, 165, 209},
    {255, 149, 60},
    {238, 204, 107},
    {136, 198, 126},
    {112, 194, 228},
    {173, 132, 221},
}};

}  // namespace dabble
