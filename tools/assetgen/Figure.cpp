/*
 * Turns a theme and picture number into a drawn dancer and a matching background. A figure starts
 * as a row in a table of looks, from which a builder derives body landmarks and appends parts in
 * back-to-front order; the renderer then walks that list once, so the list order is the depth
 * order. Rendering yields a coloured picture, a line drawing and a silhouette mask, kept in step
 * because the same masks feed them. A figure is built, measured against the lamp area, and rebuilt
 * lower if it intrudes. The scenery shares only drawing helpers with the figure and is painted
 * straight onto its own canvas.
 */
#include "Figure.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Jobs.h"

namespace assetgen {

namespace {

constexpr float kPi = 3.14159265358979f;

enum class Hair { Bob, Long, Ponytail, Buns, Curly, Braids };
enum class Outfit { Tutu, Gown, Ruffles, Pants, ALine, Hanbok };
enum class HeadPiece { None, Bow, Crown, Flower, Star, Hat };
enum class Wings { None, Round, Pointed, Butterfly, Dragonfly };
// The wand, ribbon and bouquet go into the right hand only, while fans and pompoms are drawn in
// both hands.
enum class Prop { None, Wand, Ribbon, Fan, Pompoms, Bouquet };
// Arm poses, for the figure's right-hand side of the picture; the left side is mirrored.
enum class Arm { Down, Out, Up, Hip, Front, Arch };

// One row of the table, in design pixels with y growing downwards. headX is the middle of the
// whole figure, not just of the head, and lookOf adjusts both position values before they are
// used. Left and right mean sides of the picture, so rightArm is the one with the larger x, and
// legLifted raises the leg on that same side.
struct Look {
    float headX, headTop;
    Color skin, hair, dress, accent, shoes;
    Hair hairStyle;
    Outfit outfit;
    HeadPiece headPiece;
    Wings wings;
    Prop prop;
    Arm leftArm, rightArm;
    bool legLifted;
};

// These stand before kLooks because the table copies them into its rows, and objects in one source
// file are initialised in the order of their definitions.
const Color kSkinLight = rgb(255, 224, 200), kSkinWarm = rgb(246, 200, 160),
            kSkinTan = rgb(214, 160, 118), kSkinBrown = rgb(160, 108, 76);

// Positions follow the sparkle points of play mode: the tiara sparkle sits on the head.
const std::array<Look, 20> kLooks = {{
    {444, 182, kSkinLight, rgb(120, 72, 40), rgb(255, 153, 204), rgb(255, 215, 232),
     rgb(238, 61, 150), Hair::Buns, Outfit::Tutu, HeadPiece::Crown, Wings::None, Prop::None,
     Arm::Arch, Arm::Out, true},
    {354, 166, kSkinWarm, rgb(60, 40, 30), rgb(112, 194, 228), rgb(171, 225, 250), rgb(0, 153, 204),
     Hair::Long, Outfit::Gown, HeadPiece::Flower, Wings::None, Prop::None, Arm::Out, Arm::Up,
     false},
    {349, 234, kSkinTan, rgb(40, 30, 30), rgb(255, 204, 102), rgb(255, 153, 51), rgb(231, 77, 17),
     Hair::Ponytail, Outfit::ALine, HeadPiece::Bow, Wings::None, Prop::Ribbon, Arm::Down, Arm::Up,
     true},
    {347, 162, kSkinBrown, rgb(30, 24, 28), rgb(153, 202, 60), rgb(211, 225, 115), rgb(43, 38, 40),
     Hair::Curly, Outfit::Pants, HeadPiece::Hat, Wings::None, Prop::None, Arm::Hip, Arm::Out,
     false},
    {405, 200, kSkinLight, rgb(30, 30, 40), rgb(237, 20, 91), rgb(255, 224, 200), rgb(204, 51, 153),
     Hair::Braids, Outfit::Hanbok, HeadPiece::Flower, Wings::None, Prop::Fan, Arm::Out, Arm::Front,
     false},
    {376, 182, kSkinWarm, rgb(80, 30, 20), rgb(240, 0, 0), rgb(255, 102, 153), rgb(180, 54, 0),
     Hair::Bob, Outfit::Ruffles, HeadPiece::Flower, Wings::None, Prop::None, Arm::Up, Arm::Hip,
     false},
    {304, 200, kSkinTan, rgb(200, 150, 60), rgb(127, 81, 178), rgb(255, 255, 153),
     rgb(255, 255, 255), Hair::Ponytail, Outfit::ALine, HeadPiece::Star, Wings::None, Prop::Pompoms,
     Arm::Up, Arm::Up, false},
    {335, 176, kSkinLight, rgb(230, 180, 90), rgb(192, 226, 202), rgb(255, 153, 153),
     rgb(129, 203, 165), Hair::Long, Outfit::Tutu, HeadPiece::Flower, Wings::None, Prop::Bouquet,
     Arm::Front, Arm::Out, false},
    {400, 190, kSkinBrown, rgb(50, 30, 20), rgb(68, 200, 245), rgb(43, 38, 40), rgb(43, 38, 40),
     Hair::Bob, Outfit::ALine, HeadPiece::Hat, Wings::None, Prop::None, Arm::Out, Arm::Hip, true},
    {360, 229, kSkinWarm, rgb(170, 60, 50), rgb(204, 51, 153), rgb(255, 203, 182),
     rgb(238, 204, 107), Hair::Buns, Outfit::Gown, HeadPiece::Crown, Wings::None, Prop::None,
     Arm::Up, Arm::Out, false},
    // Fairies.
    {372, 199, kSkinLight, rgb(255, 214, 120), rgb(171, 225, 250), rgb(255, 255, 153),
     rgb(112, 194, 228), Hair::Long, Outfit::Tutu, HeadPiece::Star, Wings::Round, Prop::Wand,
     Arm::Down, Arm::Front, false},
    {300, 162, kSkinWarm, rgb(150, 70, 40), rgb(255, 153, 204), rgb(153, 202, 60), rgb(237, 20, 91),
     Hair::Curly, Outfit::Ruffles, HeadPiece::Flower, Wings::Butterfly, Prop::Bouquet, Arm::Front,
     Arm::Out, false},
    {337, 170, kSkinTan, rgb(40, 40, 80), rgb(127, 81, 178), rgb(199, 178, 214), rgb(238, 204, 107),
     Hair::Bob, Outfit::Gown, HeadPiece::Crown, Wings::Pointed, Prop::Wand, Arm::Up, Arm::Down,
     false},
    {343, 237, kSkinLight, rgb(200, 110, 50), rgb(136, 198, 126), rgb(255, 224, 200),
     rgb(0, 143, 128), Hair::Ponytail, Outfit::ALine, HeadPiece::Bow, Wings::Round, Prop::None,
     Arm::Out, Arm::Up, true},
    {384, 240, kSkinBrown, rgb(30, 20, 20), rgb(255, 204, 102), rgb(43, 38, 40), rgb(255, 153, 51),
     Hair::Buns, Outfit::Tutu, HeadPiece::Star, Wings::Dragonfly, Prop::Wand, Arm::Hip, Arm::Front,
     false},
    {402, 200, kSkinWarm, rgb(120, 40, 40), rgb(237, 20, 91), rgb(255, 215, 232), rgb(204, 51, 153),
     Hair::Braids, Outfit::Gown, HeadPiece::Bow, Wings::Round, Prop::Wand, Arm::Front, Arm::Down,
     false},
    {400, 218, kSkinLight, rgb(90, 50, 30), rgb(255, 149, 60), rgb(255, 255, 153), rgb(180, 54, 0),
     Hair::Long, Outfit::ALine, HeadPiece::Flower, Wings::Butterfly, Prop::None, Arm::Up, Arm::Up,
     false},
    {429, 256, kSkinTan, rgb(230, 120, 170), rgb(244, 165, 209), rgb(68, 200, 245),
     rgb(173, 132, 221), Hair::Curly, Outfit::Tutu, HeadPiece::Crown, Wings::Pointed, Prop::Wand,
     Arm::Arch, Arm::Out, true},
    {400, 200, kSkinWarm, rgb(60, 90, 30), rgb(153, 153, 0), rgb(192, 226, 202), rgb(0, 143, 128),
     Hair::Bob, Outfit::Ruffles, HeadPiece::Flower, Wings::Dragonfly, Prop::None, Arm::Out,
     Arm::Front, false},
    {363, 157, kSkinLight, rgb(250, 220, 150), rgb(255, 203, 182), rgb(238, 204, 107),
     rgb(204, 51, 153), Hair::Long, Outfit::Gown, HeadPiece::Crown, Wings::Butterfly, Prop::Wand,
     Arm::Up, Arm::Front, false},
}};

// The figure stands between the top bar and the raised menus: the head is kept clear of the
// lamp and the curtain, the feet above the second-level menu.
Look lookOf(int theme, int picture) {
    // The first ten rows belong to even themes and the next ten to odd ones: theme 1, picture 3
    // takes row 13, and picture 12 wraps round to row 2 or 12. Both arguments must be
    // non-negative, since a negative remainder would turn into a huge index.
    Look s = kLooks[size_t((theme % 2) * 10 + picture % 10)];
    // Limits how far the figure stands off-centre, which matters for wide skirts, wings and
    // outstretched arms: a table value of 444 becomes 430, while 300 stays as it is.
    s.headX = std::clamp(s.headX, 290.0f, 430.0f);
    // The shift by 30 comes before the clamp, so the limits apply to the final position: 182 gives
    // 212, 157 gives 187 and is raised to 190, and 256 gives 286 and is cut to 250.
    s.headTop = std::clamp(s.headTop + 30.0f, 190.0f, 250.0f);
    return s;
}

// Angles are in degrees, and because y grows downwards they turn clockwise on the screen: 0 points
// right, 90 down and -90 straight up. The arm, fan, flower and curl angles in this code rely on
// that.
Pt polar(Pt from, float length, float angleDeg) {
    const float a = angleDeg * kPi / 180.0f;
    return {from.x + std::cos(a) * length, from.y + std::sin(a) * length};
}

// A limb or ribbon: a smooth centre line with a width tapering from w0 to w1, round ends.
Polygon limbPolygon(const std::vector<Pt>& centre, float w0, float w1) {
    const Polygon line = smoothOpen(centre, 8);
    const size_t n = line.size();
    // Running length of the centre line up to each point. The taper follows this distance rather
    // than the point index, so unevenly spaced points do not make the width change in jumps.
    std::vector<float> along(n, 0.0f);
    for (size_t i = 1; i < n; ++i) {
        const Pt d = line[i] - line[i - 1];
        along[i] = along[i - 1] + std::sqrt(d.x * d.x + d.y * d.y);
    }
    // Keeps the division in the taper defined when the points coincide and the length is zero.
    const float total = std::max(along.back(), 1.0f);
    std::vector<Pt> left, right;
    for (size_t i = 0; i < n; ++i) {
        // The direction at a point is taken from its two neighbours, which keeps the edges smooth
        // through bends. At either end the missing neighbour is replaced by the point itself.
        const Pt a = line[i == 0 ? 0 : i - 1], b = line[i + 1 < n ? i + 1 : n - 1];
        Pt d = b - a;
        // Coinciding neighbours give a zero vector; the small floor avoids dividing by zero and
        // leaves a zero normal there.
        const float len = std::max(std::sqrt(d.x * d.x + d.y * d.y), 1e-4f);
        const Pt normal{-d.y / len, d.x / len};
        // Half the local width, since it is laid off to both sides of the centre line. For a leg
        // tapering from 34 to 26, the middle of its length is 30 wide, so each edge lies 15 from
        // the centre.
        const float w = (w0 + (w1 - w0) * along[i] / total) / 2;
        left.push_back(line[i] + normal * w);
        right.push_back(line[i] - normal * w);
    }
    Polygon p(left.begin(), left.end());
    auto cap = [&](Pt centrePt, Pt from, float w, int steps) {
        const float a0 = std::atan2(from.y - centrePt.y, from.x - centrePt.x);
        for (int k = 1; k < steps; ++k)
            p.push_back(polar(centrePt, w, (a0 + kPi * k / steps) * 180 / kPi));
    };
    cap(line.back(), left.back(), w1 / 2, 10);
    // The second edge is walked backwards so that the outline stays one continuous loop. The test
    // decrements before the body runs, which lets the unsigned index reach 0 and still stop.
    for (size_t i = n; i-- > 0;) p.push_back(right[i]);
    cap(line.front(), right.front(), w0 / 2, 10);
    return p;
}

// Builds one figure. The constructor fixes the landmarks, and the add methods read them and append
// parts to f_. Anything from the head to the waist is measured from headTop, so moving that one
// value carries the whole upper body with it.
class FigureBuilder {
  public:
    // `drop` moves the figure's head down by that many pixels (its legs get shorter).
    FigureBuilder(int theme, int picture, float drop = 0) : s_(lookOf(theme, picture)) {
        // Added after the clamp in lookOf, so a dropped head may go below the usual limit of 250.
        s_.headTop += drop;
        headR_ = 88;
        // The landmarks form a chain, each resting on the one before. With headTop 212 the head
        // centre is at 306, the neck at 386, the shoulders at 420 and the waist at 570. Changing
        // one offset moves what hangs below it.
        head_ = {s_.headX, s_.headTop + headR_ + 6};
        neckY_ = head_.y + headR_ - 8;
        shoulderY_ = neckY_ + 34;
        waistY_ = shoulderY_ + 150;
        // Only the gown and the hanbok read this value; the other outfits measure their hems from
        // the waist with their own numbers.
        hemY_ = waistY_ + (s_.outfit == Outfit::Gown || s_.outfit == Outfit::Hanbok ? 360 : 190);
        // Without a drop the lowest possible waist is 608, which puts the feet at 1008, so the
        // limit of 1010 takes effect only for a figure that has been moved down. From then on the
        // legs shorten instead of the feet sinking further.
        feetY_ = std::min(1010.0f, waistY_ + 400);
        // Keeps a long skirt from reaching far below the shoes once the feet have stopped at their
        // limit. It needs the final feetY_, so it has to follow the line above.
        hemY_ = std::min(hemY_, feetY_ + 6);
    }

