/*
 * A software rasteriser with soft edges. Path builders return polygons in design units; fillMask
 * and strokeMask scale them by the thread's current resolution and turn them into masks, which
 * hold a coverage from 0 to 1 for each pixel of a clipped box. A Canvas then blends colours
 * through those masks into premultiplied float pixels, and rgba8 turns the result into plain
 * bytes. A canvas keeps the resolution it was made with, while masks take the one in force when
 * they are built, so both must be made under the same Resolution: painting neither converts nor
 * checks bounds.
 */
#include "Raster.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kSubRows = 5;  // vertical samples per pixel when filling

// Pixels per design unit for the calling thread. A new thread starts at 1 whatever the others have
// set, so each worker has to create its own Resolution.
thread_local float t_resolution = 1;

Polygon atResolution(const Polygon& p) {
    Polygon out;
    out.reserve(p.size());
    for (Pt q : p) out.push_back(q * t_resolution);
    return out;
}

// One sloping or upright side of a polygon. The ends stay in path order, not sorted by height, and
// dir is 1 when the side runs down the image and -1 when it runs up; the winding count depends on
// it.
struct Edge {
    float x0, y0, x1, y1;
    int dir;
};

// Larger curves get more segments, up to 160: a radius of 10 gives 24, and 180 or more gives the
// limit. The radius is in units, so a finer resolution does not add segments.
int autoSegments(float radius) {
    return std::clamp(int(radius * 0.8f) + 16, 16, 160);
}

// Adds the part of each pixel that lies between xs and xe, times weight. With rowX0 10, a span
// from 12.25 to 14.5 and weight 0.2, pixel 12 gains 0.15, pixel 13 gains 0.2 and pixel 14 gains
// 0.1. A span wholly outside the row collapses in the clamp and adds nothing.
void addSpan(std::vector<float>& row, int rowX0, float xs, float xe, float weight) {
    const float lo = float(rowX0), hi = float(rowX0 + int(row.size()));
    xs = std::clamp(xs, lo, hi);
    xe = std::clamp(xe, lo, hi);
    if (xe <= xs) return;
    int i0 = int(std::floor(xs)), i1 = int(std::floor(xe));
    // A span ending exactly at the row's right edge would index one past the end; stepping back
    // makes the last pixel count as whole.
    if (i1 >= rowX0 + int(row.size())) i1 = rowX0 + int(row.size()) - 1;
    if (i0 == i1) {
        row[i0 - rowX0] += (xe - xs) * weight;
        return;
    }
    row[i0 - rowX0] += (float(i0 + 1) - xs) * weight;
    for (int i = i0 + 1; i < i1; ++i) row[i - rowX0] += weight;
    row[i1 - rowX0] += (xe - float(i1)) * weight;
}

float segmentDistance(Pt p, Pt a, Pt b) {
    const Pt ab = b - a, ap = p - a;
    const float len2 = ab.x * ab.x + ab.y * ab.y;
    float t = len2 > 0 ? (ap.x * ab.x + ap.y * ab.y) / len2 : 0.0f;
    // Holding t between 0 and 1 measures to the nearer end beyond the segment, which is what gives
    // strokes round ends and joints. A segment of no length acts as a single point.
    t = std::clamp(t, 0.0f, 1.0f);
    const Pt d = ap - ab * t;
    return std::sqrt(d.x * d.x + d.y * d.y);
}

// The curve runs from p1 at t = 0 to p2 at t = 1; p0 and p3 just set the slopes there, so
// neighbouring spans join smoothly.
Pt catmull(Pt p0, Pt p1, Pt p2, Pt p3, float t) {
    const float t2 = t * t, t3 = t2 * t;
    auto f = [&](float a, float b, float c, float d) {
        return 0.5f * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 +
                       (-a + 3 * b - 3 * c + d) * t3);
    };
    return {f(p0.x, p1.x, p2.x, p3.x), f(p0.y, p1.y, p2.y, p3.y)};
}

}  // namespace

// --- colours

