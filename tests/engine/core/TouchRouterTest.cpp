// The touch router that every host feeds (window, headless script, test harness), and the finger
// tracker a screen keeps to know which finger owns its gesture.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "easel/finger_tracker.h"
#include "easel/touch_router.h"

namespace {

using namespace easel;

// One dispatched set, written as "phase id at (x,y) prev (x,y) start (x,y)".
std::string describe(TouchPhase phase, const TouchSet& touches) {
    static const char* const kPhases[] = {"began", "moved", "ended", "cancelled"};
    std::ostringstream text;
    text << kPhases[int(phase)];
    const auto point = [](Vec2 p) {
        std::ostringstream out;
        out << "(" << int(p.x) << "," << int(p.y) << ")";
        return out.str();
    };
    for (const Touch& t : touches)
        text << " " << t.id() << " at " << point(t.locationInView()) << " prev "
             << point(t.previousLocationInView()) << " start " << point(t.startLocationInView());
    return text.str();
}

TEST(TouchRouter, TurnsRawEventsOfSeveralFingersIntoTouchSets) {
    std::vector<std::string> sets;
    TouchRouter router([&](TouchPhase phase, const TouchSet& touches) {
        sets.push_back(describe(phase, touches));
    });
    // A mouse press (finger 0), two fingers that overlap, stray events, a finger that begins
    // again without lifting, and the screen lost while two are down.
    struct Step {
        PointerEvent event;
        bool dispatched;
        const char* set;
    };
    const Step steps[] = {
        {{0, {10, 20}, TouchPhase::Began}, true, "began 0 at (10,20) prev (10,20) start (10,20)"},
        {{0, {15, 20}, TouchPhase::Moved}, true, "moved 0 at (15,20) prev (10,20) start (10,20)"},
        {{1, {90, 90}, TouchPhase::Began}, true, "began 1 at (90,90) prev (90,90) start (90,90)"},
        {{0, {18, 25}, TouchPhase::Moved}, true, "moved 0 at (18,25) prev (15,20) start (10,20)"},
        {{1, {80, 95}, TouchPhase::Moved}, true, "moved 1 at (80,95) prev (90,90) start (90,90)"},
        {{0, {18, 30}, TouchPhase::Ended}, true, "ended 0 at (18,30) prev (18,25) start (10,20)"},
        {{0, {1, 1}, TouchPhase::Moved}, false, ""},  // finger 0 is up: dropped
        {{7, {1, 1}, TouchPhase::Ended}, false, ""},  // never went down: dropped
        {{1, {70, 99}, TouchPhase::Cancelled},
         true,
         "cancelled 1 at (70,99) prev (80,95) start (90,90)"},
        {{1, {0, 0}, TouchPhase::Ended}, false, ""},  // already cancelled
        {{2, {5, 5}, TouchPhase::Began}, true, "began 2 at (5,5) prev (5,5) start (5,5)"},
        {{2, {6, 6}, TouchPhase::Began}, true, "began 2 at (6,6) prev (6,6) start (6,6)"},
        {{2, {9, 6}, TouchPhase::Moved}, true, "moved 2 at (9,6) prev (6,6) start (6,6)"},
        {{3, {50, 50}, TouchPhase::Began}, true, "began 3 at (50,50) prev (50,50) start (50,50)"},
    };
    for (const Step& step : steps) {
        sets.clear();
        SCOPED_TRACE(describe(step.event.phase, {Touch(step.event.id, step.event.view, {}, {})}));
        EXPECT_EQ(router.handle(step.event), step.dispatched);
        EXPECT_EQ(sets, step.dispatched ? std::vector<std::string>{step.set}
                                        : std::vector<std::string>{});
    }
    EXPECT_EQ(router.fingersDown(), 2u);
    EXPECT_EQ(router.lastLocation(2), Vec2(9, 6));
    EXPECT_FALSE(router.lastLocation(0).has_value());

    sets.clear();
    router.cancelAll();  // where each finger was last, in id order
    EXPECT_EQ(sets, (std::vector<std::string>{
                        "cancelled 2 at (9,6) prev (9,6) start (6,6)",
                        "cancelled 3 at (50,50) prev (50,50) start (50,50)",
                    }));
    EXPECT_EQ(router.fingersDown(), 0u);
    EXPECT_FALSE(router.move(3, {1, 1}));  // a lift in the background is never heard of
}

TEST(FingerTracker, TheFingerThatBeganOwnsTheGestureUntilItEnds) {
    const TouchSet a{Touch(4, {1, 1}, {1, 1}, {1, 1})};
    const TouchSet b{Touch(9, {2, 2}, {2, 2}, {2, 2})};
    const TouchSet both{b[0], a[0]};
    FingerTracker tracker;
    EXPECT_EQ(tracker.find(a), nullptr);
    EXPECT_EQ(&oneTouch(both, tracker), &both[0]);  // nothing tracked: the first touch

    ASSERT_EQ(tracker.begin(a), &a[0]);
    EXPECT_EQ(tracker.id(), 4);
    EXPECT_EQ(tracker.begin(b), nullptr);  // another finger while 4 owns it
    EXPECT_EQ(tracker.find(b), nullptr);
    EXPECT_EQ(tracker.end(b), nullptr);
    EXPECT_TRUE(tracker.isTracking());
    EXPECT_EQ(&oneTouch(both, tracker), &both[1]);
    EXPECT_EQ(tracker.begin(a), &a[0]);  // the owner beginning again keeps it

    EXPECT_EQ(tracker.end(both), &both[1]);
    EXPECT_FALSE(tracker.isTracking());
    EXPECT_EQ(tracker.id(), FingerTracker::kNone);
    EXPECT_EQ(tracker.begin(b), &b[0]);  // free again: the next finger takes it
    EXPECT_EQ(tracker.begin(TouchSet{}), nullptr);
}

}  // namespace
