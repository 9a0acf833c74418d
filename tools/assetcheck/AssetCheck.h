// The asset checker: verifies an asset directory against the manifest of every asset the app
// and the desktop player's host can ask for.
//
// It reports, one line each, every missing file, every file that does not decode (PNG images,
// MP3 sounds, property-list definitions and the textures they name) and every sprite sheet that
// lacks a frame the app looks up, then a summary. This is what a team delivering real art runs
// before shipping a pack; `dabble --check-assets DIR` runs the same code.
#pragma once

#include <ostream>
#include <string>

namespace assetcheck {

// 0 when the directory holds a complete, decodable pack; 1 otherwise.
int checkAssets(const std::string& dir, std::ostream& out);

}  // namespace assetcheck
