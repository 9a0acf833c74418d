// The choice of a fast path for a quad's spans, from a table of source × placement × blend whose
// general column, and whose routines' last resort, are the general path (bilinear samples, the
// generic blend); and drawQuadIn, the kernel set's entry point: the rows a quad covers, each
// span drawn by the routine chosen once for the quad.
//
// Part of the kernels built once per instruction set (see quad_raster_spans.h): included in
// order by it, inside the ISA fence where there is one, so it includes nothing itself.
#pragma once

namespace easel::raster {
namespace {

// --- textured spans

// Alpha quads pay when the quad covers at least about a quarter as many pixels as they take
// texels.
bool usesAlphaWords(const TexelImage& image, const QuadDraw& quad) {
#if !EASEL_RASTER_SSE2
    return false;  // only the four- and eight-pixel erasers read them
#endif
    constexpr int kLargest = 1 << 13;
    const double texels = double(image.width) * image.height, covered = areaOf(quad);
    return image.width > 0 && image.height > 0 && image.width < kLargest &&
           image.height < kLargest && texels <= 4 * covered;
}

struct TexturedQuad {
    TexelImage image;
    ColumnTables* columns;         // set when the texel column does not depend on the row
    const AlphaWords* alphaWords;  // set for eraser quads of small textures
    const AlphaWords* whiteWords;  // set for other turned quads of small white textures
    DAffine targetToTexels;
    int64_t du, dv;    // texel step per target pixel along x
    int64_t dvPerRow;  // texel step down per target row
    // From a texel to the one the next target row reads in an aligned span, in bytes (rows are
    // drawn top to bottom).
    ptrdiff_t nextAlignedRow;
    uint32_t color;
    // Off for a small image (a sprite's), which stays in the first-level cache: its rows need
    // no fetching ahead.
    bool fetchAhead;
    bool mayAlign;  // unscaled and unturned: rows may land on texel centres