Color rgb(int r, int g, int b, float a) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a};
}
// Works on colours that are not premultiplied and does not limit t, so a t outside 0 to 1 goes
// beyond the two colours.
Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}
Color lighter(Color c, float k) {
    // The white carries c's own alpha, so the opacity stays as it was.
    return mix(c, {1, 1, 1, c.a}, k);
}
Color darker(Color c, float k) {
    return mix(c, {0, 0, 0, c.a}, k);
}
float smoothstep(float e0, float e1, float x) {
    // e0 and e1 must differ. With e0 above e1 the ramp falls instead: it is 0 at e0 and 1 at e1.
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// --- shapes

Polygon ellipsePath(Pt c, float rx, float ry, float rotationDeg, int segments) {
    if (segments <= 0) segments = autoSegments(std::max(rx, ry));
    const float rot = rotationDeg * kPi / 180.0f, cr = std::cos(rot), sr = std::sin(rot);
    Polygon p;
    p.reserve(segments);
    for (int i = 0; i < segments; ++i) {
        const float a = 2 * kPi * float(i) / float(segments);
        const float x = std::cos(a) * rx, y = std::sin(a) * ry;
        // With y downward the points run clockwise on the screen, and a positive rotation turns
        // clockwise too. The other closed shape builders here run the same way, so a hole needs
        // its path reversed.
        p.push_back({c.x + x * cr - y * sr, c.y + x * sr + y * cr});
    }
    return p;
}

Polygon circlePath(Pt c, float r, int segments) {
    return ellipsePath(c, r, r, 0, segments);
}

Polygon roundRectPath(float x, float y, float w, float h, float r) {
    // A radius over half the shorter side would make the corners cross. A 40 × 100 box with r = 30
    // gets r = 20, and its short sides become half circles.
    r = std::min({r, w / 2, h / 2});
    Polygon p;
    const int n = std::max(4, int(r / 2));
    // Adds a quarter turn with both its ends; the straight sides arise from joining one corner's
    // last point to the next one's first.
    auto corner = [&](float cx, float cy, float a0) {
        for (int i = 0; i <= n; ++i) {
            const float a = a0 + (kPi / 2) * float(i) / float(n);
            p.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
        }
    };
    corner(x + w - r, y + r, -kPi / 2);
    corner(x + w - r, y + h - r, 0);
    corner(x + r, y + h - r, kPi / 2);
    corner(x + r, y + r, kPi);
    return p;
}

Polygon starPath(Pt c, float outer, float inner, int points, float rotationDeg) {
    Polygon p;
    // Outer and inner corners alternate at steps of 180 / points degrees: five points give ten
    // corners, 36 degrees apart. The first outer corner lies at rotationDeg, where 0 is to the
    // right and -90 is up.
    for (int i = 0; i < points * 2; ++i) {
        const float r = (i % 2 == 0) ? outer : inner;
        const float a = (rotationDeg + 180.0f * float(i) / float(points)) * kPi / 180.0f;
        p.push_back({c.x + std::cos(a) * r, c.y + std::sin(a) * r});
    }
    return p;
}

Polygon heartPath(Pt c, float s) {
    Polygon p;
    for (int i = 0; i < 96; ++i) {
        const float t = 2 * kPi * float(i) / 96.0f;
        const float x = 16 * std::pow(std::sin(t), 3.0f);
        const float y =
            13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        // The formula spans 32 across and has y upward, hence the division and the minus. The
        // heart is s wide but not centred in height: its lower tip is 17/32 of s below c.
        p.push_back({c.x + x * s / 32.0f, c.y - y * s / 32.0f});
    }
    return p;
}

void appendCubic(Polygon& out, Pt p0, Pt p1, Pt p2, Pt p3, int segments) {
    // Both ends are included, so segments + 1 points are added, and curves chained end to end
    // repeat the point they share.
    for (int i = 0; i <= segments; ++i) {
        const float t = float(i) / float(segments), u = 1 - t;
        const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        out.push_back(
            {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y});
    }
}

Polygon smoothClosed(const std::vector<Pt>& pts, int perSpan) {
    Polygon p;
    const int n = int(pts.size());
    for (int i = 0; i < n; ++i) {
        const Pt p0 = pts[(i + n - 1) % n], p1 = pts[i], p2 = pts[(i + 1) % n],
                 p3 = pts[(i + 2) % n];
        // k stops short of perSpan because the next span starts with that point. The result has n
        // times perSpan points and no duplicate where it closes.
        for (int k = 0; k < perSpan; ++k) p.push_back(catmull(p0, p1, p2, p3, float(k) / perSpan));
    }
    return p;
}

Polygon smoothOpen(const std::vector<Pt>& pts, int perSpan) {
    Polygon p;
    const int n = int(pts.size());
    if (n < 2) return pts;
    for (int i = 0; i + 1 < n; ++i) {
        // The first and last points stand in for the neighbours they lack, so the curve starts and
        // ends exactly on them.
        const Pt p0 = pts[std::max(i - 1, 0)], p1 = pts[i], p2 = pts[i + 1],
                 p3 = pts[std::min(i + 2, n - 1)];
        for (int k = 0; k < perSpan; ++k) p.push_back(catmull(p0, p1, p2, p3, float(k) / perSpan));
    }
    // Each span leaves out its own end, so the final point has to be added here.
    p.push_back(pts.back());
    return p;
}

Shape shapeOf(Polygon p) {
    Shape s;
    s.polygons.push_back(std::move(p));
    return s;
}

Polygon transformed(const Polygon& p, Pt t, float scale, float rotationDeg, Pt pivot) {
    const float a = rotationDeg * kPi / 180.0f, c = std::cos(a), s = std::sin(a);
    Polygon out;
    out.reserve(p.size());
    for (Pt q : p) {
        // Scaling and turning happen about the pivot, and t is added afterwards unscaled. With
        // pivot (10, 10), scale 2 and 90 degrees, (11, 10) goes to (10, 12) before the shift.
        const Pt d = (q - pivot) * scale;
        out.push_back({pivot.x + d.x * c - d.y * s + t.x, pivot.y + d.x * s + d.y * c + t.y});
    }
    return out;
}

// --- resolution

Resolution::Resolution(float pixelsPerUnit) : previous_(t_resolution) {
    // The constructor keeps the old value and the destructor puts it back, so these objects nest
    // as long as they end in reverse order on the thread that made them.
    t_resolution = pixelsPerUnit;
}
Resolution::~Resolution() {
    t_resolution = previous_;
}
float resolution() {
    return t_resolution;
}
int toPixels(float units) {
    // Halves round away from zero: 5 units at 1.5 are 7.5, so 8 pixels. The Canvas constructor
    // rounds its size in the same way, which keeps mask limits and canvas sizes equal.
    return int(std::lround(units * t_resolution));
}

// --- masks

float Mask::at(int x, int y) const {
    // Outside its box a mask counts as uncovered. unionMask, dilated and keepOnly rely on this to
    // read at positions the box does not hold.
    if (x < x0 || y < y0 || x >= x0 + w || y >= y0 + h) return 0.0f;
    return cov[size_t(y - y0) * size_t(w) + size_t(x - x0)];
}

namespace {

// Scans each pixel row at kSubRows heights, finds where the sides cross, and adds up the stretches
// whose winding is not 0. Coverage is thus exact across a row and stepped in fifths down it. All
// polygons of the shape share one winding count, so a reversed inner path cuts a hole. Here
// everything is already in pixels.
Mask fillPixels(const Shape& shape, int cw, int ch) {
    std::vector<Edge> edges;
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (const Polygon& poly : shape.polygons) {
        const size_t n = poly.size();
        for (size_t i = 0; i < n; ++i) {
            const Pt a = poly[i], b = poly[(i + 1) % n];
            minX = std::min(minX, a.x), maxX = std::max(maxX, a.x);
            minY = std::min(minY, a.y), maxY = std::max(maxY, a.y);
            // A level side adds nothing to the winding and would divide by zero in the crossing
            // formula; its points still count for the bounds.
            if (a.y == b.y) continue;
            edges.push_back({a.x, a.y, b.x, b.y, b.y > a.y ? 1 : -1});
        }
    }
    Mask m;
    if (edges.empty()) return m;
    // The box is clipped to the canvas here, and painting depends on that, as it writes without
    // checking. A shape wholly outside ends with no width or height and gives an empty mask.
    m.x0 = std::clamp(int(std::floor(minX)), 0, cw);
    m.y0 = std::clamp(int(std::floor(minY)), 0, ch);
    m.w = std::clamp(int(std::ceil(maxX)) + 1, 0, cw) - m.x0;
    m.h = std::clamp(int(std::ceil(maxY)) + 1, 0, ch) - m.y0;
    if (m.w <= 0 || m.h <= 0) return Mask{};
    m.cov.assign(size_t(m.w) * size_t(m.h), 0.0f);
    std::vector<std::pair<float, int>> hits;
    std::vector<float> row(size_t(m.w));
    for (int y = 0; y < m.h; ++y) {
        std::fill(row.begin(), row.end(), 0.0f);
        for (int s = 0; s < kSubRows; ++s) {
            const float ys = float(m.y0 + y) + (float(s) + 0.5f) / kSubRows;
            hits.clear();
            for (const Edge& e : edges) {
                const float lo = std::min(e.y0, e.y1), hi = std::max(e.y0, e.y1);
                // The lower limit belongs to a side and the upper one does not, so a sample
                // exactly on a corner between two sides that continue downward is counted once.
                if (ys < lo || ys >= hi) continue;
                hits.push_back({e.x0 + (ys - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), e.dir});
            }
            std::sort(hits.begin(), hits.end());
            int winding = 0;
            for (size_t i = 0; i + 1 < hits.size(); ++i) {
                winding += hits[i].second;
                // Take a ring with crossings at 0, 10, 90 and 100 and directions -1, 1, -1, 1: the
                // winding goes -1, 0, -1, so 0 to 10 and 90 to 100 are added and the hole stays
                // clear.
                if (winding != 0)
                    addSpan(row, m.x0, hits[i].first, hits[i + 1].first, 1.0f / kSubRows);
            }
        }
        // Five additions of a fifth, or spans that round slightly, can pass 1; the limit keeps
        // coverage a valid share.
        for (int x = 0; x < m.w; ++x) m.cov[size_t(y) * m.w + x] = std::min(row[x], 1.0f);
    }
    return m;
}

// Each pixel takes its coverage from the distance between its centre and the nearest segment.
// There is no joint or cap geometry: both come out round.
Mask strokePixels(const Polygon& line, bool closed, float width, int cw, int ch) {
    Mask m;
    if (line.size() < 2) return m;
    const float hw = width / 2;
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (Pt p : line) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    m.x0 = std::clamp(int(std::floor(minX - hw - 1)), 0, cw);
    m.y0 = std::clamp(int(std::floor(minY - hw - 1)), 0, ch);
    m.w = std::clamp(int(std::ceil(maxX + hw + 2)), 0, cw) - m.x0;
    m.h = std::clamp(int(std::ceil(maxY + hw + 2)), 0, ch) - m.y0;
    if (m.w <= 0 || m.h <= 0) return Mask{};
    m.cov.assign(size_t(m.w) * size_t(m.h), 0.0f);
    // A closed line has one more segment, from the last point back to the first.
    const size_t n = line.size(), segs = closed ? n : n - 1;
    for (size_t i = 0; i < segs; ++i) {
        const Pt a = line[i], b = line[(i + 1) % n];
        const int xa = std::max(m.x0, int(std::floor(std::min(a.x, b.x) - hw - 1)));
        const int xb = std::min(m.x0 + m.w, int(std::ceil(std::max(a.x, b.x) + hw + 1)));
        const int ya = std::max(m.y0, int(std::floor(std::min(a.y, b.y) - hw - 1)));
        const int yb = std::min(m.y0 + m.h, int(std::ceil(std::max(a.y, b.y) + hw + 1)));
        for (int y = ya; y < yb; ++y) {
            for (int x = xa; x < xb; ++x) {
                const float d = segmentDistance({x + 0.5f, y + 0.5f}, a, b);
                // Gives a soft edge one pixel wide, centred on the stroke's border. For a width of
                // 4, a distance of 1.5 gives 1, 2 gives 0.5 and 2.5 gives 0.
                const float c = std::clamp(hw - d + 0.5f, 0.0f, 1.0f);
                float& dst = m.cov[size_t(y - m.y0) * m.w + (x - m.x0)];
                // Taking the larger value instead of adding keeps overlapping segments from
                // building up a darker spot at each joint.
                dst = std::max(dst, c);
            }
        }
    }
    return m;
}

}  // namespace

Mask fillMask(const Shape& shape, int cw, int ch) {
    // cw and ch are in units like the shape. At a resolution of 1 units and pixels are the same,
    // so the scaled copy is skipped.
    if (t_resolution == 1) return fillPixels(shape, cw, ch);
    Shape fine;
    for (const Polygon& p : shape.polygons) fine.polygons.push_back(atResolution(p));
    return fillPixels(fine, toPixels(float(cw)), toPixels(float(ch)));
}

Mask strokeMask(const Polygon& line, bool closed, float width, int cw, int ch) {
    if (t_resolution == 1) return strokePixels(line, closed, width, cw, ch);
    // The width is scaled along with the points; otherwise lines would look thinner at a finer
    // resolution.
    return strokePixels(atResolution(line), closed, width * t_resolution, toPixels(float(cw)),
                        toPixels(float(ch)));
}

Mask unionMask(const Mask& a, const Mask& b) {
    if (a.w == 0) return b;
    if (b.w == 0) return a;
    Mask m;
    m.x0 = std::min(a.x0, b.x0);
    m.y0 = std::min(a.y0, b.y0);
    m.w = std::max(a.x0 + a.w, b.x0 + b.w) - m.x0;
    m.h = std::max(a.y0 + a.h, b.y0 + b.h) - m.y0;
    m.cov.assign(size_t(m.w) * size_t(m.h), 0.0f);
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            const float ca = a.at(m.x0 + x, m.y0 + y), cb = b.at(m.x0 + x, m.y0 + y);
            // Combines the two as independent coverages, which stays within 1: two halves make
            // 0.75.
            m.cov[size_t(y) * m.w + x] = ca + cb - ca * cb;
        }
    return m;
}

