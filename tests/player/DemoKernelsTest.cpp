// The built-in demo on every kernel set this machine runs, forced by EASEL_KERNELS: each set's
// screenshots, at each frame size, hold exactly the pixels of the fastest set's. Every set follows
// the same exact pixel rules (easel/renderer.h), so no tolerance is allowed.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "RunDabble.h"
#include "easel/software_renderer.h"

namespace dabble::player::test {
namespace {

namespace fs = std::filesystem;

// Plays the demo at the frame size with the given kernels (empty: the default, the fastest) and
// returns where its screenshots are.
fs::path playDemo(const ScratchDir& dir, const std::string& frame, const std::string& kernels) {
    const std::string name = kernels.empty() ? "fastest" : kernels;
    const RunResult result =
        runDabble({"--headless", "--frame", frame, "--out", dir / name, "--data-dir",
                   dir / (name + "-data"), "--assets", DABBLE_TEST_ASSETS},
                  {"EASEL_KERNELS=" + kernels});
    EXPECT_EQ(result.exitStatus, 0) << name << ": " << result.err;
    // An unknown or unrunnable set would be reported and replaced by the fastest.
    EXPECT_EQ(result.err.find("easel:"), std::string::npos) << result.err;
    return dir.path() / name;
}

std::set<std::string> shotsIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
    return names;
}

class DemoKernels : public ::testing::TestWithParam<const char*> {};

TEST_P(DemoKernels, EverySetsScreenshotsHoldTheFastestSetsPixels) {
    const std::string frame = GetParam();
    ScratchDir dir("demo-kernels");
    const fs::path fastest = playDemo(dir, frame, "");
    const std::set<std::string> shots = shotsIn(fastest);
    ASSERT_GT(shots.size(), 20u);
    const std::vector<std::string> sets = easel::kernelSetNames();
    ASSERT_GE(sets.size(), 2u) << "the reference and at least one fast set";
    for (const std::string& kernels : sets) {
        if (kernels == sets.back()) continue;  // the fastest itself
        const fs::path other = playDemo(dir, frame, kernels);
        ASSERT_EQ(shotsIn(other), shots) << kernels;
        for (const std::string& shot : shots) {
            const Picture want = readPicture((fastest / shot).string());
            const Picture got = readPicture((other / shot).string());
            ASSERT_TRUE(want.ok() && got.ok()) << shot;
            EXPECT_TRUE(got.image.width == want.image.width &&
                        got.image.height == want.image.height && got.image.rgba == want.image.rgba)
                << kernels << " at " << frame << ": " << shot << " differs from " << sets.back()
                << "'s";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(FrameSizes, DemoKernels,
                         ::testing::Values("480x800", "720x1280", "1080x1920"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace dabble::player::test
