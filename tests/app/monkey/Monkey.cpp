/*
 * Plays random input into the running app and judges what comes of it. run() picks one action
 * after another; an action sends its touches to the engine and lets time pass through tick(),
 * which times the engine's step, notes the screen reached and reads the new log lines. A log line
 * that tells of a finished save or delete sets off a check of the stored galleries. Faults collect
 * in report_, and the first one ends the loops in run() and wait(). Every random choice draws from
 * the one state_, so adding or reordering a draw changes the rest of a seed's run.
 */
#include "Monkey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>

#include "SolidPng.h"
#include "colouring/DrawingScene.h"
#include "easel/sprite.h"
#include "gallery/GalleryListScene.h"
#include "shell/Globals.h"
#include "store/ArtworkKeys.h"
#include "store/ArtworkStore.h"

namespace dabble::test {
namespace {

// A tick slower than this, in wall time, is a hang: the child would see the app freeze. Under an
// emulator (a cross build's tests) every tick takes some ten to forty times as long, and the
// limit grows with it.
#ifndef DABBLE_EMULATED_SLOWDOWN
#define DABBLE_EMULATED_SLOWDOWN 1
#endif
// With a slowdown of 20, a tick may take 20 s before it counts as a hang.
constexpr double kHangSeconds = 1.0 * DABBLE_EMULATED_SLOWDOWN;

// Log lines that report a fault. A clean run of every screen logs none of them.
constexpr const char* kFaultLines[] = {
    "missing asset", "failed",        "cannot",       "refused",     "skipped",
    "unusable",      "not a gallery", "not an asset", "outside",     "store: ",
    "files: ",       "cut to",        "larger than",  "undecodable", "no entry",
};

// Frame sizes a window may take, each of the two phone proportions.
constexpr easel::Size kFrames[] = {{720, 1280}, {1080, 1920}, {480, 800}, {600, 1000}, {360, 640}};

}  // namespace

// Call this before building the Monkey: its constructor skips the log lines already written, so
// those of the seeding are not judged.
void seedGalleries(AppHarness& app, int perTheme) {
    easel::Context& context = app.engine().context();
    ArtworkStore artwork(context.store(), context.files(), context.log());
    const std::vector<uint8_t> white =
        solidPng(int(deviceSize.width), int(deviceSize.height), {255, 255, 255, 255});
    for (int theme : {0, 1})
        for (int i = 0; i < perTheme; ++i) {
            SaveRequest request;
            request.theme = theme;
            // Picture numbers cycle through 0 to 9, so a twelfth save would use picture 1 again.
            request.pictureNumber = i % 10;
            request.accessories = {{"acc3_1.png", {200, 300}}};
            request.canvasPng = white;
            request.screenPng = white;
            if (!artwork.save(request)) ADD_FAILURE() << "the monkey's gallery could not be seeded";
        }
}

// The + 1 lets seed 0 start from state 1, since a xorshift state of zero stays zero for good.
// logSeen_ starts at the log's present end, so only lines written from here on are judged.
Monkey::Monkey(AppHarness& app, uint64_t seed)
    : app_(app), state_(seed * 2654435761u + 1), logSeen_(app.engine().log().lines().size()) {}

// --- randomness (its own, so the app's random source sees the same draws as in any run)

uint32_t Monkey::next() {
    // One xorshift step over the 64-bit state; the result is taken from bits 16 to 47.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return uint32_t(state_ >> 16);
}
float Monkey::uniform(float lo, float hi) {
    // Steps of 1/100000 of the range, from lo up to just short of hi: uniform(0, 1) gives 0 to
    // 0.99999.
    return lo + (hi - lo) * float(next() % 100000) / 100000.0f;
}
bool Monkey::chance(float p) {
    return uniform(0, 1) < p;
}

// --- the run

MonkeyReport Monkey::run(double virtualSeconds) {
    const auto start = std::chrono::steady_clock::now();
    // The end is set in the engine's virtual time; wall time is only measured for the report.
    const double end = app_.engine().now() + virtualSeconds;
    while (app_.engine().now() < end && report_.failures.empty()) act();
    report_.virtualSeconds = virtualSeconds;
    report_.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return report_;
}

void Monkey::act() {
    // The tracing cover only gives way to much rubbing, so that screen gets more of it.
    const bool tracing =
        app_.runningLayer() && app_.runningLayer()->describe() == "DrawingLineScene";
    // One draw picks the action, each threshold closing a share: usually 55% taps and 30% rubs, on
    // the tracing screen 30% and 55%. A draw of 0.4 is thus a tap on most screens but a rub while
    // tracing.
    const float r = uniform(0, 1);
    if (r < (tracing ? 0.30f : 0.55f))
        tapSomething();
    else if (r < 0.85f)
        rub();
    else if (r < 0.92f)
        twoFingers();
    else if (r < 0.935f)
        goToBackground();
    else if (r < 0.945f)
        changeFrame();
    else
        wait(uniform(0.1f, 1.5f));
    wait(uniform(0, 0.3f));
}

void Monkey::tapSomething() {
    const easel::Vec2 p = chance(0.85f) ? someControl() : anywhere();
    down(p, 0);
    // Half the taps go down and up with no tick between them, the other half are held for one
    // tick, so the app meets both.
    if (chance(0.5f)) tick();
    up(p, 0);
    ++report_.taps;
}

void Monkey::rub() {
    // Between 2 and 13 points, each a jump to a fresh random place with a tick of its own.
    const int points = 2 + int(next() % 12);
    easel::Vec2 p = chance(0.3f) ? someControl() : anywhere();
    down(p, 0);
    for (int i = 0; i < points; ++i) {
        p = anywhere();
        move(p, 0);
        tick();
    }
    up(p, 0);
    ++report_.drags;
}

void Monkey::twoFingers() {
    easel::Vec2 a = someControl(), b = anywhere();
    down(a, 0);
    down(b, 1);
    for (int i = 0; i < 4; ++i) {
        a = anywhere();
        b = anywhere();
        move(a, 0);
        move(b, 1);
        tick();
    }
    // Either finger may lift first.
    const bool firstFirst = chance(0.5f);
    // Each id must lift at its own finger's last point: a belongs to 0 and b to 1. The tick that
    // follows runs the app with one finger still down.
    up(firstFirst ? a : b, firstFirst ? 0 : 1);
    tick();
    up(firstFirst ? b : a, firstFirst ? 1 : 0);
    ++report_.multiFinger;
}

void Monkey::goToBackground() {
    app_.background(uniform(0.05f, 2.0f));
    ++report_.backgrounds;
}

void Monkey::changeFrame() {
    app_.engine().director().setFrameSize(kFrames[next() % std::size(kFrames)]);
    ++report_.frameChanges;
}

void Monkey::wait(double seconds) {
    // Time passes in whole ticks, so the wait may end a little past the mark, and a wait of 0 runs
    // no tick at all.
    const double end = app_.engine().now() + seconds;
    while (app_.engine().now() < end && report_.failures.empty()) tick();
}

void Monkey::tick() {
    const auto start = std::chrono::steady_clock::now();
    app_.engine().tick();
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    report_.slowestTickSeconds = std::max(report_.slowestTickSeconds, took);
    // The screen named is the one running after the tick, which may differ from the one that was
    // running when it began.
    if (took > kHangSeconds)
        fail(easel::format("a tick took %.2f s of wall time on %s", took,
                           app_.runningLayer() ? app_.runningLayer()->describe().c_str() : "-"));
    noteScreen();
    watchLog();
}

// --- touches

void Monkey::down(easel::Vec2 p, int id) {
    // The point is converted at each touch, so it follows the frame size in force after
    // changeFrame().
    app_.engine().touchDown(app_.engine().viewFromScene(p), id);
    ++report_.touches;
}
void Monkey::move(easel::Vec2 p, int id) {
    app_.engine().touchMove(app_.engine().viewFromScene(p), id);
    ++report_.touches;
}
void Monkey::up(easel::Vec2 p, int id) {
    app_.engine().touchUp(app_.engine().viewFromScene(p), id);
    ++report_.touches;
}

easel::Vec2 Monkey::anywhere() {
    // A braced list is evaluated left to right, so x is drawn before y under any compiler and a
    // seed keeps its points.
    return {uniform(0, deviceSize.width), uniform(0, deviceSize.height)};
}

// Walks the running scene's tree with a stack of its own and picks among the centres found. The
// raw node pointers hold because no tick runs during the walk.
easel::Vec2 Monkey::someControl() {
    std::vector<easel::Vec2> centres;
    std::vector<const easel::Node*> stack;
    if (easel::Scene* scene = app_.engine().runningScene()) stack.push_back(scene);
    while (!stack.empty()) {
        const easel::Node* n = stack.back();
        stack.pop_back();
        // Skipping here also leaves out the children, so nothing under a hidden node is picked.
        if (!n->isVisible()) continue;
        // Touch areas are often invisible nodes of their own: every node with a size counts.
        {
            const easel::Size size = n->contentSize();
            const easel::Vec2 c = n->convertToWorldSpace({size.width / 2, size.height / 2});
            if (size.width > 0 && c.x >= 0 && c.y >= 0 && c.x <= deviceSize.width &&
                c.y <= deviceSize.height)
                centres.push_back(c);
        }
        // Children are visited even when their parent has no width or lies off the screen, as they
        // may be on it themselves.
        for (const auto& child : n->children()) stack.push_back(child.get());
    }
    if (centres.empty()) return anywhere();
    // Nodes that share a centre are listed once each, which makes that spot likelier.
    const easel::Vec2 c = centres[next() % centres.size()];
    return {c.x + uniform(-4, 4), c.y + uniform(-4, 4)};
}

// --- watching

void Monkey::noteScreen() {
    easel::Layer* layer = app_.runningLayer();
    if (!layer) return;
    report_.reached.insert(layer->describe());
    if (const auto* drawing = dynamic_cast<DrawingScene*>(layer)) {
        report_.reached.insert("DrawingScene step " + std::to_string(int(drawing->step())));
        if (drawing->isPlayMode()) report_.reached.insert("DrawingScene play mode");
        if (drawing->isHowToMode()) report_.reached.insert("DrawingScene how-to");
    }
    if (const auto* gallery = dynamic_cast<GalleryListScene*>(layer)) {
        // Pages count from 0, so 1 is already the second page.
        if (gallery->pageNum() > 0) report_.reached.insert("GalleryListScene page 2 or later");
        if (gallery->isDeleteMode()) report_.reached.insert("GalleryListScene delete mode");
    }
}

void Monkey::watchLog() {
    // A copy, so lines logged while this loop runs, such as by checkStore(), wait for the next
    // tick. logSeen_ is an index into the whole log and relies on the log only growing.
    const std::vector<std::string> lines = app_.engine().log().lines();
    for (; logSeen_ < lines.size(); ++logSeen_) {
        const std::string& line = lines[logSeen_];
        // A stored gallery page goes stale when the pictures on it are deleted; reading it back
        // clamped is the app working, not a fault.
        const bool stalePage = line.find("store: galleryPageNum") != std::string::npos;
        // Each matching word is a failure of its own: a line holding both "store: " and "failed"
        // is reported twice.
        for (const char* fault : kFaultLines)
            if (!stalePage && line.find(fault) != std::string::npos) fail("fault logged: " + line);
        if (line.starts_with("save done:")) {
            ++report_.saves;
            checkStore("a save");
        } else if (line.starts_with("delete done:")) {
            ++report_.deletes;
            checkStore("a delete");
        }
    }
}

// The invariants of both themes' lists: a true count, distinct increasing gallery numbers below
// the counter, both counters equal, and both image files of every entry on disk.
void Monkey::checkStore(const char* after) {
    ++report_.storeChecks;
    easel::KeyValueStore& kv = app_.engine().store();
    const std::string dir = app_.engine().context().files().writablePath();
    for (int theme : {0, 1}) {
        // A missing key reads as 0, so a theme with nothing saved passes with no entries and equal
        // counters.
        const int count = kv.integer(keys::entryCount(theme), 0);
        const int counter = kv.integer(keys::galleryPlus(theme), 0);
        if (kv.integer(keys::simplePlus(theme), 0) != counter)
            fail(easel::format("after %s: theme %d's counters differ", after, theme));
        // Starts below 0 so that gallery number 0 is accepted as the first.
        int previous = -1;
        for (int i = 0; i < count; ++i) {
            const std::string name = kv.string(keys::entryName(theme, i), "");
            // This must come before std::stoi, which throws on text that is not a number.
            if (!keys::isGalleryNumber(name) || !kv.contains(keys::entryPicture(theme, i))) {
                fail(easel::format("after %s: theme %d entry %d is half written", after, theme, i));
                continue;
            }
            const int n = std::stoi(name);
            // Gaps are allowed, repeats are not: with a counter of 6, the numbers 0, 2, 5 pass,
            // while 0, 5, 2 fail at the 2 and a 6 fails against the counter.
            if (n <= previous || n >= counter)
                fail(easel::format("after %s: theme %d entry %d has gallery number %d out of order",
                                   after, theme, i, n));
            previous = n;
            for (const std::string& file :
                 {keys::canvasImageFile(theme, name), keys::screenImageFile(theme, name)})
                if (!std::filesystem::is_regular_file(dir + file))
                    fail(easel::format("after %s: theme %d entry %d lacks %s", after, theme, i,
                                       file.c_str()));
        }
    }
}

// Only records the fault, stamped with virtual time; the action under way goes on, so one run can
// report several.
void Monkey::fail(std::string what) {
    report_.failures.push_back(easel::format("[%.3f] ", app_.engine().now()) + what);
}

}  // namespace dabble::test
