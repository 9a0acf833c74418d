// The shared look of the controls: glossy round buttons, pills, cards and text panels, in one
// cheerful palette, so every screen reads as one app.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Raster.h"
#include "Text.h"

namespace assetgen {

namespace palette {
inline const Color kPink = rgb(255, 110, 170);
inline const Color kViolet = rgb(150, 110, 230);
inline const Color kSky = rgb(80, 180, 240);
inline const Color kMint = rgb(70, 200, 160);
inline const Color kSun = rgb(255, 190, 60);
inline const Color kCoral = rgb(255, 120, 100);
inline const Color kCream = rgb(255, 250, 240);
inline const Color kInk = rgb(70, 44, 66);
inline const Color kWhite = {1, 1, 1, 1};
}  // namespace palette

// A label style: white letters with a coloured rim whose width follows the size.
TextStyle titleStyle(float size, Color outline);
// A vertical gradient scattered with soft white dots and stars (seeded, so always the same).
void pastelBackdrop(Canvas& c, Color top, Color bottom, uint64_t seed, int dots = 40);
// The word mark: "Dabble" in bouncing coloured letters, centred.
void wordMark(Canvas& c, Pt centre, float size);

// A soft shadow under a shape, offset down.
void dropShadow(Canvas& c, const Polygon& shape, float dy = 6, float alpha = 0.25f);
// A glossy filled shape: a vertical gradient, a white rim and a shine on the upper half.
void glossy(Canvas& c, const Polygon& shape, Color base, float rim = 5);
// A round button of diameter size with an icon drawn by `icon` centred at (size/2, size/2).
Canvas roundButton(int size, Color base,
                   const std::function<void(Canvas&, Pt centre, float r)>& icon);
// A rounded pill with a centred label.
Canvas pill(int w, int h, Color base, const std::string& label, float textSize);
// A speech-panel page: a rounded card with up to three lines of text filling the top part.
Canvas textPanel(int w, int h, const std::string& text, float textSize, Color border,
                 float textTop = 0, float textBottom = 0);
// Text broken at spaces into lines no wider than maxW, balanced: as few lines as fit, each about
// as long as the others. The last line never holds a single word alone.
std::vector<std::string> wrapLines(const std::string& text, float maxW, const TextStyle& style);
// Lines of text wrapped to a width (wrapLines), centred; returns the y below the last line.
float wrappedText(Canvas& c, const std::string& text, float cx, float top, float maxW,
                  TextStyle style);

// Icon glyphs, white by default, drawn centred at p with radius r.
void arrowGlyph(Canvas& c, Pt p, float r, float angleDeg, Color col = palette::kWhite);
void houseGlyph(Canvas& c, Pt p, float r);
void cameraGlyph(Canvas& c, Pt p, float r);
void playGlyph(Canvas& c, Pt p, float r);
void checkGlyph(Canvas& c, Pt p, float r);
void trashGlyph(Canvas& c, Pt p, float r);
void noteGlyph(Canvas& c, Pt p, float r, Color col = palette::kWhite);
void letterGlyph(Canvas& c, Pt p, float r, const std::string& letter);

}  // namespace assetgen
