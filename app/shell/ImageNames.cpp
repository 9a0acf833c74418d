/*
 * Builds image names purely as strings, from a language or from theme and picture numbers, without
 * checking that such an image exists.
 */
#include "shell/ImageNames.h"

#include "easel/log.h"
#include "shell/Globals.h"
#include "shell/Language.h"

namespace dabble {

std::string localised(const std::string& name) {
    return localised(name, currentLanguage());
}

std::string localised(const std::string& name, Language language) {
    if (language != Language::English) return name;
    // The last dot counts: "a.b.png" becomes "a.b_en.png", and a name without a dot gets the
    // suffix at its end.
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return name + "_en";
    return name.substr(0, dot) + "_en" + name.substr(dot);
}

std::string pictureImage(int theme, int picture, const char* layer) {
    return easel::format("%d_%d_%s.png", theme, picture, layer);
}

std::string selectedPictureImage(const char* layer) {
    return pictureImage(g_selectedThemeNum, g_selectedPicNum, layer);
}

}  // namespace dabble
