// The monkey: a seeded random stream of what a child (or a cat) does to the app, played through
// the app harness. Taps land mostly on the controls the running screen shows, the rest anywhere;
// drags rub across the screen; two fingers move at once; the app goes to the background; the
// frame changes size. Every tick is watched: one that takes over a second of wall time is a
// hang, a log line that reports a fault is a failure, and after every save and every delete the
// artwork store's invariants are checked. The same seed gives the same run.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "AppHarness.h"

namespace dabble::test {

struct MonkeyReport {
    long touches = 0;  // touch events handed to the engine (down, move, up)
    long taps = 0, drags = 0, multiFinger = 0, backgrounds = 0, frameChanges = 0;
    long saves = 0, deletes = 0, storeChecks = 0;
    double virtualSeconds = 0, wallSeconds = 0, slowestTickSeconds = 0;
    std::set<std::string> reached;      // screens, and the colouring scene's steps and modes
    std::vector<std::string> failures;  // empty when nothing went wrong
};

// Saves `perTheme` pictures to each theme's gallery through the artwork store, as the app's own
// save stores them (small white images), so the galleries have pages to turn and pictures to
// delete. Needs the launched app.
void seedGalleries(AppHarness& app, int perTheme);

class Monkey {
  public:
    Monkey(AppHarness& app, uint64_t seed);
    // Plays until `virtualSeconds` have passed, or the first failure.
    MonkeyReport run(double virtualSeconds);

  private:
    uint32_t next();
    float uniform(float lo, float hi);
    bool chance(float p);

    void act();
    void tapSomething();
    void rub();
    void twoFingers();
    void goToBackground();
    void changeFrame();
    void wait(double seconds);
    void tick();

    // Touches in design points.
    void down(easel::Vec2 p, int id);
    void move(easel::Vec2 p, int id);
    void up(easel::Vec2 p, int id);
    [[nodiscard]] easel::Vec2 anywhere();
    // The centre of a control the running screen shows, or anywhere when it shows none.
    [[nodiscard]] easel::Vec2 someControl();

    void noteScreen();
    void watchLog();
    void checkStore(const char* after);
    void fail(std::string what);

    AppHarness& app_;
    uint64_t state_;
    size_t logSeen_ = 0;
    MonkeyReport report_;
};

}  // namespace dabble::test
