// The colouring book, the album, and lp.
#include "Printing.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "easel/context.h"
#include "easel/log.h"
#include "easel/render_texture.h"
#include "easel/sprite.h"
#include "shell/ImageNames.h"

// POSIX leaves this declaration to the program; sendToPrinter passes it to posix_spawn so that lp
// runs with the player's own environment.
extern char** environ;

namespace dabble::player {

namespace fs = std::filesystem;

namespace {

constexpr double kPrintDpi = 300;
constexpr int kThemes = 2;
constexpr int kPicturesPerTheme = 10;
// Indexed by theme number, so the order here must follow the numbering that pictureImage uses.
constexpr const char* kThemeTitles[] = {"Dancing party", "Fairy world"};
constexpr const char* kAlbumName = "dabble-pictures";
constexpr int kMostAlbumNames = 1000;

// A render texture's pixels top row first, as the book takes them.
easel::Image imageOf(const easel::RenderTexture& target) {
    easel::Image image;
    image.width = target.pixelWidth();
    image.height = target.pixelHeight();
    // Widening to size_t before multiplying keeps the byte count out of int arithmetic, where a
    // large page could overflow.
    std::vector<uint8_t> bottomUp(size_t(image.width) * size_t(image.height) * 4);
    target.readPixels(0, 0, image.width, image.height, bottomUp.data());
    image.rgba.resize(bottomUp.size());
    const size_t row = size_t(image.width) * 4;
    // readPixels delivers the bottom row first, so row y comes from row height - 1 - y: with three
    // rows, row 0 is copied from row 2.
    for (int y = 0; y < image.height; ++y)
        std::memcpy(image.rgba.data() + size_t(y) * row,
                    bottomUp.data() + size_t(image.height - 1 - y) * row, row);
    return image;
}

// A picture's outline on white, as many pixels as 300 dpi gives it in the page's image box.
easel::Image outlinePage(int theme, int picture, Paper paper) {
    easel::Ptr<easel::Sprite> outline =
        easel::Sprite::create(pictureImage(theme, picture, "outline"));
    const easel::Size art = outline->contentSize();
    const PageSize box = imageBox(paper);
    // The smaller ratio makes the whole drawing fit while keeping its proportions. Art of 500 ×
    // 500 in a box of 500 × 700 gives a fit of 1, a scale of about 4.17 and a page image of 2083 ×
    // 2083 pixels.
    const double fit = std::min(box.width / art.width, box.height / art.height);
    const float scale = float(fit * kPrintDpi / 72);
    // At least one pixel a side, since a very thin drawing could otherwise round to a texture of
    // size zero.
    const int w = std::max(1, int(std::lround(art.width * scale)));
    const int h = std::max(1, int(std::lround(art.height * scale)));
    easel::Ptr<easel::RenderTexture> target = easel::RenderTexture::create(w, h);
    target->clear({1, 1, 1, 1});
    {
        // The block closes the draw scope before imageOf reads the target back.
        auto scope = target->draw();
        outline->setScale(scale);
        outline->setPosition({float(w) / 2, float(h) / 2});
        outline->visit(scope.renderer());
    }
    return imageOf(*target);
}

// Returns the path on success. An empty `why` after a failed writeNewFile is taken to mean that
// the name is in use, so callers must pass in an empty string; old text there would hide that
// case.
std::optional<std::string> writePdf(PdfBook& book, const std::string& path, std::string* why) {
    auto bytes = book.finish(why);
    if (!bytes) return std::nullopt;
    if (writeNewFile(path, *bytes, why)) return path;
    if (why->empty()) *why = "it is already there and is left alone";
    return std::nullopt;
}

// dabble-pictures.pdf, then dabble-pictures-2.pdf, … : the first that is not there.
std::vector<std::string> albumNames(const std::string& outDir) {
    std::vector<std::string> names;
    for (int n = 1; n <= kMostAlbumNames; ++n) {
        std::string name = kAlbumName;
        if (n > 1) {
            name += '-';
            name += std::to_string(n);
        }
        name += ".pdf";
        names.push_back((fs::path(outDir) / name).string());
    }
    return names;
}

// "Dabble · Fairy world · 3".
std::string pageTitle(int theme, int number) {
    std::string title = "Dabble · ";
    // Any theme other than 1 takes the first title, which keeps the index inside the array.
    title += kThemeTitles[theme == 1 ? 1 : 0];
    title += " · ";
    title += std::to_string(number);
    return title;
}

// The executable's path when it is on PATH, else "".
std::string findOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    size_t start = 0;
    // The `<=` lets a last empty entry be looked at too. For "/usr/bin:/bin", 13 characters long,
    // the entries end at 8 and 13, and start then becomes 14, which stops the loop.
    while (start <= dirs.size()) {
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string dir = dirs.substr(start, end - start);
        // An empty PATH entry stands for the current directory, by POSIX convention.
        const std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return "";
}

}  // namespace

PrintResult writeColouringBook(const std::string& assetDir, const std::string& path, Paper paper,
                               easel::Log& log) {
    PrintResult result;
    std::error_code ec;
    // Checked first so that twenty pages aren't drawn in vain; writePdf still declines if the file
    // appears in the meantime.
    if (fs::exists(path, ec)) {
        result.error = path + " is already there and is left alone";
        return result;
    }
    ExportRequest request;
    request.assetDir = assetDir;
    // Held in a local to the end of the function, because the sprites and render textures of
    // outlinePage need a live drawing context.
    std::unique_ptr<easel::Context> context = makeDrawingContext(request, nullptr, log);
    PdfBook book(paper, "Dabble colouring book");
    for (int theme = 0; theme < kThemes; ++theme) {
        for (int picture = 0; picture < kPicturesPerTheme; ++picture) {
            book.addPage(outlinePage(theme, picture, paper), pageTitle(theme, picture + 1));
        }
    }
    result.pages = book.pageCount();
    std::string why;
    if (auto written = writePdf(book, path, &why)) {
        result.path = *written;
    } else {
        result.error = "cannot write " + path + ": " + why;
    }
    return result;
}

PrintResult writeAlbum(const ExportRequest& request, const std::string& outDir, Paper paper,
                       easel::Log& log) {
    PrintResult result;
    std::error_code ec;
    PdfBook book(paper, "Dabble pictures");
    // Pages are added in the order the pictures are delivered. A picture whose PNG does not decode
    // gets no page and is reported back as Failed, and the album goes on without it.
    const ExportResult pictures =
        forEachSavedPicture(request, log, [&](const ExportedPicture& picture) {
            auto image = easel::decodePngPremultiplied(picture.png);
            if (!image) return Delivered::Failed;
            book.addPage(*image, pageTitle(picture.theme, picture.galleryNumber));
            return Delivered::Written;
        });
    result.skipped = pictures.skipped;
    if (!pictures.ok()) {
        result.error = pictures.error;
        return result;
    }
    if (book.pageCount() == 0) {
        result.error = "there are no saved pictures to put in an album";
        return result;
    }
    fs::create_directories(outDir, ec);
    // The result of create_directories is not looked at; what counts is whether a directory is
    // there now, whoever made it.
    if (!fs::is_directory(outDir, ec)) {
        result.error = "cannot create the export directory " + outDir;
        return result;
    }
    result.pages = book.pageCount();
    // The PDF is finished once, and the same bytes are offered to each candidate name below.
    auto bytes = book.finish(&result.error);
    if (!bytes) return result;
    for (const std::string& name : albumNames(outDir)) {
        if (fs::exists(name, ec)) continue;
        std::string why;
        // A false return with `why` still empty means the name was taken after the exists check,
        // so the loop moves on to the next one. A real write error ends the search, as it would
        // likely repeat for each name.
        if (writeNewFile(name, *bytes, &why)) {
            result.path = name;
            return result;
        }
        if (!why.empty()) {
            result.error = "cannot write " + name + ": " + why;
            return result;
        }
    }
    result.error = "every album name in " + outDir + " is taken";
    return result;
}

std::string sendToPrinter(const std::string& path) {
    const std::string lp = findOnPath("lp");
    if (lp.empty())
        return "cannot print: CUPS is not installed (no lp command); the PDF is " + path +
               " (on Debian: sudo apt-get install cups)";
    const std::string absolute = fs::absolute(path).string();
    std::vector<std::string> args = {"lp", "--", absolute};
    // posix_spawn wants a null-terminated array of mutable pointers. They point into the strings
    // of `args`, which must therefore stay unchanged until the spawn.
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn returns the error number itself and does not report through errno, hence
    // strerror(error).
    if (const int error = posix_spawn(&pid, lp.c_str(), nullptr, nullptr, argv.data(), environ))
        return "cannot start " + lp + ": " + std::strerror(error);
    int status = 0;
    // A signal can interrupt the wait before lp has ended; only that case is retried.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
    // An lp ended by a signal has no exit status, so -1 is shown in its place.
    return "lp could not print " + absolute + " (exit status " +
           std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")";
}

}  // namespace dabble::player