Mask dilated(const Mask& src, int radius, int canvasW, int canvasH) {
    // The radius and canvas size arrive in units, but src is already in pixels, so just these are
    // converted. src should come from the same canvas size and resolution.
    const int r = toPixels(float(radius));
    const int cw = toPixels(float(canvasW)), ch = toPixels(float(canvasH));
    Mask m;
    if (src.w == 0) return m;
    m.x0 = std::max(0, src.x0 - r);
    m.y0 = std::max(0, src.y0 - r);
    m.w = std::min(cw, src.x0 + src.w + r) - m.x0;
    m.h = std::min(ch, src.y0 + src.h + r) - m.y0;
    m.cov.assign(size_t(m.w) * size_t(m.h), 0.0f);
    std::vector<std::pair<int, int>> disc;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            if (dx * dx + dy * dy <= r * r + r) disc.push_back({dx, dy});
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            float best = 0;
            // Takes the strongest coverage within the disc, so soft edges stay soft. Nothing can
            // exceed full coverage, which allows the early stop.
            for (auto [dx, dy] : disc) {
                best = std::max(best, src.at(m.x0 + x + dx, m.y0 + y + dy));
                if (best >= 1.0f) break;
            }
            m.cov[size_t(y) * m.w + x] = best;
        }
    return m;
}

