// Printing: a colouring book of every picture's outline (`dabble --print-sheets FILE.pdf`), an
// album of the saved pictures (`dabble --export DIR --pdf`), and either sent to the default
// printer with CUPS's `lp` (`--print`).
//
// PDFs are written to new files only: a colouring book never replaces a file, and an album takes
// the first free name of "dabble-pictures.pdf", "dabble-pictures-2.pdf", …
#pragma once

#include <string>

#include "PdfBook.h"
#include "PictureExport.h"

namespace easel {
class Log;
}

namespace dabble::player {

struct PrintResult {
    std::string path;  // the PDF written
    int pages = 0;
    int kept = 0;       // (album) pictures left out: none, an album has every picture
    int skipped = 0;    // pictures that could not be drawn (see the log)
    std::string error;  // set when no PDF was written
    [[nodiscard]] bool ok() const { return error.empty(); }
};

// The twenty outlines, theme 0's ten then theme 1's, one a page on white, drawn at 300 dpi for
// the page, each titled with its theme and number.
PrintResult writeColouringBook(const std::string& assetDir, const std::string& path, Paper paper,
                               easel::Log& log);

// Every saved picture, drawn as an export draws it, one a page, into a new PDF in outDir.
PrintResult writeAlbum(const ExportRequest& request, const std::string& outDir, Paper paper,
                       easel::Log& log);

// Hands a PDF to the default printer: `lp -- PATH`, run directly (no shell), the path an argument
// of its own. "" when lp accepted it, else a sentence for the person, also when CUPS is not
// installed.
std::string sendToPrinter(const std::string& path);

}  // namespace dabble::player
