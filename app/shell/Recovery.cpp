#include "shell/Recovery.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include "easel/context.h"
#include "easel/files.h"
#include "easel/log.h"
#include "easel/png.h"
#include "shell/DeviceProfile.h"
#include "store/ArtworkStore.h"

namespace dabble {
namespace {

constexpr int kPicturesPerTheme = 10;
// The outline's lines: texels this opaque stand on top of everything on the colouring screen.
constexpr uint8_t kLineAlpha = 224;
// Every few texels of the outline are enough to tell ten pictures apart.
constexpr int kSampleStep = 3;

std::optional<easel::Image> readImage(const std::string& nameOrPath) {
    const auto bytes = easel::ctx().files().readAsset(nameOrPath);
    if (!bytes) return std::nullopt;
    return easel::decodePng(*bytes);
}

// The mean colour distance between the outline's lines and the screen image under them, with
// the outline placed as the colouring screen of the image's own size places it: centred at
// (W/2, H/2 − dY), scale s.
double mismatch(const easel::Image& outline, const easel::Image& screen) {
    const double W = screen.width, H = screen.height;
    const Profile& profile = profileFor({float(W), float(H)});
    const double s = profile.scale, cx = W / 2, cy = H / 2 - profile.imageDownY;
    long long distance = 0, samples = 0;
    for (int v = 0; v < outline.height; v += kSampleStep) {
        for (int u = 0; u < outline.width; u += kSampleStep) {
            const uint8_t* o = &outline.rgba[(size_t(v) * outline.width + u) * 4];
            if (o[3] < kLineAlpha) continue;
            const double x = cx + (u + 0.5 - outline.width / 2.0) * s;
            const double y = cy + (outline.height / 2.0 - v - 0.5) * s;
            const int px = int(x), py = int(H - y);
            if (px < 0 || py < 0 || px >= screen.width || py >= screen.height) continue;
            const uint8_t* p = &screen.rgba[(size_t(py) * screen.width + px) * 4];
            distance += std::abs(p[0] - o[0]) + std::abs(p[1] - o[1]) + std::abs(p[2] - o[2]);
            ++samples;
        }
    }
    return samples ? double(distance) / double(samples) : std::numeric_limits<double>::max();
}

}  // namespace

int pictureShownIn(int theme, const std::string& screenImagePath) {
    const std::optional<easel::Image> screen = readImage(screenImagePath);
    if (!screen) return 0;
    int best = 0;
    double bestMismatch = std::numeric_limits<double>::max();
    for (int picture = 0; picture < kPicturesPerTheme; ++picture) {
        const auto outline = readImage(easel::format("%d_%d_outline.png", theme, picture));
        if (!outline) continue;
        if (const double m = mismatch(*outline, *screen); m < bestMismatch) {
            bestMismatch = m;
            best = picture;
        }
    }
    return best;
}

int recoverSavedPictures() {
    return ArtworkStore::ofContext().recoverAtStart(pictureShownIn);
}

}  // namespace dabble