// --- canvas

Canvas::Canvas(int w, int h, float res)
    : uw_(w),
      uh_(h),
      res_(res),
      w_(res == 1 ? w : int(std::lround(float(w) * res))),
      h_(res == 1 ? h : int(std::lround(float(h) * res))),
      px_(size_t(w_) * size_t(h_) * 4) {}

// Takes the thread's resolution at this moment and keeps it. Pixels hold colour already multiplied
// by alpha: red at half opacity is stored as 0.5, 0, 0, 0.5.
Canvas::Canvas(int w, int h, Color fill) : Canvas(w, h, t_resolution) {
    for (size_t i = 0; i < px_.size(); i += 4) {
        px_[i] = fill.r * fill.a;
        px_[i + 1] = fill.g * fill.a;
        px_[i + 2] = fill.b * fill.a;
        px_[i + 3] = fill.a;
    }
}

// Lays c over the pixel, with coverage reducing its alpha. c is not premultiplied, the stored
// pixel is. x and y are pixels and are not checked, so callers must stay inside the canvas.
void Canvas::blendPixel(int x, int y, Color c, float coverage) {
    const float a = c.a * coverage;
    if (a <= 0) return;
    float* p = &px_[(size_t(y) * w_ + x) * 4];
    const float k = 1 - a;
    p[0] = c.r * a + p[0] * k;
    p[1] = c.g * a + p[1] * k;
    p[2] = c.b * a + p[2] * k;
    p[3] = a + p[3] * k;
}

