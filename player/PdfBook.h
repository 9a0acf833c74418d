// A PDF of picture pages, written with cairo: each page a small title at the top and one image
// fitted below it, centred, its proportions kept. The images are rasters (the art is), embedded
// at the resolution they are handed in, so a page drawn at 300 dpi prints at 300 dpi.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "easel/png.h"

namespace dabble::player {

enum class Paper { A4, Letter };

// "a4" or "letter" (any case).
std::optional<Paper> parsePaper(const std::string& text);
const char* paperName(Paper paper);

struct PageSize {
    double width, height;  // points
};
PageSize pageSize(Paper paper);
// The box an image is fitted into, in points: the page less its margins and the title line.
PageSize imageBox(Paper paper);

class PdfBook {
  public:
    PdfBook(Paper paper, const std::string& title);
    ~PdfBook();
    PdfBook(const PdfBook&) = delete;
    PdfBook& operator=(const PdfBook&) = delete;

    // One page; the image is premultiplied RGBA, top row first.
    void addPage(const easel::Image& image, const std::string& title);
    [[nodiscard]] int pageCount() const { return pages_; }
    // Ends the document; its bytes, or nullopt with *why when cairo failed.
    std::optional<std::vector<uint8_t>> finish(std::string* why);

  private:
    struct Cairo;
    std::unique_ptr<Cairo> cairo_;
    std::vector<uint8_t> bytes_;
    Paper paper_;
    int pages_ = 0;
};

}  // namespace dabble::player