    // The call order decides what covers what: wings and back hair lie behind the body, the outfit
    // hides the tops of the legs, the head goes over raised arms, and the fringe goes over the
    // forehead. addProp must also follow addArms, which stores the hand positions it reads. The
    // list is moved out of the builder at the end, so a builder is good for one call.
    Figure build() {
        addWings();
        addBackHair();
        addLegs();
        addOutfit();
        addArms();
        addNeckAndHead();
        addFace();
        addFrontHair();
        addHeadPiece();
        addProp();
        return std::move(f_);
    }

  private:
    // A filled, shaded shape with an inked edge. When rendered it hides whatever lies beneath it,
    // in the line drawing as well, and it is the kind of part that makes up the silhouette.
    void body(Polygon p, Color c, float lw = 6) {
        f_.parts.push_back({PartKind::Body, shapeOf(std::move(p)), {}, c, lw, true});
    }
    void flat(Polygon p, Color c, float lw = 5) {
        f_.parts.push_back({PartKind::Body, shapeOf(std::move(p)), {}, c, lw, false});
    }
    // Solid ink without an edge stroke, visible in both the coloured picture and the line drawing.
    void ink(Polygon p) {
        f_.parts.push_back({PartKind::Ink, shapeOf(std::move(p)), {}, inkColour(), 0, false});
    }
    // Colour without any line: it shows in the coloured picture and leaves the line drawing
    // untouched, as with the cheeks and the wing spots.
    void tint(Polygon p, Color c) {
        f_.parts.push_back({PartKind::Tint, shapeOf(std::move(p)), {}, c, 0, false});
    }
    // White in the coloured picture and a hole in the line drawing, so the glint in an eye stays
    // open in both.
    void shine(Polygon p) {
        f_.parts.push_back(
            {PartKind::Highlight, shapeOf(std::move(p)), {}, {1, 1, 1, 1}, 0, false});
    }
    // An open stroke. Its points go into the line field and the shape stays empty, which is how
    // topUnderLamp and renderFigure tell the two forms apart.
    void line(Polygon p, float w = 5) {
        f_.parts.push_back({PartKind::Line, {}, std::move(p), inkColour(), w, false});
    }

