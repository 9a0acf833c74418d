// Writes the demo script for a frame.
#include "DemoScript.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "easel/log.h"
#include "shell/DeviceProfile.h"

namespace dabble::player {

namespace {

constexpr int kRubRows = 18;
constexpr float kFrame = 1.0f / 60;

// Design points of one profile, and the show-all fit of the design area into the frame.
class DemoLayout {
  public:
    explicit DemoLayout(easel::Size frame) : frame_(frame), design_(designSizeForFrame(frame)) {
        const Profile& profile = profileFor(design_);
        s_ = profile.scale;
        down_ = float(profile.imageDownY);
        k_ = std::min(frame.width / design_.width, frame.height / design_.height);
    }

    [[nodiscard]] float W() const { return design_.width; }
    [[nodiscard]] float H() const { return design_.height; }
    [[nodiscard]] float s() const { return s_; }
    [[nodiscard]] bool isSmall() const { return s_ < 1; }
    // A point of a picture as it stands on the large profile, where this profile shows it: the
    // pictures are scaled by s about the centre and stand 28 lower on the small profile.
    [[nodiscard]] easel::Vec2 picture(easel::Vec2 large) const {
        return {W() / 2 + (large.x - 360) * s_, H() / 2 - down_ + (large.y - 640) * s_};
    }

    // "X Y" in view pixels (origin top-left, y down) for a design point (y up).
    [[nodiscard]] std::string at(easel::Vec2 design) const {
        const float left = (frame_.width - design_.width * k_) / 2;
        const float bottom = (frame_.height - design_.height * k_) / 2;
        return easel::format("%.0f %.0f", left + design.x * k_,
                             frame_.height - (bottom + design.y * k_));
    }

