// The asset manifest: every file name the app and the desktop player's host can ask for, with
// its kind and, for sprite sheets, the frame names looked up in them.
//
// The generator writes every entry (plus the textures that definition files name); the checker
// verifies a directory against the same list, so the two can never disagree about what a pack
// must hold. Names are bare file names.
#pragma once

#include <string>
#include <vector>

namespace assetgen {

enum class AssetKind { Image, Sound, Particle, SpriteSheet };

struct AssetEntry {
    std::string name;
    AssetKind kind;
    std::vector<std::string> frames;  // sprite sheets only: frame names the app looks up
    bool inFineSet = false;           // the pack has a 1.5× form of it (see kFineScale)
};

// The pack's second set: every image that is seen on the screen, drawn again at 1.5 pixels a
// design point, in the sub-directory easel::assetSetDirectory(kFineScale) ("1.5x"), with the
// sprite sheets whose textures they are. Images only ever drawn into the paint canvas (which
// has a pixel a design point on every screen) have none: the canvas would only shrink them back.
inline constexpr float kFineScale = 1.5f;
// Whether a file of the base set has a form in the fine set: a manifest entry says so; a
// texture named by a definition file does when it is an image.
bool hasFineForm(const std::string& fileName);

// All entries, in a fixed order, without duplicates.
const std::vector<AssetEntry>& manifest();
// The entry with the given name, or null.
const AssetEntry* findAsset(const std::string& name);

const char* kindName(AssetKind kind);

// Names shared by the generator's drawing code.
inline constexpr int kThemes = 2;
inline constexpr int kPicturesPerTheme = 10;
inline constexpr int kCrayonColours = 30;
inline constexpr int kTwinkleColours = 7;
inline constexpr int kAccessories = 30;
inline constexpr int kBubbles = 3;

// The large picture-list view: "%d_%d_real_full.png" for picture 0 of each theme, picture 9 of
// theme 0 and picture 6 of theme 1, "%d_%d_full.png" for the others. The generator makes both
// for every picture, so art can move between the two names without a gap.
bool usesRealFull(int theme, int picture);
bool usesFull(int theme, int picture);

}  // namespace assetgen
