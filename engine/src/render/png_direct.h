// A direct decoder for the PNG files the app ships: 8-bit RGB or RGBA, not interlaced, without
// a transparency chunk. It checks every chunk's CRC, inflates the image data in one call (with
// its Adler-32 checked) and undoes the row filters itself, several times faster than libpng's
// row-by-row reading.
//
// It gives exactly the pixels libpng gives for such a file. It declines (returns false) anything
// else and anything it cannot vouch for: another colour type or depth, interlacing, a tRNS or
// unknown critical chunk, a bad CRC, a short or overlong zlib stream, an unknown row filter, an
// image larger than the app can show. The caller then decodes with libpng, which yields the same
// pixels or the error message it always gave.
#pragma once

#include <cstdint>
#include <span>

#include "easel/png.h"

namespace easel::png_direct {

// On true, image holds width × height straight RGBA8, top row first, premultiplied when asked.
bool decode(std::span<const uint8_t> file, bool premultiply, Image& image);

}  // namespace easel::png_direct