    void addWings() {
        if (s_.wings == Wings::None) return;
        const Pt root{s_.headX, shoulderY_ + 40};
        const Color upper = lighter(s_.accent, 0.45f), lower = lighter(s_.dress, 0.5f);
        // One set of numbers serves both wings: multiplying the x offsets and the rotation angles
        // by side mirrors them about the middle of the figure. A new offset without that factor
        // would make the pair lopsided.
        for (int side : {-1, 1}) {
            switch (s_.wings) {
                case Wings::Round:
                    body(ellipsePath({root.x + side * 105, root.y - 50}, 100, 70, side * -30.0f),
                         upper);
                    body(ellipsePath({root.x + side * 85, root.y + 60}, 65, 48, side * 30.0f),
                         lower);
                    break;
                case Wings::Pointed: {
                    std::vector<Pt> pts = {root,
                                           {root.x + side * 90, root.y - 140},
                                           {root.x + side * 200, root.y - 150},
                                           {root.x + side * 150, root.y - 30},
                                           {root.x + side * 170, root.y + 80},
                                           {root.x + side * 60, root.y + 60}};
                    body(smoothClosed(pts, 8), upper);
                    break;
                }
                case Wings::Butterfly:
                    body(smoothClosed({root,
                                       {root.x + side * 70, root.y - 170},
                                       {root.x + side * 210, root.y - 130},
                                       {root.x + side * 170, root.y - 10}},
                                      10),
                         upper);
                    body(smoothClosed({{root.x + side * 10, root.y + 10},
                                       {root.x + side * 150, root.y + 30},
                                       {root.x + side * 120, root.y + 140},
                                       {root.x + side * 40, root.y + 110}},
                                      10),
                         lower);
                    // As a tint, this spot adds no shape to the line drawing.
                    tint(circlePath({root.x + side * 140, root.y - 100}, 26),
                         lighter(s_.dress, 0.2f));
                    break;
                case Wings::Dragonfly:
                    body(ellipsePath({root.x + side * 120, root.y - 60}, 125, 32, side * -22.0f),
                         upper);
                    body(ellipsePath({root.x + side * 110, root.y + 20}, 110, 28, side * 18.0f),
                         lower);
                    break;
                case Wings::None:
                    break;
            }
        }
    }

    // Only the hair that lies behind the head and shoulders; the head, drawn later, covers its
    // middle. The fringe is a separate part, added after the face.
    void addBackHair() {
        const Pt h = head_;
        const float r = headR_;
        switch (s_.hairStyle) {
            case Hair::Long:
                body(smoothClosed({{h.x - r - 10, h.y - 10},
                                   {h.x, h.y - r - 14},
                                   {h.x + r + 10, h.y - 10},
                                   {h.x + r + 24, h.y + 150},
                                   {h.x + r - 10, h.y + 250},
                                   {h.x - r + 10, h.y + 250},
                                   {h.x - r - 24, h.y + 150}},
                                  10),
                     s_.hair);
                break;
            case Hair::Ponytail:
                body(limbPolygon({{h.x + r * 0.6f, h.y - r * 0.7f},
                                  {h.x + r + 60, h.y - 20},
                                  {h.x + r + 50, h.y + 120}},
                                 70, 24),
                     s_.hair);
                break;
            case Hair::Buns:
                body(circlePath({h.x - r * 0.75f, h.y - r * 0.8f}, 42), s_.hair);
                body(circlePath({h.x + r * 0.75f, h.y - r * 0.8f}, 42), s_.hair);
                break;
            case Hair::Braids:
                // Four overlapping beads on each side: they are 60 high but only 48 apart, so each
                // lower one covers the last 12 pixels of the one above and the braid has no gaps.
                for (int side : {-1, 1})
                    for (int k = 0; k < 4; ++k)
                        body(ellipsePath({h.x + side * (r + 6), h.y + 40 + k * 48.0f}, 24, 30),
                             s_.hair);
                break;
            case Hair::Curly:
                for (int k = 0; k < 11; ++k) {
                    // Runs from -200 to 20 degrees in steps of 22, which is an arc from just below
                    // the middle of the head on the left, over the top, to the same height on the
                    // right.
                    const float a = (-200 + k * 22.0f);
                    body(circlePath(polar(h, r + 8, a), 40), s_.hair);
                }
                break;
            case Hair::Bob:
                body(smoothClosed({{h.x - r - 16, h.y},
                                   {h.x, h.y - r - 16},
                                   {h.x + r + 16, h.y},
                                   {h.x + r + 10, h.y + 80},
                                   {h.x - r - 10, h.y + 80}},
                                  10),
                     s_.hair);
                break;
        }
    }