  private:
    easel::Size frame_, design_;
    float s_ = 1, down_ = 0, k_ = 1;
};

// The script being written. Screenshots are named in the code by what they show ("shot
// menu.png"); each is numbered here in the order the demo takes them ("03-menu.png"), so a new
// step can go anywhere without renaming the rest.
struct DemoText {
    std::string text;
    int shots = 0;
    void line(const std::string& l) {
        size_t start = 0;
        while (start <= l.size()) {
            size_t end = l.find('\n', start);
            if (end == std::string::npos) end = l.size();
            std::string one = l.substr(start, end - start);
            if (one.rfind("shot ", 0) == 0)
                one = easel::format("shot %02d-", ++shots) + one.substr(5);
            text += one + "\n";
            start = end + 1;
        }
    }
    void tap(const DemoLayout& layout, easel::Vec2 design) { line("tap " + layout.at(design)); }
    void drag(const DemoLayout& layout, easel::Vec2 from, easel::Vec2 to, double seconds) {
        line("drag " + layout.at(from) + " " + layout.at(to) + easel::format(" %.1f", seconds));
    }
    // One touch along the points, a move every frame at the finger's speed (points a second).
    void stroke(const DemoLayout& layout, const std::vector<easel::Vec2>& points, float speed) {
        line("down " + layout.at(points.front()));
        line("wait 0.05");  // a touch above a raised menu lowers it before the finger moves
        for (size_t i = 1; i < points.size(); ++i) {
            const easel::Vec2 from = points[i - 1], to = points[i];
            const int moves = std::max(1, int(from.distance(to) / (speed * kFrame)));
            for (int m = 1; m <= moves; ++m) {
                line("move " + layout.at(from + (to - from) * (float(m) / float(moves))));
                line("wait 0.016");
            }
        }
        line("up " + layout.at(points.back()));
    }
};

void splashAndMenu(DemoText& d, const DemoLayout& l) {
    const float s = l.s(), H = l.H();
    d.line(
        "# The splash: launch picture, then the logo; the menu follows at 2.4 s through a fade.");
    d.line("wait 0.5\nshot splash.png\nwait 1.2\nshot splash-logo.png");
    d.line("wait 1.8\nshot menu.png");
    d.line("# The language button switches the menu to the other language and back.");
    d.tap(l, {602 * s, 120 * s});
    d.line("wait 1.2\nshot menu-other-language.png");
    d.line("# The information screen opens with its narration and closes by its corner.");
    d.tap(l, {70 * s, H - 70 * s});
    d.line("wait 0.8\nshot information.png");
    d.tap(l, {632 * s, 936 * s});
    d.line("wait 0.5");
    d.tap(l, {602 * s, 120 * s});
    d.line("wait 1.2\nshot menu.png");
    d.line("# The gallery button leads to the gallery's first screen; its home button comes back.");
    d.tap(l, {l.W() / 2, 132 * s});
    d.line("wait 1.6\nshot gallery.png");
    d.tap(l, {70 * s, H - 70 * s});
    d.line("wait 1.2");
}

void pictureList(DemoText& d, const DemoLayout& l) {
    const float s = l.s(), W = l.W(), H = l.H();
    const float stripY = H / 2 - 30 * s;
    d.line("# The dancing theme opens the picture list.");
    d.tap(l, {W / 3.5f, 396 * s});
    d.line("wait 1.6\nshot picture-list.png");
    d.line("# A swipe to the left shows the next picture.");
    d.drag(l, {W / 2 + 200 * s, stripY}, {W / 2 - 160 * s, stripY}, 0.3);
    d.line("wait 0.6\nshot next-picture.png");
    d.line("# The drawer slides up with the thumbnails and closes by its handle.");
    d.tap(l, {W / 2, 80 * s});
    d.line("wait 0.6\nshot drawer.png");
    d.tap(l, {W / 2, H - 99 * s});
    d.line("wait 0.6");
    d.line("# Touching the large picture chooses it: the line tracing starts.");
    d.tap(l, {W / 2, stripY});
    d.line("wait 1.6\nshot tracing.png\nwait 3.0\nshot tracing-guide.png");
}

void tracing(DemoText& d, const DemoLayout& l) {
    const float s = l.s(), W = l.W(), H = l.H();
    d.line("# Rubbing the cover away, row by row, until the reward box opens.");
    for (int row = 0; row < kRubRows; ++row) {
        const float y = H * 0.8125f - float(row) * 28 * s;
        const easel::Vec2 left{24 * s, y}, right{W - 24 * s, y};
        d.drag(l, row % 2 ? right : left, row % 2 ? left : right, 0.4);
    }
    d.line("wait 1.5\nshot box-open.png");
    d.line("# Touching the open box goes on to colouring.");
    d.tap(l, {W / 2, 167 * s});
    d.line("wait 1.6\nshot after-the-box.png");
}

// The colouring scene's controls on either profile.
struct ColouringControls {
    explicit ColouringControls(const DemoLayout& l) : l_(l) {}
    // The middle of step i's touch area on the menu bar.
    [[nodiscard]] easel::Vec2 step(int i) const {
        constexpr float kX[] = {10, 135, 238, 351, 503, 635};
        constexpr float kWidth[] = {122, 96, 110, 147, 127, 116};
        const float sw = l_.isSmall() ? 0.625f : 1;
        return {float(int(sw * kX[i])) + kWidth[i] * l_.s() / 2, 30 * l_.s()};
    }
    // Swatch k of a raised strip scrolled to x.
    [[nodiscard]] easel::Vec2 swatch(int k, float stripX = 0) const {
        return {stripX + (110 + 135 * float(k)) * l_.s(), menuUp() + 70 * l_.s()};
    }
    // Sticker m of the raised accessory strip (the pack's icons are all 72 wide, 29 apart).
    [[nodiscard]] easel::Vec2 sticker(int m) const {
        return {(110 + 101 * float(m)) * l_.s(), menuUp() + 65 * l_.s()};
    }
    // Bubble i of the raised bubble menu.
    [[nodiscard]] easel::Vec2 bubble(int i) const {
        constexpr float kX[] = {220, 384, 539};
        return {kX[i] * l_.s(), menuUp() + 65 * l_.s()};
    }
    // Chooses a step (raising its menu again when it is the current one), then an item of it.
    void choose(DemoText& d, int stepIndex, easel::Vec2 item) const {
        d.tap(l_, step(stepIndex));
        d.line("wait 0.4");
        d.tap(l_, item);
        d.line("wait 0.3");
    }
    // Chooses a step, then swatch k of its strip as it stands.
    void choose(DemoText& d, int stepIndex, int k) const { choose(d, stepIndex, swatch(k)); }
    // Drags the raised strip leftwards from its right end, `times` times.
    void scrollStrip(DemoText& d, int times) const {
        const float s = l_.s(), y = swatch(0).y - 10 * s;
        for (int i = 0; i < times; ++i) d.drag(l_, {650 * s, y}, {79 * s, y}, 0.6);
    }
    [[nodiscard]] easel::Vec2 eraserHandle() const {
        return {31 * l_.s(), 1057 * l_.s() - (l_.isSmall() ? 25 : 0)};
    }

