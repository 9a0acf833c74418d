// Labels drawn from a real font: FreeType with the Noto Sans CJK KR face from Debian's
// fonts-noto-cjk, which covers Hangul and Latin alike, falling back to DejaVu Sans Bold for
// Latin when the CJK font is absent. One font set per thread, since a FreeType library object
// must not be shared between threads.
#pragma once

#include <string>

#include "Raster.h"

namespace assetgen {

struct TextStyle {
    float size = 40;  // pixel height of the em square
    Color fill = {1, 1, 1, 1};
    Color outline = {0, 0, 0, 0};  // drawn when alpha > 0
    int outlineWidth = 0;
    bool bold = true;
};

// Width and height in pixels of one line of UTF-8 text.
Pt measureText(const std::string& utf8, float size, bool bold = true);
// Draws one line centred on `centre` (the middle of the line's ink box); shrinks the size so that
// the line fits within maxWidth when given.
void drawText(Canvas& canvas, const std::string& utf8, Pt centre, TextStyle style,
              float maxWidth = 0);
// How far the ink of that line, as drawText would draw it, reaches below its baseline (the tails
// of g, p and y): half of it moved down centres a word's capitals where drawText centres ink.
float inkBelowBaseline(const std::string& utf8, TextStyle style, float maxWidth = 0);
// True when a font with Hangul was found.
bool hasKoreanFont();

}  // namespace assetgen
