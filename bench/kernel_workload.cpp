// One kind of quad drawn COUNT times into a 256 × 256 target by one kernel set, and nothing else:
// the work whose instructions scripts/kernel-instructions.sh counts, natively with callgrind and
// for aarch64 under qemu-user, where time says little of a real ARM CPU but the instruction
// count of the code it runs does. A run with COUNT 0 measures the set-up, to be taken off.
//
//   kernel_workload SET KIND COUNT      SET: a kernel set; KIND: aligned | scaled | turned | solid
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string_view>
#include <vector>

#include "easel/quad_draw.h"
#include "easel/render_target.h"
#include "easel/texture.h"
#include "render/raster/kernel_sets.h"
#include "render/raster/quad_raster.h"

namespace {

using namespace easel;

constexpr int kSide = 256;

// Seeded soft texels: a third clear, a third opaque, a third in between, premultiplied.
Ptr<Texture> softTexture() {
    std::mt19937 random(7);
    std::vector<uint8_t> pixels(size_t(kSide) * kSide * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        const uint32_t kind = random() % 3;
        const uint8_t a = kind == 0 ? 0 : kind == 1 ? 255 : uint8_t(1 + random() % 254);
        for (int c = 0; c < 3; ++c) pixels[i + c] = uint8_t(a == 0 ? 0 : random() % (a + 1));
        pixels[i + 3] = a;
    }
    return Texture::create(kSide, kSide, std::move(pixels), false);
}

// The quad of a kind, over the whole target: the texture unscaled, scaled, turned 30°, or a
// translucent colour.
std::optional<QuadDraw> quadOfKind(std::string_view kind, const Texture& texture) {
    QuadDraw quad;
    quad.size = {float(kSide), float(kSide)};
    quad.blend = BlendFunc::alphaPremultiplied();
    if (kind == "solid") {
        quad.color = {40, 80, 120, 160};
        return quad;
    }
    quad.texture = &texture;
    quad.texRect = Rect(0, 0, float(kSide), float(kSide));
    if (kind == "scaled") quad.transform = Affine{1.37f, 0, 0, 1.21f, -9.5f, -7.25f};
    if (kind == "turned") quad.transform = Affine{0.866f, -0.5f, 0.5f, 0.866f, 128, -30};
    if (kind == "aligned" || kind == "scaled" || kind == "turned") return quad;
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    const raster::KernelSet* set = argc == 4 ? raster::kernelSetNamed(argv[1]) : nullptr;
    const Ptr<Texture> texture = softTexture();
    const std::optional<QuadDraw> quad = argc == 4 ? quadOfKind(argv[2], *texture) : std::nullopt;
    if (!set || !quad) {
        std::fprintf(stderr, "usage: kernel_workload SET aligned|scaled|turned|solid COUNT\n");
        return 2;
    }
    RenderTarget target(kSide, kSide);
    target.clear({90, 60, 30, 255});
    const raster::RasterOptions options{.kernels = set};
    for (int i = std::atoi(argv[3]); i > 0; --i) raster::drawQuad(target, *quad, options);
    std::printf("%u\n", unsigned(target.pixel(100, 100).r));  // the work is used
}
