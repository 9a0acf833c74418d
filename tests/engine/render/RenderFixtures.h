// Shared fixtures of the render-resource tests: a temporary asset directory the harness reads
// from, small images written into it, and read-back helpers.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Harness.h"
#include "SolidPng.h"
#include "TempDirectory.h"
#include "easel/png.h"
#include "easel/render_texture.h"
#include "easel/texture.h"

namespace easel::test {

using dabble::test::TempDir;

inline std::vector<uint8_t> readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using dabble::test::solidPixels;

// A w × h PNG of one straight RGBA colour.
inline std::vector<uint8_t> solidPng(int w, int h, Color4B c) {
    return encodePng(solidPixels(w, h, c).data(), w, h, PngChannels::Rgba);
}

// A premultiplied solid texture, made without any file.
inline Ptr<Texture> solidTexture(int w, int h, Color4B premultiplied) {
    return Texture::create(w, h, solidPixels(w, h, premultiplied));
}

// A harness whose only asset directory is `assets`, at a 720 × 1280 frame and design size.
inline std::unique_ptr<dabble::test::Harness> harnessWithAssets(const TempDir& assets,
                                                                uint64_t seed = 1) {
    dabble::test::HarnessOptions options;
    options.assetDirs = {assets.path()};
    options.seed = seed;
    auto harness = std::make_unique<dabble::test::Harness>(options);
    harness->setDesignResolution({720, 1280});
    return harness;
}

// Every pixel of a target, bottom row first.
inline std::vector<uint8_t> readAll(const RenderTexture& rt) {
    std::vector<uint8_t> out(size_t(rt.pixelWidth()) * rt.pixelHeight() * 4);
    rt.readPixels(0, 0, rt.pixelWidth(), rt.pixelHeight(), out.data());
    return out;
}

inline Color4B pixelAt(const RenderTexture& rt, int x, int y) {
    return rt.target().pixel(x, y);
}

}  // namespace easel::test
