// The pop-in of new speech bubbles. Its squash shape follows a counter that lives for the whole
// run of the app; every test starts a fresh run, so the first bubble placed here is the run's
// first, and the counter runs on into the later scene.
#include <gtest/gtest.h>

#include "DecorationFixture.h"
#include "shell/Globals.h"

namespace {

using dabble::DecorationList;
using dabble::test::DecorationTest;

TEST_F(DecorationTest, BubblesSquashInTurnAndSettleAtARandomScale) {
    // Bubble n of the run squashes by pair n mod 4, given as the amounts (in units of s) by
    // which it grows past its settle scale e = (r mod 50 + 75) / 100 · s in the first 0.1 s.
    const struct {
        uint32_t random;
        double e, overX, overY;
    } bubbles[] = {
        {26, 1.01, 0.5, 0.2},           // 1: pair (1.2, 0.9)
        {49, 1.24, 0.2, 0.5},           // 2: pair (0.9, 1.2)
        {100, 0.75, 0.7, 0.0},          // 3: pair (1.4, 0.7)
        {77, 1.02, 0.0, 0.7},           // 4: pair (0.7, 1.4)
        {4294967295u, 1.20, 0.5, 0.2},  // 5: the first pair again
        {0, 0.75, 0.2, 0.5},            // 6: in a later scene on the small profile
    };
    float y = 0;
    for (const auto& b : bubbles) {
        SCOPED_TRACE(b.random);
        if (&b == &bubbles[0] || &b == &bubbles[5]) {
            startInStep(Step::Bubble,
                        &b == &bubbles[0] ? easel::Size{720, 1280} : easel::Size{480, 800});
            y = 400 * g_phoneScale;
        }
        const double s = g_phoneScale;
        h().random().script({b.random});
        tap({360 * float(s), y});
        y += 150 * float(s);
        const DecorationList& bubbleList = scene().bubbleDecorations();
        const easel::Sprite& bubble = *bubbleList.at(bubbleList.count() - 1);
        // The tap's first tick starts the squash without advancing it, its second advances it
        // by one tick; five more make its 0.1 s.
        for (int tick = 0; tick < 5; ++tick) h().tick();
        EXPECT_NEAR(bubble.scaleX(), (b.e + b.overX) * s, 1e-3);
        EXPECT_NEAR(bubble.scaleY(), (b.e + b.overY) * s, 1e-3);
        EXPECT_EQ(bubble.opacity(), 255);
        h().advance(1.25);
        EXPECT_NEAR(bubble.scaleX(), b.e * s, 1e-5);
        EXPECT_NEAR(bubble.scaleY(), b.e * s, 1e-5);
    }
}

}  // namespace
