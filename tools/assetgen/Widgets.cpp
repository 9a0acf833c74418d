/*
 * Draws the controls and text blocks from polygons, masks and lines of text. Buttons and pills are
 * built in layers, from the shadow through the glossy body and its rim to the icon or label, and
 * since later drawing covers earlier drawing, that order matters. The glyphs are scaled by a
 * radius, so they suit the centre and radius that roundButton hands to its icon callback. Text
 * goes from wrapLines, which chooses the breaks, to wrappedText, which draws them and reports the
 * height that textPanel uses to pick a size. Coordinates are pixels with y growing downwards.
 */
#include "Widgets.h"

#include "Jobs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <vector>

namespace assetgen {

using namespace palette;

TextStyle titleStyle(float size, Color outline) {
    TextStyle st;
    st.size = size;
    st.fill = kWhite;
    st.outline = outline;
    // The rim is a whole number of pixels and at least 3: size 66 gives 6, while size 20 would
    // give 1 and is raised to 3.
    st.outlineWidth = std::max(3, int(size / 11));
    return st;
}

void pastelBackdrop(Canvas& c, Color top, Color bottom, uint64_t seed, int dots) {
    c.fillAll([&](float, float y) { return mix(top, bottom, y / float(c.height())); });
    Rng rng(seed);
    for (int k = 0; k < dots; ++k) {
        // Braces evaluate left to right, so x is drawn from the generator before y. One more draw
        // anywhere in this loop would shift all the dots after it.
        const Pt p{rng.range(0, float(c.width())), rng.range(0, float(c.height()))};
        // Every fourth mark is a star, starting with the first: 40 dots make 10 stars and 30
        // circles.
        if (k % 4 == 0)
            c.fill(starPath(p, rng.range(8, 16), rng.range(4, 7), 5), {1, 1, 1, 0.5f});
        else
            c.fill(circlePath(p, rng.range(4, 12)), {1, 1, 1, 0.35f});
    }
}

// The word mark: "Dabble" in bouncing coloured letters.
void wordMark(Canvas& c, Pt centre, float size) {
    const std::string letters = "Dabble";
    // One colour per letter; this array and w below must be as long as the word, as both are
    // indexed by letter.
    const std::array<Color, 6> cols = {kPink, kSun, kMint, kSky, kViolet, kCoral};
    float width = 0;
    std::array<float, 6> w{};
    for (size_t i = 0; i < letters.size(); ++i) {
        // Letters are set at 92% of their measured width to pull them together. All widths are
        // needed first, because the left edge follows from their sum.
        w[i] = measureText(std::string(1, letters[i]), size).x * 0.92f;
        width += w[i];
    }
    float x = centre.x - width / 2;
    for (size_t i = 0; i < letters.size(); ++i) {
        TextStyle st = titleStyle(size, kWhite);
        st.fill = cols[i];
        st.outlineWidth = int(size / 9);
        // Odd letters sink and even ones rise: at size 100, by 8 and 6 pixels.
        drawText(c, std::string(1, letters[i]),
                 {x + w[i] / 2, centre.y + ((i % 2) ? size * 0.08f : -size * 0.06f)}, st);
        x += w[i];
    }
}

void dropShadow(Canvas& c, const Polygon& shape, float dy, float alpha) {
    // Three copies at a third of the alpha each, the farthest first. With dy 6 they lie 6, 4 and 2
    // pixels down, so the shadow is darkest where they overlap and fades at its lower edge.
    for (int k = 3; k >= 1; --k) {
        const Polygon s = transformed(shape, {0, dy * k / 3.0f}, 1.0f);
        c.fill(s, {0.25f, 0.1f, 0.25f, alpha / 3});
    }
}

void glossy(Canvas& c, const Polygon& shape, Color base, float rim) {
    float top = 1e9f, bottom = -1e9f;
    for (Pt p : shape) top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    const Mask m = fillMask(shapeOf(shape), c.width(), c.height());
    c.paint(m, [&](float, float y) {
        // t runs from 0 at the top of the shape to 1 at the bottom; the minimum of 1 avoids
        // dividing by zero for a flat shape. The base colour is untouched at t = 0.5, lightened by
        // up to 0.25 above and darkened by up to 0.15 below.
        const float t = (y - top) / std::max(bottom - top, 1.0f);
        return t < 0.5f ? lighter(base, 0.25f * (1 - 2 * t)) : darker(base, 0.15f * (2 * t - 1));
    });
    // Shine: the upper part of the shape, shrunk towards its top.
    float cx = 0;
    for (Pt p : shape) cx += p.x;
    // The mean of the points serves as the horizontal centre, so the shape must have at least one
    // point.
    cx /= float(shape.size());
    const Polygon shine = transformed(shape, {0, 0}, 0.82f, 0, {cx, top});
    Mask sm = fillMask(shapeOf(shine), c.width(), c.height());
    c.paint(sm, [&](float, float y) {
        const float t = (y - top) / std::max(bottom - top, 1.0f);
        // The shine fades from 0.35 at the top to nothing at t = 1 / 2.2, about 0.45; the clamp
        // keeps alpha from going negative below that.
        return Color{1, 1, 1, 0.35f * std::clamp(1 - t * 2.2f, 0.0f, 1.0f)};
    });
    if (rim > 0) c.stroke(shape, true, rim, palette::kWhite);
}

Canvas roundButton(int size, Color base, const std::function<void(Canvas&, Pt, float)>& icon) {
    Canvas c(size, size);
    // The margins leave room for the shadow: size 100 gives radius 44 around (50, 48), so the disc
    // ends at 92 and its shadow at 96.
    const float r = size / 2.0f - 6;
    const Pt centre{size / 2.0f, size / 2.0f - 2};
    dropShadow(c, circlePath(centre, r), 4, 0.3f);
    glossy(c, circlePath(centre, r), base, 5);
    icon(c, centre, r * 0.55f);
    return c;
}

Canvas pill(int w, int h, Color base, const std::string& label, float textSize) {
    Canvas c(w, h);
    // A corner radius of half the height makes the ends semicircles. The body stops 8 pixels above
    // the canvas edge, and the shadow takes 4 of those.
    const Polygon shape = roundRectPath(4, 4, w - 8, h - 12, (h - 12) / 2.0f);
    dropShadow(c, shape, 4);
    glossy(c, shape, base, 4);
    TextStyle st;
    st.size = textSize;
    st.fill = palette::kWhite;
    st.outline = darker(base, 0.35f);
    st.outlineWidth = 3;
    drawText(c, label, {w / 2.0f, (h - 8) / 2.0f}, st, w - 30.0f);
    return c;
}

namespace {

// Greedy breaking at spaces: each line takes as many words as fit.
std::vector<std::string> greedyLines(const std::vector<std::string>& words, float maxW,
                                     const TextStyle& style) {
    std::vector<std::string> lines;
    std::string current;
    for (const std::string& w : words) {
        const std::string candidate = current.empty() ? w : current + " " + w;
        // A word wider than maxW still gets a line of its own, unbroken; the check for an empty
        // line keeps a blank one from being pushed before it.
        if (!current.empty() && measureText(candidate, style.size, style.bold).x > maxW) {
            lines.push_back(current);
            current = w;
        } else {
            current = candidate;
        }
    }
    if (!current.empty()) lines.push_back(current);
    return lines;
}

// greedyLines joins words with single spaces, so a last line without a space is one word. Text of
// a single line doesn't count.
bool endsInAWidow(const std::vector<std::string>& lines) {
    return lines.size() > 1 && lines.back().find(' ') == std::string::npos;
}

}  // namespace

std::vector<std::string> wrapLines(const std::string& text, float maxW, const TextStyle& style) {
    // Breaks at spaces; Korean phrases are spaced too, so the same rule serves both languages.
    std::vector<std::string> words;
    // Splitting on whitespace also swallows line breaks and repeated spaces; empty text gives no
    // lines.
    std::istringstream in(text);
    for (std::string w; in >> w;) words.push_back(w);
    std::vector<std::string> lines = greedyLines(words, maxW, style);
    // Balanced: the narrowest width that keeps the number of lines, so every line is about as
    // long and the last one is no stub.
    for (float w = maxW * 0.98f; w > maxW * 0.4f; w -= maxW * 0.02f) {
        std::vector<std::string> narrower = greedyLines(words, w, style);
        // Stops at the first width that changes the line count and keeps the previous result. For
        // maxW 400 the widths tried are 392, 384 and so on, staying above 160.
        if (narrower.size() != lines.size()) break;
        lines = std::move(narrower);
    }
    if (!endsInAWidow(lines)) return lines;
    // A last line of one word looks lost: bring the last word of the line before down to it.
    std::string& before = lines[lines.size() - 2];
    const size_t cut = before.rfind(' ');
    // "the big red" over "ball" becomes "the big" over "red ball". If the line before is itself
    // one word, both stay as they are, since moving it would leave an empty line.
    if (cut != std::string::npos) {
        lines.back() = before.substr(cut + 1) + " " + lines.back();
        // Cuts the space off too; this must follow the copy above, which still reads the word.
        before.resize(cut);
    }
    return lines;
}

float wrappedText(Canvas& c, const std::string& text, float cx, float top, float maxW,
                  TextStyle style) {
    const std::vector<std::string> lines = wrapLines(text, maxW, style);
    const float lineH = style.size * 1.3f;
    float y = top + lineH / 2;
    for (const std::string& l : lines) {
        // Passing maxW lets drawText shrink a line that is still too wide, such as one long word
        // or a last line that gained a word.
        drawText(c, l, {cx, y}, style, maxW);
        y += lineH;
    }
    // Equals top plus the number of lines times lineH: three lines of size 40 from 0 are centred
    // at 26, 78 and 130, and the result is 156.
    return y - lineH / 2;
}

Canvas textPanel(int w, int h, const std::string& text, float textSize, Color border, float textTop,
                 float textBottom) {
    Canvas c(w, h);
    const Polygon card = roundRectPath(6, 6, w - 12, h - 16, 24);
    dropShadow(c, card, 5);
    c.fill(card, palette::kCream);
    c.stroke(card, true, 6, border);
    TextStyle st;
    st.size = textSize;
    st.fill = palette::kInk;
    const float top = textTop > 0 ? textTop : 22;
    const float bottom = textBottom > 0 ? textBottom : h - 24.0f;
    // Measure the block; a smaller size where it would run over the card's edge, then centre it
    // vertically in its band.
    Canvas probe(w, h);
    // Drawn on a scratch canvas from y = 0, so the returned y is the block's height; only that
    // number is used.
    float used = wrappedText(probe, text, w / 2.0f, 0, w - 48.0f, st);
    // Each smaller size is wrapped afresh, as the breaks may change. With h = 300 the default band
    // is 254 high: five lines at size 40 need 260, at 39 they need 253.5 and fit. Shrinking ends
    // once the size is 16 or less, even if the text is still too tall.
    while (used > bottom - top && st.size > 16) {
        st.size -= 1;
        used = wrappedText(probe, text, w / 2.0f, 0, w - 48.0f, st);
    }
    // The maximum with 0 makes text that is too tall start at the top of the band instead of above
    // it.
    wrappedText(c, text, w / 2.0f, top + std::max(0.0f, (bottom - top - used) / 2), w - 48.0f, st);
    return c;
}

void arrowGlyph(Canvas& c, Pt p, float r, float angleDeg, Color col) {
    // The outline points right around the origin, with its tip at r, so angle 0 is a right arrow;
    // transformed then turns it and moves it to p.
    const Polygon a = {
        {r, 0},          {-0.1f * r, -0.85f * r}, {-0.1f * r, -0.35f * r}, {-r, -0.35f * r},
        {-r, 0.35f * r}, {-0.1f * r, 0.35f * r},  {-0.1f * r, 0.85f * r}};
    Polygon moved = transformed(a, p, 1.0f, angleDeg);
    c.fill(moved, col);
}

void houseGlyph(Canvas& c, Pt p, float r) {
    c.fill(Polygon{{p.x, p.y - r}, {p.x + r, p.y - 0.05f * r}, {p.x - r, p.y - 0.05f * r}},
           palette::kWhite);
    // The walls start slightly above the roof's lower edge, so no gap shows between them. The door
    // comes last and ends level with the walls.
    c.fill(roundRectPath(p.x - 0.7f * r, p.y - 0.1f * r, 1.4f * r, 1.0f * r, 4), palette::kWhite);
    c.fill(roundRectPath(p.x - 0.2f * r, p.y + 0.35f * r, 0.4f * r, 0.55f * r, 3),
           {0.9f, 0.5f, 0.6f, 1});
}

void cameraGlyph(Canvas& c, Pt p, float r) {
    c.fill(roundRectPath(p.x - r, p.y - 0.55f * r, 2 * r, 1.3f * r, 8), palette::kWhite);
    c.fill(roundRectPath(p.x - 0.4f * r, p.y - 0.8f * r, 0.8f * r, 0.4f * r, 4), palette::kWhite);
    // The lens is a blue disc with a smaller white one on top, leaving a ring 0.2 r wide; swapped,
    // the blue would hide the white.
    c.fill(circlePath({p.x, p.y + 0.1f * r}, 0.45f * r), palette::kSky);
    c.fill(circlePath({p.x, p.y + 0.1f * r}, 0.25f * r), palette::kWhite);
}

void playGlyph(Canvas& c, Pt p, float r) {
    // The triangle reaches farther right than left, which puts its centre of mass close to p.
    c.fill(Polygon{{p.x - 0.55f * r, p.y - 0.85f * r},
                   {p.x + 0.9f * r, p.y},
                   {p.x - 0.55f * r, p.y + 0.85f * r}},
           palette::kWhite);
}

void checkGlyph(Canvas& c, Pt p, float r) {
    c.stroke(Polygon{{p.x - 0.75f * r, p.y},
                     {p.x - 0.2f * r, p.y + 0.55f * r},
                     {p.x + 0.8f * r, p.y - 0.6f * r}},
             false, 0.32f * r, palette::kWhite);
}

void trashGlyph(Canvas& c, Pt p, float r) {
    c.fill(roundRectPath(p.x - 0.65f * r, p.y - 0.45f * r, 1.3f * r, 1.35f * r, 6),
           palette::kWhite);
    c.fill(roundRectPath(p.x - 0.85f * r, p.y - 0.75f * r, 1.7f * r, 0.22f * r, 3),
           palette::kWhite);
    c.fill(roundRectPath(p.x - 0.25f * r, p.y - 0.95f * r, 0.5f * r, 0.25f * r, 3),
           palette::kWhite);
    // Three grey ribs at -0.32 r, 0 and 0.32 r, drawn after the white bin so that they show on it.
    for (int k = -1; k <= 1; ++k)
        c.stroke(
            Polygon{{p.x + k * 0.32f * r, p.y - 0.2f * r}, {p.x + k * 0.32f * r, p.y + 0.65f * r}},
            false, 0.12f * r, {0.6f, 0.5f, 0.6f, 1});
}

void noteGlyph(Canvas& c, Pt p, float r, Color col) {
    c.fill(ellipsePath({p.x - 0.35f * r, p.y + 0.55f * r}, 0.38f * r, 0.28f * r, -20), col);
    c.stroke(Polygon{{p.x - 0.02f * r, p.y + 0.5f * r}, {p.x - 0.02f * r, p.y - 0.85f * r}}, false,
             0.14f * r, col);
    c.fill(Polygon{{p.x - 0.08f * r, p.y - 0.9f * r},
                   {p.x + 0.6f * r, p.y - 0.55f * r},
                   {p.x + 0.6f * r, p.y - 0.3f * r},
                   {p.x - 0.08f * r, p.y - 0.6f * r}},
           col);
}

void letterGlyph(Canvas& c, Pt p, float r, const std::string& letter) {
    TextStyle st;
    // The em square is as tall as the icon's full diameter. No width limit is passed, so a longer
    // string would not be shrunk.
    st.size = r * 2.0f;
    st.fill = palette::kWhite;
    drawText(c, letter, p, st);
}

}  // namespace assetgen
