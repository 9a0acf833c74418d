// Image names that depend on the language or on a picture: "x_en.png" in English, and the
// "<theme>_<picture>_<layer>.png" images of a picture.
#pragma once

#include <string>

namespace dabble {

enum class Language;

// "x.png" in Korean, "x_en.png" in English: in the running language (currentLanguage()), or in
// the one named.
std::string localised(const std::string& name);
std::string localised(const std::string& name, Language language);

// One image of a picture: "<theme>_<picture>_<layer>.png" ("0_3_outline.png").
std::string pictureImage(int theme, int picture, const char* layer);
// The same of the selected picture (g_selectedThemeNum, g_selectedPicNum).
std::string selectedPictureImage(const char* layer);

}  // namespace dabble