  private:
    // The height of a raised second-level menu.
    [[nodiscard]] float menuUp() const { return l_.isSmall() ? float(int(l_.s() * 120)) : 158; }

    const DemoLayout& l_;
};

// A child's back-and-forth rub over a box of the picture, rows `gap` apart.
std::vector<easel::Vec2> rub(const DemoLayout& l, easel::Vec2 low, easel::Vec2 high, float gap) {
    std::vector<easel::Vec2> points;
    bool right = true;
    for (float y = high.y; y >= low.y; y -= gap, right = !right) {
        points.push_back(l.picture({right ? low.x : high.x, y}));
        points.push_back(l.picture({right ? high.x : low.x, y}));
    }
    return points;
}

// A wavy line across the picture.
std::vector<easel::Vec2> wave(const DemoLayout& l, float x0, float x1, float y, float height) {
    std::vector<easel::Vec2> points;
    for (float x = x0; x <= x1; x += 20)
        points.push_back(l.picture({x, y + height * std::sin((x - x0) / 40)}));
    return points;
}

void colouring(DemoText& d, const DemoLayout& l) {
    const ColouringControls c(l);
    const float s = l.s();
    constexpr float kSpeed = 1200;
    d.line("# The colouring scene opens on the reveal brushes; the colour hint comes and goes.");
    d.line("wait 2.6\nshot colouring.png");

    d.line("# Reveal brush 0 rubs the white away over the face and the bodice.");
    d.stroke(l, rub(l, {250, 730}, {470, 1060}, 12), kSpeed);
    d.line("wait 0.5\nshot revealed.png");

    d.line("# A pink crayon, then a blue one further along the strip, over the skirt.");
    c.choose(d, 1, 1);
    d.stroke(l, wave(l, 190, 530, 660, 14), kSpeed / 2);
    d.stroke(l, wave(l, 180, 540, 620, 14), kSpeed / 2);
    d.tap(l, c.step(1));
    d.line("wait 0.4");
    constexpr int kScrolls = 5;
    c.scrollStrip(d, kScrolls);
    d.line("wait 0.3");
    d.tap(l, c.swatch(23, -571 * kScrolls * s));
    d.line("wait 0.3");
    d.stroke(l, wave(l, 170, 550, 560, 14), kSpeed / 2);
    d.stroke(l, wave(l, 160, 560, 520, 14), kSpeed / 2);
    d.line("wait 0.5\nshot crayon.png");

    d.line("# Gold glitter over the hem; its sparkles settle into the picture a second later.");
    c.choose(d, 2, 3);
    d.stroke(l, wave(l, 160, 560, 430, 20), kSpeed / 2);
    d.line("wait 0.3\nshot twinkle-sparkles.png\nwait 1.2\nshot twinkle-baked.png");

    d.line("# The side eraser wipes a band across the top of the picture.");
    const easel::Vec2 handle = c.eraserHandle();
    d.drag(l, handle, {handle.x, handle.y - 70 * s}, 0.5);
    d.line("wait 0.5\nshot side-eraser.png");
}

void decorating(DemoText& d, const DemoLayout& l) {
    const ColouringControls c(l);
    // Each stamp lowers the menu, so the step is touched again before the next choice.
    auto stamp = [&](int step, easel::Vec2 item, easel::Vec2 on, double settle) {
        c.choose(d, step, item);
        d.tap(l, l.picture(on));
        d.line(easel::format("wait %.1f", settle));
    };
    d.line("# Three stickers, each chosen on the strip and stamped on the picture.");
    stamp(3, c.sticker(2), {440, 1010}, 0.5);
    stamp(3, c.sticker(4), {360, 740}, 0.5);
    stamp(3, c.sticker(5), {250, 420}, 0.5);
    d.line("# The one on the skirt is dragged over to the right.");
    d.drag(l, l.picture({250, 420}), l.picture({480, 330}), 0.6);
    d.line("# Two speech bubbles beside the head; each pops in with a squash and settles.");
    stamp(4, c.bubble(1), {590, 1000}, 1.4);
    stamp(4, c.bubble(2), {150, 880}, 1.4);
    d.line("shot decorated.png");
    d.line("# Tapping the left bubble pops it.");
    d.tap(l, l.picture({150, 880}));
    d.line("wait 0.1\nshot bubble-pop.png\nwait 0.5\nshot bubble-popped.png");
}

void saving(DemoText& d, const DemoLayout& l) {
    const float s = l.s(), W = l.W(), H = l.H();
    d.line("# The camera saves the picture to the gallery; the screen flashes white.");
    d.tap(l, {W - 198 * s, H - 70 * s});
    d.line("wait 0.1\nshot save-flash.png\nwait 0.6\nshot saved.png");
}

// Three copies of the picture's own accessory, then play mode: shots at 1, 3 and 6 s of the show;
// then the how-to overlay with the two pages that play their demonstrations.
void playModeAndHowTo(DemoText& d, const DemoLayout& l) {
    const ColouringControls c(l);
    const float s = l.s(), W = l.W(), H = l.H();
    d.line("# The picture's own accessory, last in the accessory strip, placed three times.");
    d.tap(l, c.step(3));
    d.line("wait 0.4");
    c.scrollStrip(d, 5);  // past the strip's end: it springs back to its last item
    d.line("wait 0.4");
    d.tap(l, {W - 60 * s, c.swatch(0).y - 5 * s});
    d.line("wait 0.3");
    for (easel::Vec2 at : {easel::Vec2{230, 930}, easel::Vec2{500, 780}, easel::Vec2{300, 470}}) {
        d.tap(l, l.picture(at));
        d.line("wait 0.4");
    }
    d.line("wait 0.5\nshot own-accessory.png");

    d.line("# Play mode: music, backdrop, effects, the accessories alive, the captions rising.");
    d.tap(l, {W - 63 * s, H - 70 * s});
    d.line("wait 1.0\nshot play-1s.png\nwait 2.0\nshot play-3s.png");
    d.line("wait 3.0\nshot play-6s.png");
    d.line("# Its back button, where the play button was, returns to colouring.");
    d.tap(l, {W - 63 * s, H - 70 * s});
    d.line("wait 0.6\nshot play-left.png");

    d.line("# The how-to overlay: page 5 shows placing a sticker, page 6 popping bubbles.");
    d.tap(l, {198 * s, H - 70 * s});
    d.line("wait 0.8");
    d.tap(l, {408 * s, 150 * s});
    d.line("wait 3.3\nshot howto-page5.png");
    d.tap(l, {541 * s, 150 * s});
    d.line("wait 3.5\nshot howto-page6.png");
    d.tap(l, {198 * s, H - 70 * s});
    d.line("wait 0.6\nshot howto-closed.png");
}

// The gallery list's controls on either profile.
struct GalleryControls {
    explicit GalleryControls(const DemoLayout& l) : l_(l) {}
    // The middle of slot k's thumbnail card (290 × 470, or 193 × 313 on the small profile).
    [[nodiscard]] easel::Vec2 slot(int k) const {
        const float s = l_.s();
        const bool small = l_.isSmall();
        const int col = small ? int(332 * s) : 332, row = small ? int(480 * s) : 505;
        const int x0 = small ? int(313 * s) : 313, y0 = small ? int(80 * s) : 100;
        const float w = small ? 193 : 290, h = small ? 313 : 470;
        return {float(x0 + col * (k % 2)) - w / 2, float(y0 + row * (2 - k / 2)) - h / 2};
    }
    [[nodiscard]] easel::Vec2 next() const { return {l_.W() / 2 + 40 * l_.s(), 64 * l_.s()}; }
    [[nodiscard]] easel::Vec2 prev() const { return {l_.W() / 2 - 40 * l_.s(), 64 * l_.s()}; }
    [[nodiscard]] easel::Vec2 deleteButton() const {
        return {l_.W() - 63 * l_.s(), l_.H() - 70 * l_.s()};
    }
    [[nodiscard]] easel::Vec2 yes() const {
        const float sw = l_.isSmall() ? 0.625f : 1;
        return {115 * l_.s() + 120, 522 * sw + 70};
    }
    [[nodiscard]] easel::Vec2 back() const { return {70 * l_.s(), l_.H() - 70 * l_.s()}; }