    void addLegs() {
        const Color leg = s_.skin;
        for (int side : {-1, 1}) {
            const Pt hip{s_.headX + side * 28, waistY_ + 40};
            Pt knee{hip.x + side * 10, (hip.y + feetY_) / 2};
            Pt foot{hip.x + side * 22, feetY_ - 14};
            if (s_.legLifted && side == 1) {
                // Under a short tutu the knee lifts out to the side; under a longer skirt the
                // shin comes out below the hem, so the raised shoe is joined to a leg.
                const float hem = skirtBottom();
                // The hip is 40 below the waist, so the dividing line is 140 below the waist. A
                // tutu ends at 110 and takes the first branch, with the knee out to the side; an
                // A-line skirt ends at 225 and takes the second, where knee and foot are placed
                // from the hem.
                if (hem < hip.y + 100) {
                    knee = {hip.x + 95, hip.y + 120};
                    foot = {hip.x + 20, hip.y + 190};
                } else {
                    knee = {hip.x + 30, hem + 40};
                    foot = {hip.x + 120, hem + 12};
                }
            }
            // Both legs start at the hip, well inside the outfit, which is added afterwards and
            // hides that end.
            body(limbPolygon({hip, knee, foot}, 34, 26), leg);
            body(ellipsePath({foot.x + side * 10, foot.y + 8}, 30, 16, side * 8.0f), s_.shoes);
        }
    }

    // The lowest edge of the skirt at the figure's middle, for the raised leg.
    [[nodiscard]] float skirtBottom() const {
        // These numbers repeat the shapes drawn in addOutfit and have to change with them. For the
        // ruffles, the lowest tier starts at 106 below the waist, is 95 high and has points 14
        // lower, which gives 215.
        switch (s_.outfit) {
            case Outfit::Tutu:
                return waistY_ + 110;
            case Outfit::ALine:
                return waistY_ + 225;
            case Outfit::Ruffles:
                return waistY_ + 215;
            case Outfit::Gown:
            case Outfit::Hanbok:
                return hemY_ + 20;
            case Outfit::Pants:
                break;
        }
        // Trousers have no skirt edge, so the waist is reported and a lifted leg would take the
        // short-skirt pose.
        return waistY_;
    }

    // The skirt or trousers come first and the bodice last, so the bodice covers the raw upper
    // edge at the waist. The outlines run along the top from left to right and then back along the
    // hem from right to left; keeping that direction stops the polygons from crossing themselves.
    void addOutfit() {
        const float x = s_.headX, w = 58;
        const Color d = s_.dress, a = s_.accent;
        switch (s_.outfit) {
            case Outfit::Tutu: {
                std::vector<Pt> hem;
                Polygon p = {{x - 48, waistY_ - 6}, {x + 48, waistY_ - 6}};
                // Thirteen points from right to left, 35 pixels apart, with the odd ones 26 lower,
                // make the zigzag hem.
                for (int k = 0; k <= 12; ++k) {
                    const float t = float(k) / 12;
                    const float px = x + 210 - 420 * t;
                    p.push_back({px, waistY_ + 70 + ((k % 2) ? 26.0f : 0.0f)});
                }
                // The underskirt in the accent colour goes down first. It reaches 110 below the
                // waist while the zigzag above it ends at 96, so a strip of it shows beneath.
                body(smoothClosed({{x - 50, waistY_ - 8},
                                   {x + 50, waistY_ - 8},
                                   {x + 215, waistY_ + 60},
                                   {x, waistY_ + 110},
                                   {x - 215, waistY_ + 60}},
                                  10),
                     a);
                body(p, d);
                break;
            }
            case Outfit::Gown: {
                Polygon p = {{x - 46, waistY_ - 4}, {x + 46, waistY_ - 4}};
                appendCubic(p, {x + 46, waistY_}, {x + 90, waistY_ + 140}, {x + 200, hemY_ - 120},
                            {x + 205, hemY_});
                // Hem points are about 68 apart, and the extra point at px + 34 falls halfway
                // between two of them and 18 lower. The last step ends at x - 205, exactly where
                // the left edge begins.
                for (int k = 1; k <= 6; ++k) {
                    const float px = x + 205 - 410.0f * k / 6;
                    p.push_back({px + 34, hemY_ + 18});
                    p.push_back({px, hemY_});
                }
                appendCubic(p, {x - 205, hemY_}, {x - 200, hemY_ - 120}, {x - 90, waistY_ + 140},
                            {x - 46, waistY_});
                body(p, d);
                line(smoothOpen(
                         {{x - 60, waistY_ + 80}, {x - 100, hemY_ - 90}, {x - 120, hemY_ - 10}}),
                     4);
                line(smoothOpen(
                         {{x + 60, waistY_ + 80}, {x + 100, hemY_ - 90}, {x + 120, hemY_ - 10}}),
                     4);
                break;
            }
            case Outfit::Ruffles:
                // Drawn from the lowest tier up, so that each higher tier overlaps the one
                // beneath: tiers are 95 high but start only 55 apart, which leaves 40 covered. The
                // half widths grow from 70 through 120 to 170.
                for (int tier = 2; tier >= 0; --tier) {
                    const float top = waistY_ - 4 + tier * 55, bottom = top + 95,
                                half = 70 + tier * 50.0f;
                    Polygon p = {{x - half * 0.7f, top}, {x + half * 0.7f, top}};
                    for (int k = 0; k <= 8; ++k) {
                        const float px = x + half - 2 * half * k / 8.0f;
                        p.push_back({px, bottom + ((k % 2) ? 14.0f : 0.0f)});
                    }
                    body(p, tier % 2 ? a : d);
                }
                break;
            case Outfit::Pants:
                // The legs of the trousers stop 40 above the feet, so the ankles and shoes drawn
                // earlier stay visible.
                for (int side : {-1, 1})
                    body(Polygon{{x + side * 8, waistY_},
                                 {x + side * 52, waistY_},
                                 {x + side * 62, feetY_ - 40},
                                 {x + side * 14, feetY_ - 40}},
                         a);
                break;
            case Outfit::ALine: {
                Polygon p = {
                    {x - 46, waistY_ - 4}, {x + 46, waistY_ - 4}, {x + 150, waistY_ + 200}};
                appendCubic(p, {x + 150, waistY_ + 200}, {x + 60, waistY_ + 225},
                            {x - 60, waistY_ + 225}, {x - 150, waistY_ + 200});
                body(p, d);
                // The trim has to end inside the skirt. At this height the slanted side is about
                // 135 from the middle, and the line reaches 120.
                line(Polygon{{x - 120, waistY_ + 170}, {x + 120, waistY_ + 170}}, 4);
                break;
            }
            case Outfit::Hanbok: {
                // The skirt starts 80 above the waist instead of at it; its top is then hidden by
                // the bodice, which is drawn over it as a jacket in the accent colour.
                Polygon p = {{x - 40, shoulderY_ + 70}, {x + 40, shoulderY_ + 70}};
                appendCubic(p, {x + 40, shoulderY_ + 70}, {x + 150, waistY_ + 40},
                            {x + 190, hemY_ - 80}, {x + 190, hemY_});
                appendCubic(p, {x + 190, hemY_}, {x + 60, hemY_ + 24}, {x - 60, hemY_ + 24},
                            {x - 190, hemY_});
                appendCubic(p, {x - 190, hemY_}, {x - 190, hemY_ - 80}, {x - 150, waistY_ + 40},
                            {x - 40, shoulderY_ + 70});
                body(p, d);
                break;
            }
        }
        // Bodice.
        Polygon top = {{x - w, shoulderY_ + 4}};
        appendCubic(top, {x - w, shoulderY_ + 4}, {x - 30, shoulderY_ - 8},
                    {x + 30, shoulderY_ - 8}, {x + w, shoulderY_ + 4});
        top.push_back({x + 44, waistY_ + 6});
        top.push_back({x - 44, waistY_ + 6});
        body(top, s_.outfit == Outfit::Hanbok ? a : d);
        if (s_.outfit == Outfit::Hanbok) {
            // The ribbon takes the colour of the skirt because the jacket beneath it already has
            // the accent colour.
            body(limbPolygon({{x - 8, shoulderY_ + 40},
                              {x + 30, shoulderY_ + 80},
                              {x + 18, shoulderY_ + 170}},
                             16, 12),
                 s_.dress);
        } else {
            line(Polygon{{x - 44, waistY_ - 6}, {x + 44, waistY_ - 6}}, 4);
        }
    }