    // Eraser spans of quads that never align go straight to eraseSpan (see texturedSpan).
    [[gnu::always_inline]] void erase(uint8_t* dst, const RowSpan& span, int skip, int n) const {
        const int64_t u = span.u + skip * du, v = span.v + skip * dv;
#if EASEL_RASTER_AVX2
        // The usual stamp: its rows over the alpha words, without a call per row.
        if (wordsCover(image, alphaWords, u, v, du, dv, n))
            return eraseFromWords(dst, n, {alphaWords, u, v, du, dv, color >> 24});
#endif
        eraseSpan(dst, n, image, alphaWords, u, v, du, dv, color >> 24);
    }
};

bool inImage(const TexelImage& image, int64_t u, int64_t v) {
    return u >= 0 && v >= 0 && u < image.width && v < image.height;
}

// Images this small (a sprite's) stay in the first-level cache while a quad draws them.
constexpr size_t kCachedImageBytes = size_t(16) << 10;

// --- the table of fast paths: source × placement × blend

// What a quad's spans read: its colour, the samples of its kept layer, or its texture, with a
// vertex colour (tinted) or opaque white (untinted).
enum class Source { Solid, KeptTinted, KeptUntinted, Tinted, Untinted, kCount };
// Where a textured quad's rows fall on its texture: unit steps along unturned rows, which may
// land on texel centres; scaled but unturned, each row between the same two texel rows; turned.
enum class Placement { Unscaled, Unturned, Turned, kCount };

// What every span of a quad shares, filled once per quad.
struct QuadSpans {
    TexturedQuad textured;
    GenericBlend generic;
    uint32_t color;
    const RenderTarget* samples;  // of the kept layer, holding the clip
    PixelOrigin samplesAt;
};

// Draws the n pixels from frame column `first` of a quad's span of row y into dst, which holds
// the first of them. Sampling walks from the span's start whatever the clip, so a clipped span
// gives its pixels the bytes of the whole span.
using SpanRoutine = void (*)(const QuadSpans& q, uint8_t* dst, const RowSpan& span, int y,
                             int first, int n);

template <Kernel K>
void solidSpan(const QuadSpans& q, uint8_t* dst, const RowSpan&, int, int, int n) {
    runSpan(dst, n, blendFor<K>(q.generic), SolidSource{q.color});
}

// The kept layer's samples, copied as an aligned layer.
template <Kernel K, bool kUntinted>
void keptSpan(const QuadSpans& q, uint8_t* dst, const RowSpan&, int y, int first, int n) {
    const uint8_t* sample = q.samples->row(y - q.samplesAt.y) + size_t(first - q.samplesAt.x) * 4;
    const ptrdiff_t nextRow = ptrdiff_t(q.samples->width()) * 4;
    runSpan(dst, n, blendFor<K>(q.generic), AlignedSource<kUntinted>{sample, 4, q.color, nextRow});
}

// An unscaled span whose pixel centres sit on texel centres inside the image copies its texels;
// false when it does not.
template <Kernel K, bool kUntinted>
[[gnu::always_inline]] inline bool alignedSpan(const QuadSpans& q, uint8_t* dst,
                                               const RowSpan& span, int skip, int n) {
    const TexturedQuad& t = q.textured;
    const int64_t u = span.u, v = span.v;
    if (((u - kOne / 2) & (kOne - 1)) != 0 || ((v - kOne / 2) & (kOne - 1)) != 0) return false;
    const int count = span.x1 - span.x0;
    const int64_t first = (u - kOne / 2) >> 16, texelRow = (v - kOne / 2) >> 16;
    const int64_t last = first + (t.du > 0 ? count - 1 : -(count - 1));
    if (!inImage(t.image, first, texelRow) || !inImage(t.image, last, texelRow)) return false;
    const ptrdiff_t step = t.du > 0 ? 4 : -4;
    const uint8_t* texel =
        t.image.pixels + (size_t(texelRow) * t.image.width + first) * 4 + skip * step;
    runSpan(dst, n, blendFor<K>(q.generic),
            AlignedSource<kUntinted>{texel, step, t.color, t.nextAlignedRow});
    return true;
}

// The image's row of a texel row index, clamped to the image.
[[gnu::always_inline]] inline const uint8_t* texelRow(const TexelImage& image, int64_t index) {
    return image.pixels + size_t(clampIndex(index, image.height)) * image.width * 4;
}

// A scaled, unturned span: from the quad's column table where its texel columns do not depend
// on the row, else from the row's two texel rows.
template <Kernel K, bool kUntinted>
[[gnu::always_inline]] inline void unturnedSpan(const QuadSpans& q, uint8_t* dst,
                                                const RowSpan& span, int skip, int n) {
    const TexturedQuad& t = q.textured;
    const int64_t u = span.u, v = span.v;
    const Neighbours nv = neighbours(v);
    const uint8_t* row0 = texelRow(t.image, nv.index);
    const uint8_t* row1 = texelRow(t.image, nv.index + 1);
    if (!t.columns)
        return runSpan(dst, n, blendFor<K>(q.generic),
                       RowPairSource<kUntinted>{row0, row1, t.image.width, nv.weight,
                                                u + skip * t.du, t.du, t.color});
    const int count = span.x1 - span.x0;
    ColumnTable& table = t.columns->find(span.x0, u, t.du, count, t.image.width);
    const Neighbours next = neighbours(v + t.dvPerRow);
    table.interpolateDown(row0, row1, nv.weight,
                          t.fetchAhead ? texelRow(t.image, next.index) : nullptr,
                          t.fetchAhead ? texelRow(t.image, next.index + 1) : nullptr);
    blendSpan<K>(dst, n, q.generic,
                 SeparableSource<kUntinted>{table.down.data(), table.pairs.data() + skip,
                                            table.weights.data() + skip, t.color, table.windowed});
}

// A turned span: white textures from their alpha words, the rest by gathers (AVX2) where the
// lanes fit, else one bilinear sample at a time.
template <Kernel K, bool kUntinted>
[[gnu::always_inline]] inline void turnedSpan(const QuadSpans& q, uint8_t* dst, const RowSpan& span,
                                              int skip, int n) {
    const TexturedQuad& t = q.textured;
    const int64_t su = span.u + skip * t.du, sv = span.v + skip * t.dv;
#if EASEL_RASTER_SSE2
    if (t.whiteWords && AlphaSource::fitsLanes(t.image, su, sv, t.du, t.dv, n) &&
        t.whiteWords->covers(su, sv, t.du, t.dv, n))
        return blendSpan<K>(dst, n, q.generic,
                            WhiteWordSource{{t.whiteWords, su, sv, t.du, t.dv, 255}, t.color});
#endif
#if EASEL_RASTER_AVX2
    if (GatherSource<kUntinted>::fits(t.image, su, sv, t.du, t.dv, n))
        return blendSpan<K>(dst, n, q.generic,
                            GatherSource<kUntinted>{{t.image, su, sv, t.du, t.dv, t.color}});
#endif
    runSpan(dst, n, blendFor<K>(q.generic),
            BilinearSource<kUntinted>{t.image, su, sv, t.du, t.dv, t.color});
}

// A textured span of the placement. The eraser samples alpha only, except where an unscaled
// span copies its texels.
template <Kernel K, bool kUntinted, Placement P>
void texturedSpan(const QuadSpans& q, uint8_t* dst, const RowSpan& span, int, int first, int n) {
    const TexturedQuad& t = q.textured;
    const int skip = first - span.x0;
    if constexpr (K == Kernel::Erase && P != Placement::Unscaled) {
        t.erase(dst, span, skip, n);
    } else if constexpr (P == Placement::Unscaled) {
        if (alignedSpan<K, kUntinted>(q, dst, span, skip, n)) return;
        if constexpr (K == Kernel::Erase)
            eraseSpan(dst, n, t.image, t.alphaWords, span.u + skip * t.du, span.v + skip * t.dv,
                      t.du, t.dv, t.color >> 24);
        else
            unturnedSpan<K, kUntinted>(q, dst, span, skip, n);
    } else if constexpr (P == Placement::Unturned) {
        unturnedSpan<K, kUntinted>(q, dst, span, skip, n);
    } else {
        turnedSpan<K, kUntinted>(q, dst, span, skip, n);
    }
}

// One blend's row of the table, by source and placement.
template <Kernel K>
constexpr SpanRoutine kSpanRoutines[int(Source::kCount)][int(Placement::kCount)] = {
    {solidSpan<K>, solidSpan<K>, solidSpan<K>},
    {keptSpan<K, false>, keptSpan<K, false>, keptSpan<K, false>},
    {keptSpan<K, true>, keptSpan<K, true>, keptSpan<K, true>},
    {texturedSpan<K, false, Placement::Unscaled>, texturedSpan<K, false, Placement::Unturned>,
     texturedSpan<K, false, Placement::Turned>},
    {texturedSpan<K, true, Placement::Unscaled>, texturedSpan<K, true, Placement::Unturned>,
     texturedSpan<K, true, Placement::Turned>},
};

// The routine that draws a quad's spans. Kernel::Generic is the general path: the generic
// blend over the same sources, whose last resort is one bilinear sample at a time.
SpanRoutine chooseSpanRoutine(Source source, Placement placement, Kernel kernel) {
    const int s = int(source), p = int(placement);
    switch (kernel) {
        case Kernel::Over:
            return kSpanRoutines<Kernel::Over>[s][p];
        case Kernel::Erase:
            return kSpanRoutines<Kernel::Erase>[s][p];
        case Kernel::Add:
            return kSpanRoutines<Kernel::Add>[s][p];
        case Kernel::Multiply:
            return kSpanRoutines<Kernel::Multiply>[s][p];
        case Kernel::Generic:
            break;
    }
    return kSpanRoutines<Kernel::Generic>[s][p];
}

}  // namespace
}  // namespace easel::raster

