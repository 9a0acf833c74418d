// Every persisted key and every saved-file name of Dabble, formed in this one place.
//
// Theme 0 (dancing) and theme 1 (fairy) keep separate galleries: every gallery key and file name
// of theme 1 carries the letter F at a fixed place ("imgNameArrayF_key3", "rtxF7.png"). Numbers
// are plain decimal without leading zeros.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dabble::keys {

// --- settings
std::string language();              // "localNum": 0 Korean, 1 English
std::string picturePage(int theme);  // "dancePage" / "fairyPage": picture list position 0 … 9
std::string galleryPage(int theme);  // "galleryPageNum" / "galleryPageNumF"

// --- counters and the saved-picture list
std::string galleryPlus(int theme);  // next gallery number
std::string simplePlus(int theme);   // decoration counter, always equal to galleryPlus
std::string entryCount(int theme);   // "imgNameArray_num": entries in the list
std::string entryName(int theme, int recordIndex);     // gallery number of entry i, as text
std::string entryPicture(int theme, int recordIndex);  // picture number of entry i

// --- decorations, keyed by gallery number n and position j
std::string accessoryCount(int theme, int n);
std::string accessoryName(int theme, int n, int j);
std::string accessoryX(int theme, int n, int j);
std::string accessoryY(int theme, int n, int j);
std::string bubbleCount(int theme, int n);
std::string bubbleName(int theme, int n, int j);
std::string bubbleX(int theme, int n, int j);
std::string bubbleY(int theme, int n, int j);

// --- image files in the writable directory, formed from an entry's name (its gallery number)
std::string canvasImageFile(int theme, const std::string& entryName);  // "rtx%s.png" / "rtxF%s.png"
std::string screenImageFile(int theme, const std::string& entryName);  // "img%s.png" / "imgF%s.png"

// True for a plain decimal gallery number ("0", "17"): the only names ever formed into a path.
bool isGalleryNumber(std::string_view entryName);

// What a file name of the writable directory is in a theme's name forms: the gallery number it
// carries and whether it is the canvas image ("rtx12.png" in theme 0, "imgF3.png" in theme 1).
struct SavedFileName {
    int galleryNumber = 0;
    bool isCanvasImage = false;
};
std::optional<SavedFileName> savedFileName(int theme, std::string_view fileName);

}  // namespace dabble::keys
