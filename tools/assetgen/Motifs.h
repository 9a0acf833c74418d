// Motifs: the small pictures shared by stickers, each picture's own accessory, the parts of its
// play-mode animation and the sprite sheets (stars, hearts, notes, birds, …), drawn with the
// pack's ink outline.
#pragma once

#include "Raster.h"

namespace assetgen {

enum class Motif {
    Crown,
    Bow,
    Star,
    Heart,
    Flower,
    Butterfly,
    Note,
    Balloon,
    IceCream,
    Lollipop,
    Cupcake,
    Rainbow,
    Moon,
    Sun,
    Cherry,
    ShootingStar,
    Firework,
    Bird,
    Bee,
    Leaf,
    Gem
};

// Fills a shape and draws the ink outline round it.
void outlined(Canvas& c, const Polygon& p, Color fill, float w = 4);
// Draws a motif centred at o within a box of half-size s, in the colours a and b.
void drawMotif(Canvas& c, Motif m, Pt o, float s, Color a, Color b);
// A w × h image holding one centred motif (half-size: the image's, less a margin, when 0).
Canvas motifImage(int w, int h, Motif m, Color a, Color b, float halfSize = 0);

}  // namespace assetgen