namespace easel::raster::EASEL_RASTER_ISA {

// --- drawing

// The clip is the options' own, within the target; samples, when set, hold it (see
// RasterOptions): spans then copy their fragments from them.
void drawQuadIn(RenderTarget& target, const QuadDraw& quad, const RasterOptions& options,
                const PixelBox& clip) {
    const RenderTarget* samples = options.samples;
    const PixelOrigin at = options.origin, samplesAt = options.samplesOrigin;
    const Texture* texture = quad.texture;
    if (target.width() <= 0 || target.height() <= 0 || quad.size.isEmpty() ||
        !isFinite(quad.transform))
        return;
    if (texture && (texture->isPlaceholder() ||
                    texture->pixels().size() < size_t(texture->width()) * texture->height() * 4))
        return;
    const DAffine toTarget = DAffine::from(quad.transform);
    const std::optional<DAffine> toLocal = toTarget.inverted();
    if (!toLocal) return;

    const double w = quad.size.width, h = quad.size.height;
    const double ys[4] = {toTarget.y(0, 0), toTarget.y(w, 0), toTarget.y(0, h), toTarget.y(w, h)};
    const int firstRow = std::max(clip.y0, floorToIndex(*std::min_element(ys, ys + 4) - 0.5));
    const int lastRow = std::min(clip.y1 - 1, ceilToIndex(*std::max_element(ys, ys + 4) - 0.5));

    const Kernel kernel = chooseKernel(quad.blend);
    const uint32_t color = packColor(quad.color);
    const bool untinted = color == 0xFFFFFFFFu;

    // Filled field by field: a whole temporary copied in stalls on store forwarding.
    QuadSpans spans{};
    spans.generic = GenericBlend{quad.blend, zeroSourceKeepsDestination(quad.blend.dst)};
    spans.color = color;
    spans.samples = texture ? samples : nullptr;
    spans.samplesAt = samplesAt;
    TexturedQuad& textured = spans.textured;
    thread_local ColumnTables columns;
    if (texture) {
        const DAffine m = localToTexels(quad) * *toLocal;
        if (!fitsFixedPoint(m)) return;
        if (m.c == 0 && m.b == 0) textured.columns = &columns;
        textured.image = {texture->pixels().data(), texture->width(), texture->height()};
        textured.targetToTexels = m;
        textured.du = toFixed(m.a);
        textured.dv = toFixed(m.b);
        textured.dvPerRow = toFixed(m.d);
        // The texel row the next target row's step leads to, rounded.
        const int64_t rowsAhead =
            (textured.dvPerRow + (textured.dvPerRow >= 0 ? kOne / 2 : -kOne / 2)) / kOne;
        textured.nextAlignedRow = ptrdiff_t(rowsAhead) * texture->width() * 4;
        textured.color = color;
        textured.fetchAhead = texture->pixels().size() > kCachedImageBytes;
        textured.mayAlign = (textured.du == kOne || textured.du == -kOne) && textured.dv == 0;
    }

    thread_local AlphaWords alphaWords;  // kept for its storage
    if (texture && !samples && kernel == Kernel::Erase && usesAlphaWords(textured.image, quad)) {
        alphaWords.prepare(textured.image);
        textured.alphaWords = &alphaWords;
    }
    // Turned quads (the rest take the aligned and scaled sources) of white textures, kept apart
    // from the eraser's words so that the two brushes of a stroke do not rebuild each other's.
    thread_local AlphaWords whiteWords;
    if (texture && !samples && kernel != Kernel::Erase && textured.dv != 0 &&
        usesAlphaWords(textured.image, quad) && whiteWords.prepareIfWhite(textured.image))
        textured.whiteWords = &whiteWords;

    const RowSetUp setUp{SpanLimit(toLocal->a, toLocal->c, toLocal->tx, w),
                         SpanLimit(toLocal->b, toLocal->d, toLocal->ty, h), textured.targetToTexels,
                         at.x + target.width()};
    const Source source = !texture   ? Source::Solid
                          : samples  ? (untinted ? Source::KeptUntinted : Source::KeptTinted)
                          : untinted ? Source::Untinted
                                     : Source::Tinted;
    const Placement placement = textured.mayAlign  ? Placement::Unscaled
                                : textured.dv == 0 ? Placement::Unturned
                                                   : Placement::Turned;
    const SpanRoutine drawSpan = chooseSpanRoutine(source, placement, kernel);
    auto drawRow = [&](int y, const RowSpan& span) __attribute__((always_inline)) {
        const int first = std::max(span.x0, clip.x0), end = std::min(span.x1, clip.x1);
        if (first >= end) return;
        drawSpan(spans, target.row(y - at.y) + size_t(first - at.x) * 4, span, y, first,
                 end - first);
    };
    int y = firstRow;
#if EASEL_RASTER_AVX2
    if (setUp.fourAtATime())
        for (; y <= lastRow; y += 4) {
            RowSpan spans[4];
            // The last step's rows past lastRow are set up but not drawn.
            const int covered = setUp.rows4(y, spans) & ((1 << std::min(lastRow - y + 1, 4)) - 1);
            for (int k = 0; k < 4; ++k)
                if (covered >> k & 1) drawRow(y + k, spans[k]);
        }
#endif
    for (; y <= lastRow; ++y) {
        RowSpan span;
        if (setUp.row(y, span)) drawRow(y, span);
    }
}

}  // namespace easel::raster::EASEL_RASTER_ISA
