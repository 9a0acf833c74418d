/*
 * Forms store keys and image file names as strings, and reads file names back into gallery
 * numbers. The gallery names go through one helper that puts the theme letter between stem and
 * tail, while the picture page key swaps its whole word. Nothing here keeps state or touches the
 * store or the disk. The file name reader undoes what the two image file builders do, so stems,
 * theme letter and extension must change in both together.
 */
#include "store/ArtworkKeys.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>

namespace dabble::keys {
namespace {

// stem + (F in theme 1) + tail: the theme letter always follows the stem.
std::string themed(int theme, const char* stem, const std::string& tail = "") {
    std::string key = stem;
    // A theme other than 1 gets no letter and so shares the names of theme 0.
    if (theme == 1) key += 'F';
    return key + tail;
}

// The underscore keeps the two numbers apart: 1 and 12 give "1_12", 11 and 2 give "11_2", where
// plain joining would make both "112".
std::string pair(int n, int j) {
    return std::to_string(n) + "_" + std::to_string(j);
}

}  // namespace

// --- settings

std::string language() {
    return "localNum";
}
std::string picturePage(int theme) {
    return theme == 1 ? "fairyPage" : "dancePage";
}
std::string galleryPage(int theme) {
    return themed(theme, "galleryPageNum");
}

// --- counters and the saved-picture list

std::string galleryPlus(int theme) {
    return themed(theme, "galleryPlusNum");
}
std::string simplePlus(int theme) {
    return themed(theme, "simplePlus", "_num");
}
std::string entryCount(int theme) {
    return themed(theme, "imgNameArray", "_num");
}
std::string entryName(int theme, int i) {
    return themed(theme, "imgNameArray", "_key" + std::to_string(i));
}
std::string entryPicture(int theme, int i) {
    return themed(theme, "picNumArray", "_key" + std::to_string(i));
}

// --- decorations

std::string accessoryCount(int theme, int n) {
    // Shares its stem with the decoration names but cannot collide with them: this tail starts
    // with an underscore, theirs with the number n. In theme 1, n = 12 gives "accNameArrayF_num12"
    // here and "accNameArrayF12_3" for name 3.
    return themed(theme, "accNameArray", "_num" + std::to_string(n));
}
std::string accessoryName(int theme, int n, int j) {
    return themed(theme, "accNameArray", pair(n, j));
}
std::string accessoryX(int theme, int n, int j) {
    return themed(theme, "accPosArrayX", pair(n, j));
}
std::string accessoryY(int theme, int n, int j) {
    return themed(theme, "accPosArrayY", pair(n, j));
}
std::string bubbleCount(int theme, int n) {
    return themed(theme, "bubbleNameArray", "_num" + std::to_string(n));
}
std::string bubbleName(int theme, int n, int j) {
    return themed(theme, "bubbleNameArray", pair(n, j));
}
std::string bubbleX(int theme, int n, int j) {
    return themed(theme, "bubblePosArrayX", pair(n, j));
}
std::string bubbleY(int theme, int n, int j) {
    return themed(theme, "bubblePosArrayY", pair(n, j));
}

// --- image files

std::string canvasImageFile(int theme, const std::string& name) {
    return themed(theme, "rtx", name + ".png");
}
std::string screenImageFile(int theme, const std::string& name) {
    return themed(theme, "img", name + ".png");
}

bool isGalleryNumber(std::string_view name) {
    // Nine digits at most keeps the value, up to 999999999, inside a 32-bit int. The unsigned char
    // matters because isdigit is undefined for negative char values.
    return !name.empty() && name.size() <= 9 &&
           std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Read for every file of the writable directory at every save, so it forms no string.
std::optional<SavedFileName> savedFileName(int theme, std::string_view fileName) {
    constexpr std::string_view kExtension = ".png";
    const std::string_view themeLetter = theme == 1 ? "F" : "";
    if (!fileName.ends_with(kExtension)) return std::nullopt;
    for (const bool canvas : {true, false}) {
        // The stem as the theme forms it: "rtx" / "rtxF", "img" / "imgF".
        std::string_view number = fileName;
        const std::string_view stem = canvas ? "rtx" : "img";
        if (!number.starts_with(stem)) continue;
        number.remove_prefix(stem.size());
        // In theme 0 the letter is empty and this passes, so "rtxF7.png" leaves "F7" and fails the
        // digit test below. In theme 1 "rtx7.png" stops here. Neither theme claims the other's
        // files.
        if (!number.starts_with(themeLetter)) continue;
        number.remove_prefix(themeLetter.size());
        // Removing a suffix longer than the view is undefined, so the length is tested first.
        if (number.size() < kExtension.size()) continue;
        number.remove_suffix(kExtension.size());
        if (!isGalleryNumber(number)) continue;
        int n = 0;
        (void)std::from_chars(number.data(), number.data() + number.size(), n);  // nine digits fit
        return SavedFileName{n, canvas};
    }
    return std::nullopt;
}

}  // namespace dabble::keys
