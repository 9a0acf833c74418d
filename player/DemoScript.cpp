// Writes the demo script for a frame.
#include "DemoScript.h"

#include <algorithm>

#include "easel/log.h"

namespace dabble::player {

namespace {

constexpr int kRubRows = 18;

// Design points of one profile, and the show-all fit of the design area into the frame.
class DemoLayout {
  public:
    explicit DemoLayout(easel::Size frame) : frame_(frame) {
        const bool small = frame.width == 480 && frame.height == 800;
        design_ = small ? easel::Size(480, 800) : easel::Size(720, 1280);
        s_ = small ? 0.667f : 1.0f;
        k_ = std::min(frame.width / design_.width, frame.height / design_.height);
    }

    [[nodiscard]] float W() const { return design_.width; }
    [[nodiscard]] float H() const { return design_.height; }
    [[nodiscard]] float s() const { return s_; }

    // "X Y" in view pixels (origin top-left, y down) for a design point (y up).
    [[nodiscard]] std::string at(easel::Vec2 design) const {
        const float left = (frame_.width - design_.width * k_) / 2;
        const float bottom = (frame_.height - design_.height * k_) / 2;
        return easel::format("%.0f %.0f", left + design.x * k_,
                             frame_.height - (bottom + design.y * k_));
    }

  private:
    easel::Size frame_, design_;
    float s_ = 1, k_ = 1;
};

struct DemoText {
    std::string text;
    void line(const std::string& l) { text += l + "\n"; }
    void tap(const DemoLayout& layout, easel::Vec2 design) { line("tap " + layout.at(design)); }
    void drag(const DemoLayout& layout, easel::Vec2 from, easel::Vec2 to, double seconds) {
        line("drag " + layout.at(from) + " " + layout.at(to) + easel::format(" %.1f", seconds));
    }
};

void splashAndMenu(DemoText& d, const DemoLayout& l) {
    const float s = l.s(), H = l.H();
    d.line(
        "# The splash: launch picture, then the logo; the menu follows at 2.4 s through a fade.");
    d.line("wait 0.5\nshot 01-splash.png\nwait 1.2\nshot 02-splash-logo.png");
    d.line("wait 1.8\nshot 03-menu.png");
    d.line("# The language button switches the menu to the other language and back.");
    d.tap(l, {602 * s, 120 * s});
    d.line("wait 1.2\nshot 04-menu-other-language.png");
    d.line("# The information screen opens with its narration and closes by its corner.");
    d.tap(l, {70 * s, H - 70 * s});
    d.line("wait 0.8\nshot 05-information.png");
    d.tap(l, {632 * s, 936 * s});
    d.line("wait 0.5");
    d.tap(l, {602 * s, 120 * s});
    d.line("wait 1.2\nshot 06-menu.png");
    d.line("# The gallery button leads to the gallery's first screen; its home button comes back.");
    d.tap(l, {l.W() / 2, 132 * s});
    d.line("wait 1.6\nshot 07-gallery.png");
    d.tap(l, {70 * s, H - 70 * s});
    d.line("wait 1.2");
}

void pictureList(DemoText& d, const DemoLayout& l) {
    const float s = l.s(), W = l.W(), H = l.H();
    const float stripY = H / 2 - 30 * s;
    d.line("# The dancing theme opens the picture list.");
    d.tap(l, {W / 3.5f, 396 * s});
    d.line("wait 1.6\nshot 08-picture-list.png");
    d.line("# A swipe to the left shows the next picture.");
    d.drag(l, {W / 2 + 200 * s, stripY}, {W / 2 - 160 * s, stripY}, 0.3);
    d.line("wait 0.6\nshot 09-next-picture.png");
    d.line("# The drawer slides up with the thumbnails and closes by its handle.");
    d.tap(l, {W / 2, 80 * s});
    d.line("wait 0.6\nshot 10-drawer.png");
    d.tap(l, {W / 2, H - 99 * s});
    d.line("wait 0.6");
    d.line("# Touching the large picture chooses it: the line tracing starts.");
    d.tap(l, {W / 2, stripY});
    d.line("wait 1.6\nshot 11-tracing.png\nwait 3.0\nshot 12-tracing-guide.png");
}

void tracing(DemoText& d, const DemoLayout& l) {
    const float s = l.s(), W = l.W(), H = l.H();
    d.line("# Rubbing the cover away, row by row, until the reward box opens.");
    for (int row = 0; row < kRubRows; ++row) {
        const float y = H * 0.8125f - float(row) * 28 * s;
        const easel::Vec2 left{24 * s, y}, right{W - 24 * s, y};
        d.drag(l, row % 2 ? right : left, row % 2 ? left : right, 0.4);
    }
    d.line("wait 1.5\nshot 13-box-open.png");
    d.line("# Touching the open box goes on to colouring.");
    d.tap(l, {W / 2, 167 * s});
    d.line("wait 1.6\nshot 14-after-the-box.png");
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
    return demo.text;
}

}  // namespace dabble::player
