// A small anti-aliased vector painter for the asset generator.
//
// Canvas holds premultiplied float RGBA. Shapes are lists of closed polygons (curves are
// flattened when built); filling gives a coverage Mask (nonzero winding, exact across a row,
// five samples down a pixel) and strokes give the union of round-capped capsules, so joins and
// ends are round and overlapping segments never darken twice. Everything is deterministic and
// independent of the thread it runs on.
//
// Drawing counts in design units. A Resolution scope sets how many pixels a unit has on its
// thread (1 unless a scope says otherwise): a canvas made inside a 1.5 scope is 1.5 times as
// many pixels a side and every shape, stroke, text and copy lands at the same place in units,
// drawn sharp at the finer grid. A canvas of w × h units has round(k·w) × round(k·h) pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace assetgen {

struct Pt {
    float x = 0, y = 0;
};
inline Pt operator+(Pt a, Pt b) {
    return {a.x + b.x, a.y + b.y};
}
inline Pt operator-(Pt a, Pt b) {
    return {a.x - b.x, a.y - b.y};
}
inline Pt operator*(Pt a, float k) {
    return {a.x * k, a.y * k};
}

// Straight (not premultiplied) colour, channels 0 … 1.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
};
Color rgb(int r, int g, int b, float a = 1.0f);
Color mix(Color a, Color b, float t);
Color lighter(Color c, float amount);  // towards white
Color darker(Color c, float amount);   // towards black

using Polygon = std::vector<Pt>;
struct Shape {
    std::vector<Polygon> polygons;
};

// --- shape builders (image coordinates: origin top-left, y down)
Polygon circlePath(Pt centre, float radius, int segments = 0);
Polygon ellipsePath(Pt centre, float rx, float ry, float rotationDeg = 0, int segments = 0);
Polygon roundRectPath(float x, float y, float w, float h, float radius);
Polygon starPath(Pt centre, float outer, float inner, int points, float rotationDeg = -90);
Polygon heartPath(Pt centre, float size);
// Cubic Bézier from p0 to p3, appended to out (p0 included).
void appendCubic(Polygon& out, Pt p0, Pt p1, Pt p2, Pt p3, int segments = 24);
// A smooth closed curve through the given points (Catmull-Rom).
Polygon smoothClosed(const std::vector<Pt>& points, int perSpan = 10);
// A smooth open curve through the given points.
Polygon smoothOpen(const std::vector<Pt>& points, int perSpan = 10);
Shape shapeOf(Polygon p);
Polygon transformed(const Polygon& p, Pt translate, float scale, float rotationDeg = 0,
                    Pt pivot = {});

// Pixels a design unit for what the calling thread draws, while the scope lasts; scopes nest.
class Resolution {
  public:
    explicit Resolution(float pixelsPerUnit);
    ~Resolution();
    Resolution(const Resolution&) = delete;
    Resolution& operator=(const Resolution&) = delete;

  private:
    float previous_;
};
// The calling thread's pixels a unit.
[[nodiscard]] float resolution();
// A length of units in the calling thread's pixels, rounded.
[[nodiscard]] int toPixels(float units);

// Coverage 0 … 1 over a rectangle of the canvas, in the canvas's pixels.
struct Mask {
    int x0 = 0, y0 = 0, w = 0, h = 0;
    std::vector<float> cov;
    [[nodiscard]] float at(int x, int y) const;  // canvas coordinates, 0 outside
};

// Shapes, widths and canvas sizes in units; the mask is at the thread's resolution.
Mask fillMask(const Shape& shape, int canvasW, int canvasH);
Mask strokeMask(const Polygon& line, bool closed, float width, int canvasW, int canvasH);
Mask unionMask(const Mask& a, const Mask& b);
// Grows a mask by a radius of units (round structuring element), for outlined text.
Mask dilated(const Mask& m, int radius, int canvasW, int canvasH);

class Canvas {
  public:
    // w × h units at the thread's resolution.
    Canvas(int w, int h, Color fill = {0, 0, 0, 0});
    // In units.
    [[nodiscard]] int width() const { return uw_; }
    [[nodiscard]] int height() const { return uh_; }
    [[nodiscard]] int pixelWidth() const { return w_; }
    [[nodiscard]] int pixelHeight() const { return h_; }
    [[nodiscard]] float resolution() const { return res_; }

    // Source-over with a solid colour or a colour function of the pixel centre (in units).
    void paint(const Mask& m, Color c);
    void paint(const Mask& m, const std::function<Color(float x, float y)>& shader);
    // Removes coverage: every channel multiplied by (1 − coverage).
    void erase(const Mask& m);
    void fill(const Shape& s, Color c) { paint(fillMask(s, uw_, uh_), c); }
    void fill(const Polygon& p, Color c) { fill(shapeOf(p), c); }
    void stroke(const Polygon& line, bool closed, float width, Color c) {
        paint(strokeMask(line, closed, width, uw_, uh_), c);
    }
    void fillAll(const std::function<Color(float x, float y)>& shader);
    // Soft round spot: alpha falls from the centre by profile(t), t = distance / radius.
    void radial(Pt centre, float radius, Color c, const std::function<float(float)>& profile);
    // Draws another canvas over this one, scaled by `scale` with its top-left at (x, y) (units;
    // a canvas of another resolution is resampled to this one's).
    void draw(const Canvas& src, float x, float y, float scale = 1.0f, float opacity = 1.0f);
    // Keeps the canvas only where the mask covers it (every channel times the coverage).
    void keepOnly(const Mask& m);

    // From straight RGBA8, top row first: one pixel a unit, whatever the thread's resolution.
    static Canvas fromRgba8(int w, int h, const uint8_t* rgba);
    [[nodiscard]] Color pixel(int x, int y) const;          // straight colour, in pixels
    [[nodiscard]] Canvas scaled(int newW, int newH) const;  // units; box / bilinear resample
    [[nodiscard]] Canvas cropped(int x, int y, int w, int h) const;  // units
    // The same pixels, counted one unit a pixel: for packing images whose place is given in
    // pixels (a sprite sheet's frames).
    [[nodiscard]] Canvas asPixels() const;
    // Straight RGBA8 of every pixel, top row first, rounded.
    [[nodiscard]] std::vector<uint8_t> rgba8() const;

  private:
    Canvas(int w, int h, float res);  // units, transparent, at that resolution
    [[nodiscard]] Canvas resampled(int pixelW, int pixelH) const;

    int uw_, uh_;            // units
    float res_;              // pixels a unit
    int w_, h_;              // pixels
    std::vector<float> px_;  // premultiplied RGBA
    void blendPixel(int x, int y, Color c, float coverage);
};

// Smooth step used by soft edges.
float smoothstep(float e0, float e1, float x);

}  // namespace assetgen
