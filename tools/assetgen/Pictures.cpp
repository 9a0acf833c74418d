// Jobs for the twenty character pictures: the six images of each figure and its captions.
#include <cstdio>

#include "Figure.h"
#include "Jobs.h"
#include "Manifest.h"
#include "Text.h"
#include "Texts.h"

namespace assetgen {

namespace {

std::string pictureName(const char* pattern, int t, int p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, t, p);
    return buf;
}

Canvas framed(const Canvas& picture, Color frame, float width) {
    Canvas c = picture;
    const float w = float(c.width()), h = float(c.height());
    Shape ring;
    ring.polygons.push_back(roundRectPath(0, 0, w, h, 30));
    Polygon inner = roundRectPath(width, width, w - 2 * width, h - 2 * width, 24);
    ring.polygons.push_back(Polygon(inner.rbegin(), inner.rend()));
    c.fill(ring, frame);
    // Round the outer corners off.
    Canvas out(c.width(), c.height());
    out.draw(c, 0, 0);
    out.keepOnly(fillMask(shapeOf(roundRectPath(0, 0, w, h, 30)), c.width(), c.height()));
    return out;
}

// The large view stands in the picture list's card at 0.8 of its size, centred 73 points below
// the card's middle (the scene's layout). So the framed picture fills the top of a taller image
// whose lower part stays clear: the card shows it centred, whole figure to the feet, on both
// profiles.
constexpr int kLargeW = 600, kLargeH = 1060;
constexpr int kLargePictureTop = 12, kLargePictureH = 850;

Canvas largeView(const Canvas& whole) {
    // The whole figure, crown to shoes, with a little scenery around it.
    const Canvas picture = whole.cropped(45, 150, 630, 892).scaled(kLargeW, kLargePictureH);
    Canvas out(kLargeW, kLargeH);
    out.draw(framed(picture, rgb(255, 214, 80), 14), 0, kLargePictureTop);
    return out;
}

// Play mode shows the backdrop 28 points low on the small profile, where the 720 × 1280 image
// would stop a point short of the screen's top. So it carries kBackdropBleed more rows of
// scenery above and below, centred where the other layers are: row y + kBackdropBleed of the
// backdrop lies over row y of the figure.
Canvas playBackdrop(const Canvas& scenery, const FigureImages& fig) {
    Canvas backdrop(kDesignW, kDesignH + 2 * kBackdropBleed);
    backdrop.draw(scenery, 0, 0);
    backdrop.draw(scenery, 0, 2 * kBackdropBleed);
    backdrop.draw(scenery, 0, kBackdropBleed);
    Mask figure = fig.silhouette;
    figure.y0 += toPixels(kBackdropBleed);
    backdrop.erase(figure);
    backdrop.draw(fig.outline, 0, kBackdropBleed);
    return backdrop;
}

void makePicture(JobResult& r, int t, int p) {
    const FigureImages fig = renderFigure(buildFigure(t, p));
    addPng(r, pictureName("%d_%d_color.png", t, p), fig.colour);
    addPng(r, pictureName("%d_%d_outline.png", t, p), fig.outline);

    Canvas surround(kDesignW, kDesignH, {1, 1, 1, 1});
    surround.erase(fig.silhouette);
    addPng(r, pictureName("%d_%d_white_bg.png", t, p), surround);

    const Canvas scenery = drawScenery(t, p);
    addPng(r, pictureName("%d_%d_bg.png", t, p), playBackdrop(scenery, fig));

    Canvas whole = scenery;
    whole.draw(fig.colour, 0, 0);
    // Both names of the large view show the same framed picture.
    const Canvas large = largeView(whole);
    addPng(r, pictureName("%d_%d_full.png", t, p), large);
    addPng(r, pictureName("%d_%d_real_full.png", t, p), large);
    const Canvas thumb = whole.cropped(0, 140, 720, 894).scaled(290, 360);
    addPng(r, pictureName("%d_%d_thumb.png", t, p), framed(thumb, {1, 1, 1, 1}, 6));
}

Canvas captionLine(const std::string& text) {
    Canvas c(680, 40);
    TextStyle style;
    style.size = 27;
    style.fill = {1, 1, 1, 1};
    style.outline = inkColour();
    style.outlineWidth = 3;
    drawText(c, text, {340, 20}, style, 660);
    return c;
}

}  // namespace

void addPictureJobs(std::vector<Job>& jobs) {
    for (int t = 0; t < kThemes; ++t)
        for (int p = 0; p < kPicturesPerTheme; ++p) {
            Job pic{pictureName("%d_%d_color.png", t, p), {}, [t, p](JobResult& r) {
                        makePicture(r, t, p);
                    }};
            for (const char* k :
                 {"%d_%d_color.png", "%d_%d_outline.png", "%d_%d_white_bg.png", "%d_%d_bg.png",
                  "%d_%d_full.png", "%d_%d_real_full.png", "%d_%d_thumb.png"})
                pic.outputs.push_back(pictureName(k, t, p));
            jobs.push_back(std::move(pic));
            for (int line = 0; line < 2; ++line)
                for (bool en : {false, true}) {
                    char name[64];
                    std::snprintf(name, sizeof name,
                                  en ? "text%d_%d_%d_en.png" : "text%d_%d_%d.png", t, p, line);
                    jobs.push_back(imageJob(name, [t, p, line, en] {
                        const Story& s = story(t, p);
                        return captionLine((line == 0 ? s.line0 : s.line1).in(en));
                    }));
                }
        }
}

}  // namespace assetgen
