/*
 * Turns UTF-8 lines into coverage masks with FreeType, then measures them or paints them onto a
 * canvas. Measuring, fitting and drawing all go through renderLine, so they agree on the size of a
 * line. The fonts are opened on first use, once per thread. A face's pixel size is shared state:
 * renderLine sets it on every call, and inkBelowBaseline reads it back straight afterwards.
 */
#include "Text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace assetgen {

namespace {

// The Noto collections are tried first; the DejaVu files step in for a weight whose Korean face
// cannot be opened.
constexpr const char* kCjkBold = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";
constexpr const char* kCjkRegular = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr const char* kLatinBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kLatinRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Opens the Korean face of a collection (the collection holds JP, KR, SC, TC, HK).
FT_Face openKoreanFace(FT_Library lib, const char* path) {
    FT_Face probe = nullptr;
    // Index -1 opens the file only to learn how many faces it holds.
    if (FT_New_Face(lib, path, -1, &probe) != 0) return nullptr;
    const long faces = probe->num_faces;
    FT_Done_Face(probe);
    for (long i = 0; i < faces; ++i) {
        FT_Face f = nullptr;
        if (FT_New_Face(lib, path, i, &f) != 0) continue;
        // The first face whose family name contains "KR" is returned still open and belongs to the
        // caller. The others are closed on the way.
        if (f->family_name && std::strstr(f->family_name, "KR")) return f;
        FT_Done_Face(f);
    }
    return nullptr;
}

struct Fonts {
    FT_Library lib = nullptr;
    FT_Face bold = nullptr, regular = nullptr;
    bool korean = false;
    Fonts() {
        // On failure both faces stay null and renderLine returns an empty mask.
        if (FT_Init_FreeType(&lib) != 0) return;
        bold = openKoreanFace(lib, kCjkBold);
        regular = openKoreanFace(lib, kCjkRegular);
        // Must be set before the fallback below, which can also fill bold, but with a Latin face.
        korean = bold != nullptr;
        if (!bold) FT_New_Face(lib, kLatinBold, 0, &bold);
        if (!regular) FT_New_Face(lib, kLatinRegular, 0, &regular);
        // Both pointers may now name the same face, which is why the destructor compares them
        // before closing.
        if (!regular) regular = bold;
    }
    ~Fonts() {
        if (regular && regular != bold) FT_Done_Face(regular);
        if (bold) FT_Done_Face(bold);
        // The library goes last, as it owns the memory of its faces.
        if (lib) FT_Done_FreeType(lib);
    }
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;
};

Fonts& fonts() {
    // One set per thread, because a FreeType face must not be used by two threads at once.
    thread_local Fonts f;
    return f;
}

std::vector<char32_t> decodeUtf8(const std::string& s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length. ED 95 9C has length 3, and its payloads 0D, 15 and 1C
        // combine to U+D55C.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        // The second condition keeps a sequence cut off at the end of the string from reading past
        // it.
        for (int k = 1; k < len && i + k < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += size_t(len);
    }
    return out;
}

// Renders a line into a coverage mask; the origin is the left end of the baseline at (0, ascent).
struct LineMask {
    int w = 0, h = 0;
    std::vector<float> cov;
    // First and last rows with visible ink, both inclusive.
    int inkTop = 0, inkBottom = 0;
};

LineMask renderLine(const std::string& text, float size, bool bold) {
    LineMask lm;
    FT_Face face = bold ? fonts().bold : fonts().regular;
    if (!face) return lm;
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(std::max(4.0f, size)));
    const auto cps = decodeUtf8(text);
    // FreeType metrics are in 64ths of a pixel. The descender is negative below the baseline,
    // hence the sign change in the next line.
    const int ascent = int(std::ceil(face->size->metrics.ascender / 64.0));
    const int descent = int(std::ceil(-face->size->metrics.descender / 64.0));
    int penX = 0;
    struct Glyph {
        int x, y, w, h;
        std::vector<uint8_t> bits;
    };
    std::vector<Glyph> glyphs;
    for (char32_t cp : cps) {
        if (FT_Load_Char(face, cp, FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot g = face->glyph;
        // The bitmap must be copied out, since the face has a single glyph slot that the next load
        // overwrites.
        Glyph gl{penX + g->bitmap_left,
                 ascent - g->bitmap_top,
                 int(g->bitmap.width),
                 int(g->bitmap.rows),
                 {}};
        gl.bits.resize(size_t(gl.w) * gl.h);
        // Rows are copied one at a time because pitch, the step between rows, can exceed the
        // width.
        for (int r = 0; r < gl.h; ++r)
            std::memcpy(&gl.bits[size_t(r) * gl.w], g->bitmap.buffer + r * g->bitmap.pitch,
                        size_t(gl.w));
        glyphs.push_back(std::move(gl));
        penX += int(g->advance.x >> 6);
    }
    lm.w = std::max(1, penX + 2);
    lm.h = ascent + descent;
    lm.cov.assign(size_t(lm.w) * lm.h, 0.0f);
    lm.inkTop = lm.h;
    lm.inkBottom = 0;
    for (const Glyph& g : glyphs)
        for (int r = 0; r < g.h; ++r)
            for (int c = 0; c < g.w; ++c) {
                const int x = g.x + c, y = g.y + r;
                // Glyphs may reach beyond their advance or the line's height; such pixels are
                // dropped.
                if (x < 0 || y < 0 || x >= lm.w || y >= lm.h) continue;
                const float v = g.bits[size_t(r) * g.w + c] / 255.0f;
                float& d = lm.cov[size_t(y) * lm.w + x];
                // Taking the larger value keeps overlapping glyph edges from exceeding full
                // coverage.
                d = std::max(d, v);
                if (v > 0.1f)
                    lm.inkTop = std::min(lm.inkTop, y), lm.inkBottom = std::max(lm.inkBottom, y);
            }
    // A line without ink, such as one of spaces, counts as filling the full height.
    if (lm.inkTop > lm.inkBottom) lm.inkTop = 0, lm.inkBottom = lm.h - 1;
    return lm;
}

}  // namespace

bool hasKoreanFont() {
    return fonts().korean;
}

Pt measureText(const std::string& text, float size, bool bold) {
    const LineMask lm = renderLine(text, size, bold);
    // The width follows the pen's advance, while the height covers only the inked rows.
    return {float(lm.w), float(lm.inkBottom - lm.inkTop + 1)};
}

namespace {

// The line at the style's size, or smaller (its outline too) so that it fits within maxWidth.
// Fitting is decided in units, as measureText measures, so every resolution fits alike.
LineMask fittedLine(const std::string& text, TextStyle& style, float maxWidth) {
    LineMask lm = renderLine(text, style.size, style.bold);
    if (maxWidth > 0 && lm.w > maxWidth) {
        style.size *= maxWidth / float(lm.w);
        style.outlineWidth = std::max(1, int(std::lround(style.outlineWidth * maxWidth / lm.w)));
        lm = renderLine(text, style.size, style.bold);
    }
    return lm;
}

}  // namespace

float inkBelowBaseline(const std::string& text, TextStyle style, float maxWidth) {
    const LineMask lm = fittedLine(text, style, maxWidth);
    FT_Face face = style.bold ? fonts().bold : fonts().regular;
    if (!face || lm.h == 0) return 0;
    // renderLine left the face at the line's size: its baseline lies `ascent` rows down.
    const int ascent = int(std::ceil(face->size->metrics.ascender / 64.0));
    // With an ascent of 30 and ink down to row 35, the result is 6. Text that stays above the
    // baseline gives 0.
    return float(std::max(0, lm.inkBottom + 1 - ascent));
}

void drawText(Canvas& canvas, const std::string& text, Pt centre, TextStyle style, float maxWidth) {
    LineMask lm = fittedLine(text, style, maxWidth);
    const float k = canvas.resolution();
    // Fitting is already settled, so the line is rendered afresh at the canvas's resolution, which
    // is sharper than enlarging the mask.
    if (k != 1) lm = renderLine(text, style.size * k, style.bold);
    const int ox = int(std::lround(centre.x * k - lm.w / 2.0f));
    // Centres the inked rows, not the line box: ink in rows 10 to 29 around y = 50 gives oy = 30,
    // so it covers rows 40 to 59.
    const int oy = int(std::lround(centre.y * k - (lm.inkTop + lm.inkBottom + 1) / 2.0f));
    Mask m;
    m.x0 = std::max(0, ox);
    m.y0 = std::max(0, oy);
    // Only the part of the line that overlaps the canvas is kept; the check below returns when
    // nothing does.
    m.w = std::min(canvas.pixelWidth(), ox + lm.w) - m.x0;
    m.h = std::min(canvas.pixelHeight(), oy + lm.h) - m.y0;
    if (m.w <= 0 || m.h <= 0) return;
    m.cov.resize(size_t(m.w) * m.h);
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x)
            m.cov[size_t(y) * m.w + x] = lm.cov[size_t(m.y0 + y - oy) * lm.w + (m.x0 + x - ox)];
    // The outline is the widened mask, painted first so that the fill covers its inside.
    if (style.outline.a > 0 && style.outlineWidth > 0)
        canvas.paint(dilated(m, style.outlineWidth, canvas.width(), canvas.height()),
                     style.outline);
    canvas.paint(m, style.fill);
}

}  // namespace assetgen