    // Gives the direction of the upper arm and of the forearm for the right side. Both are
    // absolute screen angles, so the second is not relative to the first. On the hip, 55 sends the
    // elbow down and outwards and 150 brings the hand back towards the body.
    std::pair<float, float> armAngles(Arm a) const {
        switch (a) {
            case Arm::Down:
                return {75, 95};
            case Arm::Out:
                return {15, -10};
            case Arm::Up:
                return {-45, -75};
            case Arm::Hip:
                return {55, 150};
            case Arm::Front:
                return {40, -30};
            case Arm::Arch:
                return {-78, -40};
        }
        return {75, 95};
    }

    void addArms() {
        for (int side : {-1, 1}) {
            const Arm pose = side > 0 ? s_.rightArm : s_.leftArm;
            auto [u, f] = armAngles(pose);
            // Mirrors both directions about the vertical axis: 15 degrees, out to the right and
            // slightly down, becomes 165, out to the left and slightly down.
            if (side < 0) u = 180 - u, f = 180 - f;
            const Pt shoulder{s_.headX + side * 52, shoulderY_ + 16};
            const Pt elbow = polar(shoulder, 88, u);
            const Pt hand = polar(elbow, 80, f);
            // The comparison serves as the index: 0 for the left hand, 1 for the right. addProp
            // depends on this order.
            hands_[side > 0] = hand;
            body(limbPolygon({shoulder, elbow, hand}, 28, 22), s_.skin);
            body(circlePath(hand, 16), s_.skin);
            // The sleeve must follow the arm so that it covers the shoulder joint. It is turned
            // along the upper arm, and takes the accent colour for a hanbok to match the jacket.
            body(ellipsePath(polar(shoulder, 14, u), 26, 22, u),
                 lighter(s_.outfit == Outfit::Hanbok ? s_.accent : s_.dress, 0.15f));
        }
    }

    void addNeckAndHead() {
        // The neck reaches 20 above neckY_, into the head, and the head drawn next covers that
        // overlap, so no gap can open at the chin.
        body(roundRectPath(s_.headX - 16, neckY_ - 20, 32, 50, 10), s_.skin);
        body(ellipsePath(head_, headR_, headR_ * 0.96f), s_.skin);
    }

    void addFace() {
        const Pt h = head_;
        for (int side : {-1, 1}) {
            const Pt eye{h.x + side * 32, h.y + 10};
            ink(ellipsePath(eye, 11, 15));
            // The offset is deliberately the same for both eyes rather than mirrored, which makes
            // the light seem to come from one side. The glint must follow the ink, because it is
            // painted over it and erased from it.
            shine(circlePath({eye.x + 4, eye.y - 6}, 4.5f));
            tint(ellipsePath({h.x + side * 52, h.y + 36}, 16, 10), rgb(255, 150, 160, 0.75f));
            // A soft arch whose inner end sits a little higher: a friendly, open look.
            Polygon brow;
            appendCubic(brow, {eye.x - side * 11, eye.y - 27}, {eye.x - side * 5, eye.y - 33},
                        {eye.x + side * 4, eye.y - 32}, {eye.x + side * 11, eye.y - 25}, 10);
            line(brow, 4);
        }
        Polygon mouth;
        // The inner control points lie lower than the ends, and with y growing downwards this
        // gives a smile: the curve dips from 42 to about 55 below the middle of the head.
        appendCubic(mouth, {h.x - 20, h.y + 42}, {h.x - 10, h.y + 60}, {h.x + 10, h.y + 60},
                    {h.x + 20, h.y + 42}, 12);
        line(mouth, 5);
    }

    void addFrontHair() {
        const Pt h = head_;
        const float r = headR_;
        Polygon fringe;
        // With a radius of 88 the middle of this arc lies about 84 above the centre of the head,
        // level with the top of the head's own ellipse. It runs from left to right, so the lower
        // edge must come back from right to left.
        appendCubic(fringe, {h.x - r - 4, h.y + 6}, {h.x - r, h.y - r * 1.3f},
                    {h.x + r, h.y - r * 1.3f}, {h.x + r + 4, h.y + 6}, 20);
        // The lower edge: soft scallops from right to left, shorter in the middle of the brow.
        const int bumps = s_.hairStyle == Hair::Curly ? 6 : 4;
        std::vector<Pt> edge;
        for (int k = 0; k <= bumps * 2; ++k) {
            const float t = float(k) / (bumps * 2);
            const float px = h.x + r + 4 - (2 * r + 8) * t;
            // Odd points are raised by about 19 pixels and form the notches between the locks.
            const float lift = (k % 2) ? r * 0.22f : 0.0f;
            const float sides = std::abs(t - 0.5f) * 2;
            // The squared term is 0 in the middle and 1 at both ends: the hair hangs to about 28
            // above the head's centre over the brow and to about 5 below it at the sides, where it
            // meets the ends of the upper arc.
            edge.push_back({px, h.y - r * 0.32f + sides * sides * r * 0.38f - lift});
        }
        const Polygon curve = smoothOpen(edge, 6);
        fringe.insert(fringe.end(), curve.begin(), curve.end());
        body(fringe, s_.hair);
    }