void Canvas::paint(const Mask& m, Color c) {
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            const float cov = m.cov[size_t(y) * m.w + x];
            if (cov > 0) blendPixel(m.x0 + x, m.y0 + y, c, cov);
        }
}

void Canvas::paint(const Mask& m, const std::function<Color(float, float)>& shader) {
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            const float cov = m.cov[size_t(y) * m.w + x];
            if (cov > 0)
                blendPixel(m.x0 + x, m.y0 + y,
                           shader((m.x0 + x + 0.5f) / res_, (m.y0 + y + 0.5f) / res_), cov);
        }
}

void Canvas::erase(const Mask& m) {
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            // Colour and alpha shrink together because the pixels are premultiplied. Pixels beyond
            // the mask's box are left as they are.
            const float k = 1 - m.cov[size_t(y) * m.w + x];
            float* p = &px_[(size_t(m.y0 + y) * w_ + (m.x0 + x)) * 4];
            for (int i = 0; i < 4; ++i) p[i] *= k;
        }
}

void Canvas::keepOnly(const Mask& m) {
    // Unlike erase, this visits the whole canvas: whatever lies outside the mask's box must be
    // cleared as well.
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const float k = m.at(x, y);
            float* p = &px_[(size_t(y) * w_ + x) * 4];
            for (int i = 0; i < 4; ++i) p[i] *= k;
        }
}

