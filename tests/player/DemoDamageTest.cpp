// The built-in demo, drawn every tick with damage tracking, against a full redraw of every
// frame: every screen the demo walks through (and every screen added to it later) keeps the bytes
// of the full redraw. The small profile's frame keeps the run short.
#include <gtest/gtest.h>

#include "AppSession.h"
#include "DemoScript.h"
#include "HeadlessRunner.h"
#include "Script.h"
#include "TempDirectory.h"
#include "easel/clock.h"

namespace dabble::player {
namespace {

TEST(DemoDamageTracking, EveryFrameOfTheDemoMatchesAFullRedraw) {
    const easel::Size frame{480, 800};
    test::TempDir dir("dabble-demo-damage");
    SessionConfig config;
    config.frame = frame;
    config.dataDir = dir.path();
    config.assetDir = DABBLE_TEST_ASSETS;
    config.logPath = dir.file("log.txt");
    auto clock = std::make_unique<easel::ManualClock>();
    easel::ManualClock& clockRef = *clock;
    SessionServices services;
    services.clock = std::move(clock);
    std::string error;
    auto session = AppSession::open(config, std::move(services), &error);
    ASSERT_TRUE(session) << error;
    ASSERT_TRUE(session->launch());
    const auto script = parseScript(demoScript(frame));
    ASSERT_TRUE(script.ok()) << script.error;

    HeadlessRunner runner(*session, clockRef, dir.path());
    easel::Director& director = session->director();
    director.setDrawingEnabled(true);
    ASSERT_TRUE(director.isDamageTracking());
    easel::RenderTarget reference(int(frame.width), int(frame.height));
    long ticks = 0, partial = 0, mismatches = 0;
    runner.setAfterTick([&] {
        ++ticks;
        director.drawWholeFrame(reference);
        if (director.screen().pixels() != reference.pixels() && ++mismatches <= 5)
            ADD_FAILURE() << "tick " << ticks << " (" << session->time() << " s) differs";
        partial += director.lastRedrawnPixels() < int64_t(frame.width * frame.height);
    });
    ASSERT_EQ(runner.run(script.commands), "");
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(ticks, 600);
    EXPECT_GT(partial, ticks / 2) << "most frames of the demo redraw only part of the screen";
}

}  // namespace
}  // namespace dabble::player