    void addHeadPiece() {
        const Pt top{head_.x, head_.y - headR_ - 4};
        const Color gold = rgb(255, 214, 80);
        switch (s_.headPiece) {
            case HeadPiece::Crown: {
                Polygon p = {{top.x - 46, top.y + 18}};
                for (int k = 0; k < 5; ++k) {
                    p.push_back(
                        {top.x - 46 + k * 23.0f + 11, top.y - 30 - (k == 2 ? 12.0f : 0.0f)});
                    p.push_back({top.x - 46 + (k + 1) * 23.0f, top.y + 4});
                }
                // The last point pushed by the loop is a valley; lowering it to the height of the
                // first point makes it the bottom corner, so the closing edge is level.
                p.back().y = top.y + 18;
                body(p, gold);
                body(circlePath({top.x, top.y + 4}, 8), s_.accent, 4);
                break;
            }
            case HeadPiece::Bow: {
                const Pt c{head_.x + headR_ * 0.55f, head_.y - headR_ * 0.8f};
                body(Polygon{c, {c.x - 46, c.y - 30}, {c.x - 46, c.y + 26}}, s_.accent);
                body(Polygon{c, {c.x + 46, c.y - 30}, {c.x + 46, c.y + 26}}, s_.accent);
                // The knot comes last because it hides the point where the two loops meet.
                body(circlePath(c, 12), lighter(s_.accent, 0.3f));
                break;
            }
            case HeadPiece::Flower: {
                const Pt c{head_.x - headR_ * 0.6f, head_.y - headR_ * 0.78f};
                // Five petals 72 degrees apart, the first pointing straight up; the yellow centre
                // is added afterwards to cover their inner ends.
                for (int k = 0; k < 5; ++k)
                    body(circlePath(polar(c, 18, k * 72.0f - 90), 15), s_.accent, 5);
                body(circlePath(c, 11), rgb(255, 220, 90), 4);
                break;
            }
            case HeadPiece::Star:
                body(starPath({head_.x + headR_ * 0.5f, head_.y - headR_ * 0.85f}, 30, 13, 5),
                     rgb(255, 230, 90));
                break;
            case HeadPiece::Hat:
                // Brim, then the body of the hat, then the band: each covers part of the one
                // before, so the order matters.
                body(ellipsePath({top.x, top.y + 10}, 90, 16), darker(s_.accent, 0.1f));
                body(roundRectPath(top.x - 52, top.y - 80, 104, 92, 12), s_.accent);
                body(roundRectPath(top.x - 52, top.y - 10, 104, 18, 4), s_.dress, 4);
                break;
            case HeadPiece::None:
                break;
        }
    }

    // Reads the hand positions left by addArms, and comes last so that the prop lies over the
    // fingers and everything else.
    void addProp() {
        const Pt hand = hands_[1], other = hands_[0];
        switch (s_.prop) {
            case Prop::Wand: {
                // The tip is set relative to the hand alone, so the wand leans the same way
                // whatever the arm pose.
                const Pt tip{hand.x + 30, hand.y - 110};
                body(limbPolygon({hand, tip}, 10, 8), rgb(200, 160, 255));
                body(starPath(tip, 38, 16, 5), rgb(255, 230, 90));
                break;
            }
            case Prop::Ribbon: {
                // The ribbon streams away from the body, out and down in loose waves.
                const float side = hand.x >= s_.headX ? 1.0f : -1.0f;
                std::vector<Pt> pts;
                for (int k = 0; k < 8; ++k)
                    pts.push_back({hand.x + side * (10 + k * 15.0f),
                                   hand.y - 10 + std::sin(k * 1.3f) * 40 + k * 56});
                body(limbPolygon(pts, 16, 12), s_.accent);
                break;
            }
            case Prop::Fan:
                for (const Pt& hp : {hand, other}) {
                    Polygon p = {hp};
                    // Thirteen rim points from -160 to -28 degrees, 11 apart, with the hand as the
                    // pivot. The ribs below use steps of 22, so they meet every second rim point,
                    // and stop 5 short of the edge.
                    for (int k = 0; k <= 12; ++k) p.push_back(polar(hp, 95, -160 + k * 11.0f));
                    body(p, s_.accent);
                    for (int k = 1; k < 6; ++k)
                        line(Polygon{hp, polar(hp, 90, -160 + k * 22.0f)}, 3);
                }
                break;
            case Prop::Pompoms:
                for (const Pt& hp : {hand, other})
                    for (int k = 0; k < 7; ++k)
                        body(circlePath(polar(hp, k == 0 ? 0 : 24, k * 60.0f), 22),
                             k % 2 ? s_.accent : s_.dress, 4);
                break;
            case Prop::Bouquet: {
                body(Polygon{{hand.x - 8, hand.y + 10},
                             {hand.x + 8, hand.y + 10},
                             {hand.x + 30, hand.y - 50},
                             {hand.x - 30, hand.y - 50}},
                     rgb(153, 202, 60), 5);
                const std::array<Color, 3> cols = {rgb(255, 102, 153), rgb(255, 204, 102),
                                                   rgb(173, 132, 221)};
                // Five blossoms 18 apart, the odd ones 18 higher, drawn after the wrapping so that
                // they hide its upper edge. The three colours repeat in turn.
                for (int k = 0; k < 5; ++k)
                    body(circlePath({hand.x - 36 + k * 18.0f, hand.y - 62 - (k % 2) * 18.0f}, 19),
                         cols[size_t(k % 3)], 4);
                break;
            }
            case Prop::None:
                break;
        }
    }

    // The look after lookOf has adjusted it and the drop has been added, not the raw table row.
    Look s_;
    Figure f_;
    Pt head_;
    float headR_, neckY_, shoulderY_, waistY_, hemY_, feetY_;
    // Left hand at index 0, right at 1. Filled by addArms and meaningless before it has run.
    Pt hands_[2];
};

// The middle of the shape keeps the plain colour; the top edge is up to 0.22 lighter and the
// bottom edge up to 0.12 darker. A quarter of the way down the lightening is 0.11. The floor of 1
// on the height keeps the division defined for a shape of almost no height.
Color shadedFill(Color c, float y, float top, float bottom) {
    const float t = std::clamp((y - top) / std::max(bottom - top, 1.0f), 0.0f, 1.0f);
    return t < 0.5f ? lighter(c, 0.22f * (0.5f - t) * 2) : darker(c, 0.12f * (t - 0.5f) * 2);
}

// Joins the small mask into the full-size one at its offset x0, y0. There is no bounds test, so m
// must lie wholly inside sil and use the same pixel grid.
void unionInto(Mask& sil, const Mask& m) {
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            const float c = m.cov[size_t(y) * m.w + x];
            float& d = sil.cov[size_t(m.y0 + y) * sil.w + (m.x0 + x)];
            // Coverages combine so that the result stays between 0 and 1 and never falls: two
            // halves give 0.75, and a fully covered pixel stays at 1. Plain addition would exceed
            // 1 where parts overlap.
            d = d + c - d * c;
        }
}

}  // namespace