  private:
    const DemoLayout& l_;
};

void gallery(DemoText& d, const DemoLayout& l) {
    const GalleryControls g(l);
    const float s = l.s(), W = l.W(), H = l.H();
    d.line("# Back to the picture list, home to the menu, and into the dancing gallery.");
    d.tap(l, g.back());
    d.line("wait 1.2");
    d.tap(l, {70 * s, H - 70 * s});
    d.line("wait 1.2");
    d.tap(l, {W / 2, 132 * s});
    d.line("wait 1.6\nshot gallery-themes.png");
    d.tap(l, {180 * s, H - 630 * s});
    d.line("wait 1.2\nshot gallery-page.png");
    d.line("# The next arrow turns the page; halfway through the turn, then the second page.");
    d.tap(l, g.next());
    d.line("wait 0.25\nshot page-turning.png\nwait 0.6\nshot gallery-next-page.png");
    d.line("# The picture the demo saved grows out of its corner and opens for more colouring,");
    d.line("# with its paint and decorations as they were saved.");
    d.tap(l, g.slot(0));
    d.line("wait 0.25\nshot thumbnail-opening.png\nwait 1.6\nshot reopened.png");
    d.line("# Its back button returns to the gallery; the first page again.");
    d.tap(l, g.back());
    d.line("wait 1.2\nshot back-in-the-gallery.png");
    d.tap(l, g.prev());
    d.line("wait 1.0");
    d.line("# Delete mode tilts the pictures; one is chosen, confirmed, and drops away.");
    d.tap(l, g.deleteButton());
    d.line("wait 1.6\nshot delete-mode.png");
    d.tap(l, g.slot(1));
    d.line("wait 0.3\nshot delete-question.png");
    d.tap(l, g.yes());
    d.line("wait 0.15\nshot deleting.png\nwait 0.8\nshot deleted.png");
}

}  // namespace

std::string demoScript(easel::Size frame) {
    const DemoLayout layout(frame);
    DemoText demo;
    demo.line("# Dabble demo, written for a " + easel::format("%gx%g", frame.width, frame.height) +
              " frame");
    splashAndMenu(demo, layout);
    pictureList(demo, layout);
    tracing(demo, layout);
    colouring(demo, layout);
    decorating(demo, layout);
    saving(demo, layout);
    playModeAndHowTo(demo, layout);
    gallery(demo, layout);
    return demo.text;
}

}  // namespace dabble::player
