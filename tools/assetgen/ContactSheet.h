// The contact sheet: one PNG with mock-ups of the main screens (assembled from the pack's own
// images at their screen positions), every picture's large view and the palette, stickers and
// bubbles, so a person can judge the whole pack at a glance.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace assetgen {

// files: the pack by name. Empty when an image it shows is missing (a partial run).
std::vector<uint8_t> makeContactSheet(
    const std::map<std::string, const std::vector<uint8_t>*>& files);

// The screen mock-ups of the contact sheet at full size (720 × 1280 PNGs), by file name
// ("screen-menu.png", …); empty when an image they show is missing.
std::vector<std::pair<std::string, std::vector<uint8_t>>> makeScreenMockups(
    const std::map<std::string, const std::vector<uint8_t>*>& files);

}  // namespace assetgen
