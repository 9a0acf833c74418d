// The cairo side of the picture books.
#include "PdfBook.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace dabble::player {

namespace {

// Builds a PDF in memory with cairo. The constructor opens a PDF surface whose output appendBytes
// gathers in bytes_, addPage draws a title and a fitted image and closes the page, and finish ends
// the document and moves the bytes out. Pages have to be added before finish, which gives up the
// drawing context. Layout is in points, 72 to the inch.
constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr double kMargin = 15 * kPointsPerMm;
constexpr double kTitleSize = 11;                // points
// 24.2 points: addPage sets the baseline 11 points into the band, which leaves 13.2 between it and
// the image box.
constexpr double kTitleLine = 2.2 * kTitleSize;  // the title's band above the image
constexpr const char* kTitleFont = "DejaVu Sans";

// cairo hands over its output piece by piece, in order, so each piece is appended. The closure is
// the address of the vector object, which stays valid when its buffer grows.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* bytes = static_cast<std::vector<uint8_t>*>(closure);
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// cairo's ARGB32: premultiplied, one native-endian 32-bit word a pixel.
cairo_surface_t* surfaceOf(const easel::Image& image) {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height);
    // On failure cairo returns a surface in an error state, not null, and there are no pixels to
    // fill. The caller destroys the result either way.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return surface;
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* from = image.rgba.data() + size_t(y) * size_t(image.width) * 4;
        // Rows start at multiples of cairo's stride, which may exceed width * 4; the source rows
        // are packed.
        auto* to = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
        // The bytes 80 40 20 FF (hex) become the word FF804020.
        for (int x = 0; x < image.width; ++x, from += 4)
            to[x] = uint32_t(from[3]) << 24 | uint32_t(from[0]) << 16 | uint32_t(from[1]) << 8 |
                    uint32_t(from[2]);
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

}  // namespace

struct PdfBook::Cairo {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    ~Cairo() {
        if (cr) cairo_destroy(cr);
        if (surface) cairo_surface_destroy(surface);
    }
};

std::optional<Paper> parsePaper(const std::string& text) {
    std::string lower = text;
    // tolower is undefined for negative values, hence the unsigned char parameter.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (lower == "a4") return Paper::A4;
    if (lower == "letter") return Paper::Letter;
    return std::nullopt;
}

const char* paperName(Paper paper) {
    return paper == Paper::A4 ? "A4" : "Letter";
}

PageSize pageSize(Paper paper) {
    return paper == Paper::A4 ? PageSize{210 * kPointsPerMm, 297 * kPointsPerMm}
                              : PageSize{8.5 * 72, 11 * 72};
}

PageSize imageBox(Paper paper) {
    // A4 is 595.28 x 841.89 points; less two margins of 42.52 and the title band, 510.24 x 732.65
    // remain.
    const PageSize page = pageSize(paper);
    return {page.width - 2 * kMargin, page.height - 2 * kMargin - kTitleLine};
}

PdfBook::PdfBook(Paper paper, const std::string& title)
    : cairo_(std::make_unique<Cairo>()), paper_(paper) {
    const PageSize page = pageSize(paper);
    cairo_->surface =
        cairo_pdf_surface_create_for_stream(appendBytes, &bytes_, page.width, page.height);
    cairo_pdf_surface_set_metadata(cairo_->surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
    cairo_pdf_surface_set_metadata(cairo_->surface, CAIRO_PDF_METADATA_CREATOR, "Dabble");
    cairo_->cr = cairo_create(cairo_->surface);
}

PdfBook::~PdfBook() = default;

void PdfBook::addPage(const easel::Image& image, const std::string& title) {
    cairo_t* cr = cairo_->cr;
    const PageSize page = pageSize(paper_);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);

    cairo_select_font_face(cr, kTitleFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, kTitleSize);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, title.c_str(), &extents);
    cairo_set_source_rgb(cr, 0.25, 0.25, 0.25);
    // x_bearing is the distance from the text origin to the ink, so subtracting it centres the
    // visible letters.
    cairo_move_to(cr, (page.width - extents.width) / 2 - extents.x_bearing, kMargin + kTitleSize);
    cairo_show_text(cr, title.c_str());

    if (image.width > 0 && image.height > 0) {
        const PageSize box = imageBox(paper_);
        // The smaller ratio makes both sides fit. A 720x1280 image on A4 has ratios 0.709 and
        // 0.572, so it fills the height and is 412 points wide.
        const double scale = std::min(box.width / image.width, box.height / image.height);
        const double w = image.width * scale, h = image.height * scale;
        cairo_surface_t* picture = surfaceOf(image);
        cairo_save(cr);
        // Translating before scaling keeps the offset in points. The save and restore around it
        // stop the next page's title from being scaled too.
        cairo_translate(cr, kMargin + (box.width - w) / 2,
                        kMargin + kTitleLine + (box.height - h) / 2);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, picture, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(picture);
    }
    // An empty image still gives a page with its title, and it counts.
    cairo_show_page(cr);
    ++pages_;
}

std::optional<std::vector<uint8_t>> PdfBook::finish(std::string* why) {
    cairo_destroy(cairo_->cr);
    cairo_->cr = nullptr;
    // The end of the PDF is written only here, through appendBytes, so the status and bytes_ are
    // read afterwards.
    cairo_surface_finish(cairo_->surface);
    const cairo_status_t status = cairo_surface_status(cairo_->surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        if (why) *why = cairo_status_to_string(status);
        return std::nullopt;
    }
    return std::move(bytes_);
}

}  // namespace dabble::player