void Canvas::fillAll(const std::function<Color(float, float)>& shader) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            blendPixel(x, y, shader((x + 0.5f) / res_, (y + 0.5f) / res_), 1.0f);
}

void Canvas::radial(Pt c, float r, Color col, const std::function<float(float)>& profile) {
    // From here on all distances are in pixels. The profile still sees a share of the radius, 0 at
    // the centre and nearing 1 at the rim, and its result is limited to 0 to 1. A radius of 0
    // draws nothing.
    c = c * res_;
    r *= res_;
    const int xa = std::max(0, int(c.x - r - 1)), xb = std::min(w_, int(c.x + r + 2));
    const int ya = std::max(0, int(c.y - r - 1)), yb = std::min(h_, int(c.y + r + 2));
    for (int y = ya; y < yb; ++y)
        for (int x = xa; x < xb; ++x) {
            const float dx = x + 0.5f - c.x, dy = y + 0.5f - c.y;
            const float t = std::sqrt(dx * dx + dy * dy) / r;
            if (t < 1) blendPixel(x, y, col, std::clamp(profile(t), 0.0f, 1.0f));
        }
}

void Canvas::draw(const Canvas& src, float x, float y, float scale, float opacity) {
    // Brings the source to this canvas's resolution as well as the wanted scale: at scale 1, a
    // source with one pixel a unit is enlarged 1.5 times for a canvas at 1.5.
    const float pixelScale = src.res_ == res_ ? scale : scale * res_ / src.res_;
    if (pixelScale != 1.0f) {
        const int nw = std::max(1, int(std::lround(src.w_ * pixelScale)));
        const int nh = std::max(1, int(std::lround(src.h_ * pixelScale)));
        Canvas fine = src.resampled(nw, nh);
        // The copy must carry this canvas's resolution, or the call below would scale it again.
        fine.res_ = res_;
        draw(fine, x, y, 1.0f, opacity);
        return;
    }
    // Positions round to whole pixels. Parts that fall outside, also at negative positions, are
    // skipped below.
    const int ox = int(std::lround(x * res_)), oy = int(std::lround(y * res_));
    for (int sy = 0; sy < src.h_; ++sy) {
        const int dy = oy + sy;
        if (dy < 0 || dy >= h_) continue;
        for (int sx = 0; sx < src.w_; ++sx) {
            const int dx = ox + sx;
            if (dx < 0 || dx >= w_) continue;
            const float* s = &src.px_[(size_t(sy) * src.w_ + sx) * 4];
            float* d = &px_[(size_t(dy) * w_ + dx) * 4];
            const float k = 1 - s[3] * opacity;
            for (int i = 0; i < 4; ++i) d[i] = s[i] * opacity + d[i] * k;
        }
    }
}

Canvas Canvas::fromRgba8(int w, int h, const uint8_t* rgba) {
    // The result has one unit a pixel whatever the thread's resolution is. rgba must hold w × h ×
    // 4 bytes with colour not yet multiplied by alpha.
    Canvas c(w, h, 1.0f);
    for (size_t i = 0; i < c.px_.size(); i += 4) {
        const float a = rgba[i + 3] / 255.0f;
        for (int k = 0; k < 3; ++k) c.px_[i + k] = rgba[i + k] / 255.0f * a;
        c.px_[i + 3] = a;
    }
    return c;
}

