// The character pictures: ten dancers and ten fairies, each built from one figure description so
// that its outline, colour, white surround, backdrop, large view and thumbnail line up exactly.
//
// A figure is a list of parts drawn back to front. The colour image fills every part and draws
// its line; the outline image draws the same lines but lets each body part hide the lines behind
// it; the silhouette (union of the body parts) cuts the figure out of the white surround and the
// backdrop. All images are 720 × 1280, the large design area at scale 1.
#pragma once

#include <vector>

#include "Raster.h"

namespace assetgen {

inline constexpr int kDesignW = 720;
inline constexpr int kDesignH = 1280;

enum class PartKind {
    Body,       // filled, outlined, hides the lines behind it, part of the silhouette
    Ink,        // filled with the line colour in both images (eyes)
    Tint,       // filled in the colour image only (cheeks, shading)
    Highlight,  // filled in the colour image, clear in the outline image (eye sparkles)
    Line,       // an open line drawn in both images (mouth, folds)
};

struct Part {
    PartKind kind = PartKind::Body;
    Shape shape;   // Body, Ink, Tint, Highlight
    Polygon line;  // Line
    Color fill;
    float lineWidth = 6;
    bool shaded = true;  // a soft top-to-bottom light on Body fills
};

struct Figure {
    std::vector<Part> parts;
};

Figure buildFigure(int theme, int picture);

struct FigureImages {
    Canvas colour{kDesignW, kDesignH};
    Canvas outline{kDesignW, kDesignH};
    Mask silhouette;  // whole design area
};
FigureImages renderFigure(const Figure& f);

// Rows of scenery the play-mode backdrop "%d_%d_bg.png" has beyond each end of the design area.
inline constexpr int kBackdropBleed = 4;

// The scenery behind a picture (dance stage or fairy land), opaque, 720 × 1280.
Canvas drawScenery(int theme, int picture);

// The line colour of every picture.
Color inkColour();

}  // namespace assetgen
