// The monkey let loose on the whole app at two frame sizes (both layout profiles). A short run
// by default; DABBLE_MONKEY_SECONDS (virtual seconds per frame size) and DABBLE_MONKEY_SEED make
// the long runs the README describes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Monkey.h"

namespace dabble::test {
namespace {

double monkeySeconds() {
    const char* text = std::getenv("DABBLE_MONKEY_SECONDS");
    return text ? std::atof(text) : 600;
}
uint64_t monkeySeed() {
    const char* text = std::getenv("DABBLE_MONKEY_SEED");
    return text ? std::strtoull(text, nullptr, 10) : 1;
}

std::string summary(const MonkeyReport& r) {
    std::string reached;
    for (const std::string& s : r.reached) reached += "\n  " + s;
    return easel::format(
               "%ld touches (%ld taps, %ld drags, %ld two-finger, %ld backgrounds, %ld frame "
               "changes), "
               "%ld saves, %ld deletes, %ld store checks; %.0f s virtual in %.1f s wall, slowest "
               "tick "
               "%.3f s; reached:",
               r.touches, r.taps, r.drags, r.multiFinger, r.backgrounds, r.frameChanges, r.saves,
               r.deletes, r.storeChecks, r.virtualSeconds, r.wallSeconds, r.slowestTickSeconds) +
           reached;
}

class MonkeyRun : public ::testing::TestWithParam<easel::Size> {};

TEST_P(MonkeyRun, FindsNoFaultHangOrBrokenStore) {
    AppHarness app(framedAt(GetParam()));
    ASSERT_TRUE(app.launch());
    seedGalleries(app, 6);
    Monkey monkey(app, monkeySeed());
    const MonkeyReport report = monkey.run(monkeySeconds());
    std::printf("monkey at %gx%g: %s\n", GetParam().width, GetParam().height,
                summary(report).c_str());
    for (const std::string& failure : report.failures) ADD_FAILURE() << failure;
    // The screens a child reaches in any few minutes of play.
    for (const char* screen : {"MenuScene", "DrawingListScene", "DrawingLineScene", "DrawingScene"})
        EXPECT_TRUE(report.reached.count(screen)) << screen << " never reached\n"
                                                  << summary(report);
}

INSTANTIATE_TEST_SUITE_P(TwoProfiles, MonkeyRun,
                         ::testing::Values(easel::Size{720, 1280}, easel::Size{480, 800}),
                         [](const auto& info) {
                             return info.param.width == 720 ? std::string("Large")
                                                            : std::string("Small");
                         });

}  // namespace
}  // namespace dabble::test