Color inkColour() {
    return rgb(70, 44, 66);
}

// The lamp of the tracing and colouring screens hangs at the top centre: columns 298 … 422, rows
// 0 … 176 of the design area. No part of a figure may reach into it (nor 10 pixels around it), or
// a rub that starts on the figure would switch the lamp.
constexpr float kLampLeft = 298 - 10, kLampRight = 422 + 10, kLampBottom = 176 + 10;

// The highest point of the figure's drawing within the lamp's columns (lines included).
float topUnderLamp(const Figure& f) {
    // If no point falls within the lamp's columns, this start value is returned and buildFigure
    // sees no clash.
    float top = float(kDesignH);
    auto visit = [&](const Polygon& poly, float halfLine) {
        for (const Pt& p : poly)
            if (p.x >= kLampLeft && p.x <= kLampRight) top = std::min(top, p.y - halfLine);
    };
    for (const Part& p : f.parts) {
        // Half the line width is taken off because a stroke spreads equally to both sides of its
        // path. A part has either a line or a shape, and the empty one adds nothing.
        visit(p.line, p.lineWidth / 2);
        for (const Polygon& poly : p.shape.polygons) visit(poly, p.lineWidth / 2);
    }
    return top;
}

// Builds once to measure and a second time only if needed, since the height depends on hair, arms,
// headpiece and prop together. If the highest point is at 150.5 the clash with 186 is 35.5, and
// the rebuilt figure is dropped by 36. The upper body moves by the full drop, so one correction is
// enough.
Figure buildFigure(int theme, int picture) {
    Figure f = FigureBuilder(theme, picture).build();
    const float clash = kLampBottom - topUnderLamp(f);
    if (clash > 0) f = FigureBuilder(theme, picture, std::ceil(clash)).build();
    return f;
}

// Paints the parts in list order into the two pictures and gathers the silhouette. Only body parts
// count towards the silhouette; ink, tints, highlights and loose lines do not.
FigureImages renderFigure(const Figure& f) {
    FigureImages out;
    Mask& sil = out.silhouette;
    sil.w = out.colour.pixelWidth();
    sil.h = out.colour.pixelHeight();
    sil.cov.assign(size_t(sil.w) * sil.h, 0.0f);
    for (const Part& p : f.parts) {
        // Handled before the fill mask is made, because such a part has no shape to fill.
        if (p.kind == PartKind::Line) {
            const Mask m = strokeMask(p.line, false, p.lineWidth, kDesignW, kDesignH);
            out.colour.paint(m, p.fill);
            out.outline.paint(m, p.fill);
            continue;
        }
        const Mask m = fillMask(p.shape, kDesignW, kDesignH);
        switch (p.kind) {
            case PartKind::Body: {
                const float k = out.colour.resolution();
                // The mask counts in canvas pixels while the colour callback receives design
                // coordinates, so its first and last rows are divided by the resolution before the
                // two are compared.
                const float top = float(m.y0) / k, bottom = float(m.y0 + m.h) / k;
                if (p.shaded)
                    out.colour.paint(
                        m, [&](float, float y) { return shadedFill(p.fill, y, top, bottom); });
                else
                    out.colour.paint(m, p.fill);
                // Removes the lines of earlier parts that this one covers, or hidden edges would
                // show through in the line drawing. It must come before the part's own edge is
                // stroked, as it would otherwise wipe out the inner half of that edge.
                out.outline.erase(m);
                for (const Polygon& poly : p.shape.polygons) {
                    const Mask edge = strokeMask(poly, true, p.lineWidth, kDesignW, kDesignH);
                    out.colour.paint(edge, inkColour());
                    out.outline.paint(edge, inkColour());
                }
                // Uses the fill only, so the outer half of the edge stroke lies outside the
                // silhouette.
                unionInto(sil, m);
                break;
            }
            case PartKind::Ink:
                out.colour.paint(m, p.fill);
                out.outline.paint(m, p.fill);
                break;
            case PartKind::Tint:
                out.colour.paint(m, p.fill);
                break;
            case PartKind::Highlight:
                out.colour.paint(m, p.fill);
                out.outline.erase(m);
                break;
            // Already dealt with above the switch; listed so that every kind has a case.
            case PartKind::Line:
                break;
        }
    }
    return out;
}

// --- scenery

