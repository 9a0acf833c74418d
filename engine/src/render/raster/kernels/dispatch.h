// The choice of a fast path for each span of a quad (placement × blend × source, with the
// bilinear sample and the general blend where none applies), and drawQuadIn, the kernel set's
// entry point: the rows a quad covers, each span drawn from its source with its blend.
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

    // Eraser spans of quads that never align go straight to eraseSpan (see drawTexturedSpan).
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

// The span covers pixels x0 … x1 − 1 of its row; of those, the n from x0 + skip on are drawn
// into dst, which holds the first of them. Sampling walks from x0 whatever the skip, so a
// clipped span gives its pixels the bytes of the whole span.
template <bool kUntinted>
void drawTexturedSpan(const TexturedQuad& q, const SpanBlender& blend, uint8_t* dst,
                      const RowSpan& span, int skip, int n) {
    const int x0 = span.x0, count = span.x1 - span.x0;
    const int64_t u = span.u, v = span.v;
    const int64_t su = u + skip * q.du, sv = v + skip * q.dv;  // at the first drawn pixel
    const bool aligned =
        q.mayAlign && ((u - kOne / 2) & (kOne - 1)) == 0 && ((v - kOne / 2) & (kOne - 1)) == 0;
    if (aligned) {
        const int64_t first = (u - kOne / 2) >> 16, texelRow = (v - kOne / 2) >> 16;
        const int64_t last = first + (q.du > 0 ? count - 1 : -(count - 1));
        if (inImage(q.image, first, texelRow) && inImage(q.image, last, texelRow)) {
            const ptrdiff_t step = q.du > 0 ? 4 : -4;
            const uint8_t* texel =
                q.image.pixels + (size_t(texelRow) * q.image.width + first) * 4 + skip * step;
            return blend(dst, n, AlignedSource<kUntinted>{texel, step, q.color, q.nextAlignedRow});
        }
    }
    if (blend.kernel == Kernel::Erase)
        return eraseSpan(dst, n, q.image, q.alphaWords, su, sv, q.du, q.dv, q.color >> 24);
    if (q.dv == 0) {
        const Neighbours nv = neighbours(v);
        const size_t rowBytes = size_t(q.image.width) * 4;
        const uint8_t* row0 = q.image.pixels + clampIndex(nv.index, q.image.height) * rowBytes;
        const uint8_t* row1 = q.image.pixels + clampIndex(nv.index + 1, q.image.height) * rowBytes;
        if (q.columns) {
            ColumnTable& table = q.columns->find(x0, u, q.du, count, q.image.width);
            const Neighbours next = neighbours(v + q.dvPerRow);
            table.interpolateDown(
                row0, row1, nv.weight,
                q.fetchAhead ? q.image.pixels + clampIndex(next.index, q.image.height) * rowBytes
                             : nullptr,
                q.fetchAhead
                    ? q.image.pixels + clampIndex(next.index + 1, q.image.height) * rowBytes
                    : nullptr);
            SeparableSource<kUntinted> source{table.down.data(), table.pairs.data() + skip,
                                              table.weights.data() + skip, q.color, table.windowed};
#if EASEL_RASTER_AVX2
            // Short spans (a sprite's rows) end in one masked block of eight.
            if (blend.kernel == Kernel::Over) return maskedSpan(dst, n, OverBlend{}, source);
#endif
            return blend(dst, n, source);
        }
        return blend(
            dst, n,
            RowPairSource<kUntinted>{row0, row1, q.image.width, nv.weight, su, q.du, q.color});
    }
#if EASEL_RASTER_SSE2
    // Turned, white texture (brushes): the samples come from the alpha words.
    if (q.whiteWords && AlphaSource::fitsLanes(q.image, su, sv, q.du, q.dv, n) &&
        q.whiteWords->covers(su, sv, q.du, q.dv, n))
        return whiteSpan(dst, n, blend, q.whiteWords, su, sv, q.du, q.dv, q.color);
#endif
#if EASEL_RASTER_AVX2
    // Turned: eight samples at a time by gathers, the over blend's last block masked.
    if (GatherSource<kUntinted>::fits(q.image, su, sv, q.du, q.dv, n)) {
        GatherSource<kUntinted> source{{q.image, su, sv, q.du, q.dv, q.color}};
        if (blend.kernel == Kernel::Over) return maskedSpan(dst, n, OverBlend{}, source);
        return blend(dst, n, source);
    }
#endif
    blend(dst, n, BilinearSource<kUntinted>{q.image, su, sv, q.du, q.dv, q.color});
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

    const SpanBlender blend{chooseKernel(quad.blend),
                            GenericBlend{quad.blend, zeroSourceKeepsDestination(quad.blend.dst)}};
    const uint32_t color = packColor(quad.color);
    const bool untinted = color == 0xFFFFFFFFu;

    // Filled field by field: a whole temporary copied in stalls on store forwarding.
    TexturedQuad textured{};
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
    if (texture && !samples && blend.kernel == Kernel::Erase &&
        usesAlphaWords(textured.image, quad)) {
        alphaWords.prepare(textured.image);
        textured.alphaWords = &alphaWords;
    }
    // Turned quads (the rest take the aligned and scaled sources) of white textures, kept apart
    // from the eraser's words so that the two brushes of a stroke do not rebuild each other's.
    thread_local AlphaWords whiteWords;
    if (texture && !samples && blend.kernel != Kernel::Erase && textured.dv != 0 &&
        usesAlphaWords(textured.image, quad) && whiteWords.prepareIfWhite(textured.image))
        textured.whiteWords = &whiteWords;

    const RowSetUp setUp{SpanLimit(toLocal->a, toLocal->c, toLocal->tx, w),
                         SpanLimit(toLocal->b, toLocal->d, toLocal->ty, h), textured.targetToTexels,
                         at.x + target.width()};
    auto drawRow = [&](int y, const RowSpan& span) __attribute__((always_inline)) {
        const int first = std::max(span.x0, clip.x0), end = std::min(span.x1, clip.x1);
        if (first >= end) return;
        uint8_t* dst = target.row(y - at.y) + size_t(first - at.x) * 4;
        if (texture && samples) {
            const uint8_t* sample = samples->row(y - samplesAt.y) + size_t(first - samplesAt.x) * 4;
            const ptrdiff_t nextRow = ptrdiff_t(samples->width()) * 4;
            if (untinted)
                blend(dst, end - first, AlignedSource<true>{sample, 4, color, nextRow});
            else
                blend(dst, end - first, AlignedSource<false>{sample, 4, color, nextRow});
        } else if (!texture)
            blend(dst, end - first, SolidSource{color});
        else if (blend.kernel == Kernel::Erase && !textured.mayAlign)
            textured.erase(dst, span, first - span.x0, end - first);
        else if (untinted)
            drawTexturedSpan<true>(textured, blend, dst, span, first - span.x0, end - first);
        else
            drawTexturedSpan<false>(textured, blend, dst, span, first - span.x0, end - first);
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