Color Canvas::pixel(int x, int y) const {
    const float* p = &px_[(size_t(y) * w_ + x) * 4];
    // A clear pixel has no colour to recover, and dividing by its alpha would fail.
    if (p[3] <= 0) return {0, 0, 0, 0};
    return {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

Canvas Canvas::scaled(int nw, int nh) const {
    if (res_ == 1) return resampled(nw, nh);
    Canvas out = resampled(int(std::lround(float(nw) * res_)), int(std::lround(float(nh) * res_)));
    // resampled labels its result one unit a pixel, so the size in units and the resolution are
    // set here. Without this a later draw would take it for a larger picture.
    out.uw_ = nw, out.uh_ = nh, out.res_ = res_;
    return out;
}

// To a size in pixels; the result counts one unit a pixel until its caller says otherwise.
Canvas Canvas::resampled(int nw, int nh) const {
    // Separable area average in premultiplied space: exact box filter for shrinking.
    auto resampleAxis = [](const std::vector<float>& in, int inW, int inH, int outW,
                           bool horizontal) {
        // inW is the length along the axis being resized and inH the number of lines across it. In
        // the vertical pass they are the old height and the new width.
        const int outH = inH;
        std::vector<float> out(size_t(outW) * outH * 4, 0.0f);
        const float ratio = float(inW) / float(outW);
        for (int o = 0; o < outW; ++o) {
            const float s0 = o * ratio, s1 = (o + 1) * ratio;
            for (int i = int(std::floor(s0)); i < int(std::ceil(s1)) && i < inW; ++i) {
                // The weight is the share of the output pixel that this source pixel fills. From 5
                // to 2 pixels the ratio is 2.5, so the first output takes 0.4, 0.4 and 0.2 of
                // pixels 0, 1 and 2. When enlarging, pixels are mostly repeated, not smoothed.
                const float wgt = (std::min(s1, float(i + 1)) - std::max(s0, float(i))) / ratio;
                if (wgt <= 0) continue;
                for (int r = 0; r < outH; ++r) {
                    const size_t si =
                        horizontal ? (size_t(r) * inW + i) * 4 : (size_t(i) * outH + r) * 4;
                    const size_t di =
                        horizontal ? (size_t(r) * outW + o) * 4 : (size_t(o) * outH + r) * 4;
                    for (int c = 0; c < 4; ++c) out[di + c] += in[si + c] * wgt;
                }
            }
        }
        return out;
    };
    // Horizontal pass over rows, then a vertical pass treating columns as rows.
    std::vector<float> h = resampleAxis(px_, w_, h_, nw, true);
    std::vector<float> v = resampleAxis(h, h_, nw, nh, false);
    Canvas out(nw, nh, 1.0f);
    out.px_ = std::move(v);
    return out;
}

Canvas Canvas::cropped(int ux, int uy, int uw, int uh) const {
    // Keeps the source's resolution, not the thread's, so the pixels can be copied one for one.
    Canvas out(uw, uh, res_);
    const int x = int(std::lround(float(ux) * res_)), y = int(std::lround(float(uy) * res_));
    const int w = out.w_, h = out.h_;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            const int sx = x + c, sy = y + r;
            // The area may reach past the source, also to negative positions; that part stays
            // clear.
            if (sx < 0 || sy < 0 || sx >= w_ || sy >= h_) continue;
            for (int i = 0; i < 4; ++i)
                out.px_[(size_t(r) * w + c) * 4 + i] = px_[(size_t(sy) * w_ + sx) * 4 + i];
        }
    return out;
}

Canvas Canvas::asPixels() const {
    Canvas out = *this;
    // The pixels stay as they are and just the units change: 600 units at 1.5 become 900 units at
    // 1.
    out.uw_ = w_, out.uh_ = h_, out.res_ = 1;
    return out;
}

std::vector<uint8_t> Canvas::rgba8() const {
    std::vector<uint8_t> out(size_t(w_) * h_ * 4);
    // Dividing by a small alpha can land just above 1, so the value is limited before it is
    // rounded to a byte.
    auto q = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    for (size_t i = 0; i < px_.size(); i += 4) {
        const float a = px_[i + 3];
        // Clear pixels become four zeros, which avoids a division by zero.
        if (a <= 0.0f) {
            out[i] = out[i + 1] = out[i + 2] = out[i + 3] = 0;
            continue;
        }
        out[i] = q(px_[i] / a);
        out[i + 1] = q(px_[i + 1] / a);
        out[i + 2] = q(px_[i + 2] / a);
        out[i + 3] = q(a);
    }
    return out;
}

}  // namespace assetgen
