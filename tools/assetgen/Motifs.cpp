/*
 * Draws each small picture from polygons and curves placed as fractions of the half-size s round
 * the centre o, with y growing downward. Pieces go on back to front, so a later piece hides the
 * ends and seams of an earlier one, and reordering the calls changes the picture. Pieces with an
 * ink edge go through outlined; highlights, stripes and tails are plain fills or strokes. Ink
 * widths given as bare numbers do not grow with s, so a small motif looks bolder than a large one.
 * motifImage puts the same drawing in a canvas of its own.
 */
#include "Motifs.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Widgets.h"

namespace assetgen {

namespace {
constexpr float kPi = 3.14159265358979f;
using namespace palette;
}  // namespace

// The ink goes on second because it straddles the path and covers the soft edge of the fill. Half
// of w lies outside the path, so at the default width of 4 a shape ends up 2 units larger on each
// side.
void outlined(Canvas& c, const Polygon& p, Color fill, float w) {
    c.fill(p, fill);
    c.stroke(p, true, w, kInk);
}

// A Motif value without a case draws nothing and raises no error, so a new enum value needs its
// case here. The colours a and b have no fixed roles: each case decides what they paint, some
// pieces take fixed colours, and Rainbow uses neither.
void drawMotif(Canvas& c, Motif m, Pt o, float s, Color a, Color b) {
    // s is the half-size of the motif's box.
    switch (m) {
        case Motif::Crown: {
            // The seven points run from the lower left over the three peaks to the lower right.
            // Fill and closed stroke join the last point to the first, which makes the flat base.
            Polygon p = {{o.x - s * 0.85f, o.y + s * 0.55f}, {o.x - s * 0.85f, o.y - s * 0.5f},
                         {o.x - s * 0.42f, o.y - s * 0.05f}, {o.x, o.y - s * 0.75f},
                         {o.x + s * 0.42f, o.y - s * 0.05f}, {o.x + s * 0.85f, o.y - s * 0.5f},
                         {o.x + s * 0.85f, o.y + s * 0.55f}};
            outlined(c, p, a);
            outlined(c, circlePath({o.x, o.y + s * 0.2f}, s * 0.16f), b, 3);
            break;
        }
        case Motif::Bow:
            outlined(c,
                     Polygon{o, {o.x - s * 0.9f, o.y - s * 0.6f}, {o.x - s * 0.9f, o.y + s * 0.6f}},
                     a);
            outlined(c,
                     Polygon{o, {o.x + s * 0.9f, o.y - s * 0.6f}, {o.x + s * 0.9f, o.y + s * 0.6f}},
                     a);
            // Both loops have a corner exactly at o, so the knot is drawn last to hide where they
            // meet.
            outlined(c, circlePath(o, s * 0.24f), b);
            break;
        case Motif::Star:
            outlined(c, starPath(o, s * 0.92f, s * 0.42f, 5), a);
            break;
        case Motif::Heart:
            // heartPath takes the full width, not a half-size: s * 1.7 gives 0.85 s on either
            // side, and the lower tip lands about 0.9 s below o.
            outlined(c, heartPath(o, s * 1.7f), a);
            break;
        case Motif::Flower:
            // Six petals 60 degrees apart. Their centres are 0.5 s from o and so 0.5 s from each
            // other, less than two radii (0.72 s), so neighbours overlap and each petal's ink lies
            // on the one before it.
            for (int k = 0; k < 6; ++k)
                outlined(c,
                         circlePath({o.x + std::cos(k * kPi / 3) * s * 0.5f,
                                     o.y + std::sin(k * kPi / 3) * s * 0.5f},
                                    s * 0.36f),
                         a, 3);
            // The petals leave a gap of radius 0.14 s round o (0.5 less 0.36); this disc of 0.3 s
            // covers it.
            outlined(c, circlePath(o, s * 0.3f), b, 3);
            break;
        case Motif::Butterfly:
            // The side factor mirrors both the offset and the tilt, so one set of numbers serves
            // both halves. The opposite signs on the angles raise the outer ends of the upper
            // wings and drop those of the lower ones.
            for (int side : {-1, 1}) {
                outlined(c,
                         ellipsePath({o.x + side * s * 0.45f, o.y - s * 0.28f}, s * 0.45f,
                                     s * 0.38f, side * -20.0f),
                         a);
                outlined(c,
                         ellipsePath({o.x + side * s * 0.36f, o.y + s * 0.4f}, s * 0.32f, s * 0.26f,
                                     side * 20.0f),
                         b);
            }
            // The body comes after the wings because their inner edges reach the centre line and
            // would otherwise show on top of it.
            outlined(c, ellipsePath(o, s * 0.12f, s * 0.6f), kInk, 2);
            break;
        case Motif::Note:
            outlined(c, ellipsePath({o.x - s * 0.35f, o.y + s * 0.5f}, s * 0.34f, s * 0.26f, -20),
                     a);
            outlined(c, ellipsePath({o.x + s * 0.45f, o.y + s * 0.3f}, s * 0.34f, s * 0.26f, -20),
                     a);
            // Both stems and the sloping beam are one polygon, so no ink line crosses where they
            // join. The feet, at 0.45 s and 0.25 s, end inside the two heads drawn before it.
            outlined(c,
                     Polygon{{o.x - s * 0.08f, o.y + s * 0.45f},
                             {o.x - s * 0.08f, o.y - s * 0.8f},
                             {o.x + s * 0.8f, o.y - s},
                             {o.x + s * 0.8f, o.y + s * 0.25f},
                             {o.x + s * 0.66f, o.y + s * 0.25f},
                             {o.x + s * 0.66f, o.y - s * 0.7f},
                             {o.x + s * 0.06f, o.y - s * 0.55f},
                             {o.x + s * 0.06f, o.y + s * 0.45f}},
                     b, 3);
            break;
        case Motif::Balloon:
            // The string goes first: it starts at 0.5 s below o, and the balloon, which reaches
            // down to 0.52 s, hides that end.
            c.stroke(smoothOpen({{o.x, o.y + s * 0.5f},
                                 {o.x - s * 0.15f, o.y + s * 0.75f},
                                 {o.x + s * 0.1f, o.y + s}}),
                     false, 3, kInk);
            outlined(c, ellipsePath({o.x, o.y - s * 0.2f}, s * 0.6f, s * 0.72f), a);
            outlined(c,
                     Polygon{{o.x - s * 0.1f, o.y + s * 0.58f},
                             {o.x + s * 0.1f, o.y + s * 0.58f},
                             {o.x, o.y + s * 0.48f}},
                     a, 3);
            // The shine is a translucent white fill without ink, so the balloon's own colour shows
            // through it.
            c.fill(ellipsePath({o.x - s * 0.22f, o.y - s * 0.45f}, s * 0.12f, s * 0.2f, 20),
                   {1, 1, 1, 0.7f});
            break;
        case Motif::IceCream:
            outlined(c, Polygon{{o.x - s * 0.45f, o.y}, {o.x + s * 0.45f, o.y}, {o.x, o.y + s}},
                     rgb(240, 190, 120));
            // The scoop reaches 0.28 s below the flat top of the cone and hides that edge. The
            // small ball after it is centred on the scoop's upper rim (0.2 + 0.48 = 0.68).
            outlined(c, circlePath({o.x, o.y - s * 0.2f}, s * 0.48f), a);
            outlined(c, circlePath({o.x, o.y - s * 0.68f}, s * 0.16f), b, 3);
            break;
        case Motif::Lollipop:
            outlined(c,
                     roundRectPath(o.x - s * 0.09f, o.y + s * 0.2f, s * 0.18f, s * 0.8f, s * 0.09f),
                     rgb(250, 244, 232), 3);
            outlined(c, circlePath({o.x, o.y - s * 0.25f}, s * 0.62f), a);
            // Three rings at 0.15, 0.30 and 0.45 of s, inside the sweet's radius of 0.62 s. Their
            // width is a share of s, so the gaps keep their proportions at any size.
            for (int k = 0; k < 3; ++k)
                c.stroke(circlePath({o.x, o.y - s * 0.25f}, s * (0.15f + k * 0.15f)), true,
                         s * 0.07f, b);
            break;
        case Motif::Cupcake:
            outlined(c,
                     Polygon{{o.x - s * 0.6f, o.y},
                             {o.x + s * 0.6f, o.y},
                             {o.x + s * 0.42f, o.y + s * 0.8f},
                             {o.x - s * 0.42f, o.y + s * 0.8f}},
                     b);
            // The curve closes itself from the right end back to the left, and that last span sags
            // about 0.06 s below o.y. Drawn after the case, the icing therefore overlaps its upper
            // edge.
            outlined(c,
                     smoothClosed({{o.x - s * 0.75f, o.y},
                                   {o.x - s * 0.5f, o.y - s * 0.5f},
                                   {o.x, o.y - s * 0.8f},
                                   {o.x + s * 0.5f, o.y - s * 0.5f},
                                   {o.x + s * 0.75f, o.y}}),
                     a);
            outlined(c, circlePath({o.x, o.y - s * 0.85f}, s * 0.15f), rgb(240, 40, 60), 3);
            break;
        case Motif::Rainbow: {
            const std::array<Color, 5> bands = {rgb(255, 110, 110), rgb(255, 190, 80),
                                                rgb(255, 240, 110), rgb(130, 210, 130),
                                                rgb(110, 170, 250)};
            // The radii shrink by 0.12 s a band while each stroke is 0.13 s wide, so neighbours
            // overlap by 0.01 s and leave no gap of background between them.
            for (size_t k = 0; k < bands.size(); ++k) {
                Polygon arc;
                const float r = s * (0.95f - k * 0.12f);
                // 24 steps of 7.5 degrees make a half circle. Subtracting the cosine starts it at
                // the left foot, and subtracting the sine carries it over the top.
                for (int j = 0; j <= 24; ++j)
                    arc.push_back({o.x - std::cos(j * kPi / 24) * r,
                                   o.y + s * 0.35f - std::sin(j * kPi / 24) * r});
                c.stroke(arc, false, s * 0.13f, bands[k]);
            }
            // The puffs at each side, centred 0.62, 0.76 and 0.90 of s from the middle, are drawn
            // last so that they cover the feet of the bands.
            for (int side : {-1, 1})
                for (int j = 0; j < 3; ++j)
                    outlined(c,
                             circlePath({o.x + side * s * (0.62f + j * 0.14f), o.y + s * 0.4f},
                                        s * 0.18f),
                             kWhite, 2);
            break;
        }
        case Motif::Moon: {
            Shape moon;
            moon.polygons.push_back(circlePath(o, s * 0.8f));
            Polygon bite = circlePath({o.x + s * 0.35f, o.y - s * 0.25f}, s * 0.62f);
            moon.polygons.push_back(Polygon(bite.rbegin(), bite.rend()));
            c.fill(moon, a);
            c.stroke(circlePath(o, s * 0.8f), true, 3, kInk);
            c.fill(starPath({o.x + s * 0.45f, o.y - s * 0.1f}, s * 0.25f, s * 0.1f, 5), b);
            break;
        }
        case Motif::Sun:
            // Ten rays, 36 degrees apart, each about 10 degrees wide to either side of its axis.
            // Their bases sit on the radius of the disc, which follows and hides the inner ink
            // line.
            for (int k = 0; k < 10; ++k) {
                const float ang = k * kPi / 5;
                outlined(c,
                         Polygon{{o.x + std::cos(ang - 0.18f) * s * 0.6f,
                                  o.y + std::sin(ang - 0.18f) * s * 0.6f},
                                 {o.x + std::cos(ang) * s * 0.98f, o.y + std::sin(ang) * s * 0.98f},
                                 {o.x + std::cos(ang + 0.18f) * s * 0.6f,
                                  o.y + std::sin(ang + 0.18f) * s * 0.6f}},
                         b, 2);
            }
            outlined(c, circlePath(o, s * 0.6f), a);
            break;
        case Motif::Cherry:
            // The two stems meet at the same upper point, so moving one end means moving the
            // other. Their lower ends, 0.3 s below o, are hidden by the fruit, whose tops are at
            // 0.16 s.
            c.stroke(smoothOpen({{o.x - s * 0.35f, o.y + s * 0.3f},
                                 {o.x, o.y - s * 0.5f},
                                 {o.x + s * 0.2f, o.y - s * 0.85f}}),
                     false, 4, rgb(90, 140, 60));
            c.stroke(smoothOpen({{o.x + s * 0.4f, o.y + s * 0.3f},
                                 {o.x + s * 0.25f, o.y - s * 0.4f},
                                 {o.x + s * 0.2f, o.y - s * 0.85f}}),
                     false, 4, rgb(90, 140, 60));
            outlined(c, ellipsePath({o.x + s * 0.4f, o.y - s * 0.8f}, s * 0.3f, s * 0.14f, -20), b,
                     3);
            outlined(c, circlePath({o.x - s * 0.35f, o.y + s * 0.5f}, s * 0.34f), a);
            outlined(c, circlePath({o.x + s * 0.4f, o.y + s * 0.5f}, s * 0.34f), a);
            break;
        case Motif::ShootingStar:
            // The tail takes b's colour but its own opacity of 0.7, whatever b.a is. The star
            // comes after it and covers the wide end.
            c.fill(Polygon{{o.x - s * 0.1f, o.y - s * 0.2f},
                           {o.x + s, o.y - s},
                           {o.x + s * 0.2f, o.y + s * 0.1f}},
                   {b.r, b.g, b.b, 0.7f});
            outlined(c, starPath({o.x - s * 0.25f, o.y + s * 0.25f}, s * 0.62f, s * 0.28f, 5), a);
            break;
        case Motif::Firework:
            // Twelve rays, 30 degrees apart, swap the colours by turns: an even ray is b with a
            // dot of a at its tip, an odd one the reverse.
            for (int k = 0; k < 12; ++k) {
                const float ang = k * kPi / 6;
                c.stroke(
                    Polygon{{o.x + std::cos(ang) * s * 0.25f, o.y + std::sin(ang) * s * 0.25f},
                            {o.x + std::cos(ang) * s * 0.85f, o.y + std::sin(ang) * s * 0.85f}},
                    false, s * 0.12f, k % 2 ? a : b);
                c.fill(
                    circlePath({o.x + std::cos(ang) * s * 0.92f, o.y + std::sin(ang) * s * 0.92f},
                               s * 0.08f),
                    k % 2 ? b : a);
            }
            // Stroke ends are round, so the rays, which start at 0.25 s, reach in to 0.19 s; this
            // disc of 0.2 s covers those ends.
            outlined(c, circlePath(o, s * 0.2f), kWhite, 3);
            break;
        case Motif::Bird:
            outlined(c, ellipsePath(o, s * 0.62f, s * 0.46f), a);
            outlined(c,
                     Polygon{{o.x - s * 0.1f, o.y - s * 0.1f},
                             {o.x - s * 0.75f, o.y - s * 0.75f},
                             {o.x + s * 0.25f, o.y - s * 0.2f}},
                     b);
            // The beak sets the direction the bird faces, to the right; the eye is on the same
            // side.
            outlined(c,
                     Polygon{{o.x + s * 0.55f, o.y - s * 0.1f},
                             {o.x + s * 0.95f, o.y + s * 0.05f},
                             {o.x + s * 0.55f, o.y + s * 0.15f}},
                     kSun, 3);
            c.fill(circlePath({o.x + s * 0.3f, o.y - s * 0.12f}, s * 0.08f), kInk);
            break;
        case Motif::Bee:
            // The wings go before the body, which hides their lower ends.
            for (int side : {-1, 1})
                outlined(c,
                         ellipsePath({o.x + side * s * 0.25f, o.y - s * 0.5f}, s * 0.25f, s * 0.35f,
                                     side * 25.0f),
                         {1, 1, 1, 0.85f}, 3);
            outlined(c, ellipsePath(o, s * 0.7f, s * 0.45f), a);
            // The stripes are plain bars and are not clipped to the body, so their half-height of
            // 0.42 s depends on its 0.45 s. Change one with the other.
            for (int k = -1; k <= 1; ++k)
                c.fill(roundRectPath(o.x + k * s * 0.3f - s * 0.07f, o.y - s * 0.42f, s * 0.14f,
                                     s * 0.84f, 3),
                       kInk);
            c.fill(circlePath({o.x + s * 0.5f, o.y - s * 0.08f}, s * 0.07f), kInk);
            break;
        case Motif::Leaf: {
            Polygon leaf;
            appendCubic(leaf, {o.x, o.y + s * 0.9f}, {o.x - s, o.y + s * 0.2f},
                        {o.x - s * 0.4f, o.y - s * 0.8f}, {o.x, o.y - s * 0.9f});
            // The second curve starts where the first ended and returns to its start, so both tips
            // appear twice in the path. That does no harm: the fill skips level edges, and the
            // stroke accepts segments of no length.
            appendCubic(leaf, {o.x, o.y - s * 0.9f}, {o.x + s * 0.4f, o.y - s * 0.8f},
                        {o.x + s, o.y + s * 0.2f}, {o.x, o.y + s * 0.9f});
            outlined(c, leaf, a);
            c.stroke(Polygon{{o.x, o.y + s * 0.9f}, {o.x, o.y - s * 0.6f}}, false, 3, b);
            break;
        }
        case Motif::Gem:
            outlined(c,
                     Polygon{{o.x - s * 0.8f, o.y - s * 0.2f},
                             {o.x - s * 0.45f, o.y - s * 0.7f},
                             {o.x + s * 0.45f, o.y - s * 0.7f},
                             {o.x + s * 0.8f, o.y - s * 0.2f},
                             {o.x, o.y + s * 0.85f}},
                     a);
            // This line joins the two widest corners of the outline, so its ends have to move with
            // them.
            c.stroke(Polygon{{o.x - s * 0.8f, o.y - s * 0.2f}, {o.x + s * 0.8f, o.y - s * 0.2f}},
                     false, 3, b);
            c.fill(Polygon{{o.x - s * 0.3f, o.y - s * 0.6f},
                           {o.x, o.y - s * 0.25f},
                           {o.x - s * 0.5f, o.y - s * 0.25f}},
                   {1, 1, 1, 0.7f});
            break;
    }
}

Canvas motifImage(int w, int h, Motif m, Color a, Color b, float halfSize) {
    Canvas c(w, h);
    // A halfSize of 0 or less means the default: half the shorter side less 6 units, which leaves
    // room for the ink. A 100 × 60 image gives 30 - 6 = 24. The shorter side must be over 12 for
    // that to stay positive.
    drawMotif(c, m, {w / 2.0f, h / 2.0f}, halfSize > 0 ? halfSize : std::min(w, h) / 2.0f - 6, a,
              b);
    return c;
}

}  // namespace assetgen