namespace {

// Painted back to front: sky, lights, confetti, floor, then curtains. Unlike lookOf, this uses
// picture directly as an index, so it must lie between 0 and 9.
void drawStage(Canvas& c, int picture, Rng& rng) {
    static const std::array<std::pair<Color, Color>, 10> skies = {{
        {rgb(70, 30, 110), rgb(230, 110, 170)},
        {rgb(20, 40, 100), rgb(110, 170, 240)},
        {rgb(120, 40, 40), rgb(255, 170, 90)},
        {rgb(20, 60, 50), rgb(120, 220, 170)},
        {rgb(90, 20, 60), rgb(255, 140, 160)},
        {rgb(80, 20, 20), rgb(250, 120, 80)},
        {rgb(50, 30, 100), rgb(190, 150, 250)},
        {rgb(40, 90, 60), rgb(200, 240, 170)},
        {rgb(20, 30, 60), rgb(90, 150, 220)},
        {rgb(80, 20, 90), rgb(250, 180, 220)},
    }};
    // Named copies, not a structured binding: lambdas may not capture those before C++20's
    // amendment, which clang 14 lacks.
    const Color topC = skies[size_t(picture)].first, bottomC = skies[size_t(picture)].second;
    c.fillAll([&](float, float y) { return mix(topC, bottomC, y / kDesignH); });
    // Spotlights from the top.
    for (int k = 0; k < 3; ++k) {
        // Three faint cones start at 120, 360 and 600 and end centred on 140, 300 and 460. At an
        // opacity of 0.10 they brighten each other where they overlap.
        const float x = 120 + k * 240.0f;
        c.fill(Polygon{{x - 30, 0},
                       {x + 30, 0},
                       {x + 190 - k * 100.0f, 1100},
                       {x - 150 - k * 60.0f, 1100}},
               {1, 1, 0.9f, 0.10f});
    }
    // Confetti and stars.
    for (int k = 0; k < 60; ++k) {
        const Pt p{rng.range(0, kDesignW), rng.range(0, 900)};
        const Color col = lighter(mix(topC, bottomC, rng.uniform()), 0.6f);
        // Every third piece is a star, which makes 20 stars and 40 dots.
        if (k % 3 == 0)
            c.fill(starPath(p, rng.range(6, 14), rng.range(3, 6), 5), {1, 1, 0.8f, 0.8f});
        else
            c.fill(circlePath(p, rng.range(3, 7)), {col.r, col.g, col.b, 0.7f});
    }
    // Stage floor.
    c.fill(Polygon{{0, 960}, {kDesignW, 960}, {kDesignW, kDesignH}, {0, kDesignH}},
           rgb(190, 120, 70));
    // The board joints are 100 apart at the back and 130 apart at the front, so they fan out
    // towards the viewer and give the floor depth.
    for (int k = 0; k < 8; ++k)
        c.stroke(Polygon{{k * 100.0f + 10, 960}, {k * 130.0f - 100, kDesignH}}, false, 3,
                 rgb(150, 90, 50));
    c.fill(ellipsePath({360, 1000}, 330, 50), {1, 1, 0.85f, 0.35f});
    // Curtains on both sides.
    const Color curtain = darker(topC, 0.1f);
    for (int side : {0, 1}) {
        Polygon p;
        // Each curtain is described from its own edge of the canvas, and dir points inwards, so
        // one set of distances serves both sides.
        const float x0 = side ? kDesignW : 0, dir = side ? -1 : 1;
        p.push_back({x0, 0});
        p.push_back({x0 + dir * 130, 0});
        appendCubic(p, {x0 + dir * 130, 0}, {x0 + dir * 60, 400}, {x0 + dir * 110, 700},
                    {x0 + dir * 40, 1000});
        p.push_back({x0, 1000});
        c.fill(p, lighter(curtain, 0.25f));
        c.stroke(p, true, 4, darker(curtain, 0.2f));
        // The folds draw together downwards as the curtain narrows: the third runs from 90 through
        // 72 to 36 from the edge.
        for (int k = 1; k < 4; ++k)
            c.stroke(smoothOpen({{x0 + dir * k * 30, 10},
                                 {x0 + dir * (k * 22 + 6), 500},
                                 {x0 + dir * k * 12, 990}}),
                     false, 3, darker(curtain, 0.1f));
    }
    // Comes last to hide the upper ends of the curtains and folds. It starts above the canvas and
    // is wider than it, so its upper corners are out of sight and the visible strip is 90 high.
    c.fill(roundRectPath(-20, -40, kDesignW + 40, 130, 40), lighter(curtain, 0.15f));
}

void drawFairyLand(Canvas& c, int picture, Rng& rng) {
    const bool night = picture == 2 || picture == 7 || picture == 0;
    const Color top = night ? rgb(30, 30, 90) : rgb(150, 210, 250);
    const Color bottom = night ? rgb(140, 90, 180) : rgb(255, 220, 235);
    c.fillAll([&](float, float y) { return mix(top, bottom, y / kDesignH); });
    if (night) {
        c.fill(circlePath({580, 150}, 60), rgb(255, 245, 190));
        // A second disc in a sky colour, shifted up and to the right, covers most of the first and
        // leaves a crescent.
        c.fill(circlePath({605, 135}, 55), mix(top, bottom, 0.1f));
        for (int k = 0; k < 50; ++k)
            c.fill(starPath({rng.range(0, kDesignW), rng.range(0, 800)}, rng.range(4, 10),
                            rng.range(2, 4), 4),
                   {1, 1, 0.85f, 0.9f});
    } else {
        // The glow fades to nothing at its rim and goes down first, so that the solid disc keeps a
        // sharp edge on top of it.
        c.radial({120, 150}, 110, rgb(255, 240, 150), [](float t) { return 1 - t * t; });
        c.fill(circlePath({120, 150}, 60), rgb(255, 230, 110));
        for (int k = 0; k < 3; ++k) {
            const Pt p{rng.range(250, 650), rng.range(100, 400)};
            for (int j = 0; j < 4; ++j)
                c.fill(circlePath({p.x + j * 36.0f, p.y + (j % 2) * -14.0f}, 34), {1, 1, 1, 0.9f});
        }
    }
    // Rolling hills.
    const std::array<Color, 3> greens = {rgb(150, 210, 120), rgb(110, 190, 100), rgb(80, 160, 90)};
    // The hills go from back to front: each starts 110 lower than the last, has a darker green and
    // covers the foot of the one behind.
    for (int k = 0; k < 3; ++k) {
        const float y = 820 + k * 110.0f;
        Polygon p = {{0, kDesignH}, {0, y}};
        appendCubic(p, {0, y}, {240, y - 120 + k * 30.0f}, {480, y + 100}, {kDesignW, y - 40});
        p.push_back({kDesignW, kDesignH});
        c.fill(p, night ? darker(greens[size_t(k)], 0.35f) : greens[size_t(k)]);
    }
    // Flowers and mushrooms.
    const std::array<Color, 4> petals = {rgb(255, 153, 204), rgb(255, 230, 100), rgb(255, 255, 255),
                                         rgb(190, 150, 250)};
    for (int k = 0; k < 26; ++k) {
        const Pt p{rng.range(10, 710), rng.range(930, 1260)};
        const Color col = petals[size_t(rng.below(4))];
        for (int j = 0; j < 5; ++j) c.fill(circlePath(polar(p, 9, j * 72.0f), 8), col);
        c.fill(circlePath(p, 6), rgb(255, 200, 60));
    }
    for (int k = 0; k < 2; ++k) {
        const float x = k ? 620 : 90, y = 1130;
        // Stem, cap, spots: the cap hides the top of the stem. It peaks about 62 above y, and the
        // raised middle spot reaches 61, so changing either one can push the spot over the edge.
        c.fill(roundRectPath(x - 14, y - 20, 28, 60, 10), rgb(255, 245, 225));
        Polygon cap;
        appendCubic(cap, {x - 60, y - 10}, {x - 60, y - 80}, {x + 60, y - 80}, {x + 60, y - 10});
        c.fill(cap, rgb(230, 70, 80));
        for (int j = -1; j <= 1; ++j)
            c.fill(circlePath({x + j * 28.0f, y - 40 - (j == 0 ? 12.0f : 0.0f)}, 9), {1, 1, 1, 1});
    }
    // Sparkles are added last and so float in front of the hills and flowers too.
    for (int k = 0; k < 30; ++k)
        c.radial({rng.range(0, kDesignW), rng.range(300, 1000)}, rng.range(6, 14),
                 {1, 1, 0.85f, 0.9f}, [](float t) { return 1 - t; });
}

}  // namespace

// Theme 0 gives the stage and any other value the fairy land, whereas lookOf takes the theme
// modulo 2. Themes 0 and 1 keep figures and backgrounds paired.
Canvas drawScenery(int theme, int picture) {
    Canvas c(kDesignW, kDesignH, {1, 1, 1, 1});
    // The seed text holds both numbers, so pictures get different scatters, and a picture does not
    // depend on which others were drawn before it.
    Rng rng("scenery " + std::to_string(theme) + "_" + std::to_string(picture));
    if (theme == 0)
        drawStage(c, picture, rng);
    else
        drawFairyLand(c, picture, rng);
    return c;
}

}  // namespace assetgen
