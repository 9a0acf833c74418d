// Every word the pack says or shows, in Korean and in English: picture stories (two caption
// lines each, also read aloud by the host), narrations and control labels.
#pragma once

#include <string>

namespace assetgen {

struct Words {
    std::string ko, en;
    [[nodiscard]] const std::string& in(bool english) const { return english ? en : ko; }
};

struct Story {
    Words name;  // the character's name
    Words line0, line1;
};

const Story& story(int theme, int picture);
Words themeName(int theme);  // "루비의 무도회" / "Ruvi's Ball", …
Words galleryWord();
Words infoNarration();
Words sketchHowTo(int i);  // line tracing how-to, i = 0 … 2
Words colourHowTo(int i);  // colouring how-to, i = 0 … 9

}  // namespace assetgen
