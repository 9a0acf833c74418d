// Small value types shared by every part of easel: points, sizes, rectangles, the 2×3 affine
// transform, 8-bit colours and OpenGL blend functions.
//
// Depends on nothing but the standard library. Everything here is constexpr and header-only;
// coordinates are design points with the origin at the bottom left and y growing upwards.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace easel {

// --- Vec2

struct Vec2 {
    float x = 0;
    float y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float k) const { return {x * k, y * k}; }
    constexpr Vec2 operator/(float k) const { return {x / k, y / k}; }
    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vec2& operator*=(float k) {
        x *= k;
        y *= k;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;

    [[nodiscard]] constexpr float dot(Vec2 o) const { return x * o.x + y * o.y; }
    [[nodiscard]] constexpr float lengthSquared() const { return x * x + y * y; }
    [[nodiscard]] float length() const { return std::sqrt(lengthSquared()); }
    [[nodiscard]] float distance(Vec2 o) const { return (*this - o).length(); }
};

constexpr Vec2 operator*(float k, Vec2 v) {
    return v * k;
}

// --- Size

struct Size {
    float width = 0;
    float height = 0;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}

    constexpr Size operator*(float k) const { return {width * k, height * k}; }
    constexpr bool operator==(const Size&) const = default;
    [[nodiscard]] constexpr bool isEmpty() const { return width <= 0 || height <= 0; }
};

// --- Rect

struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}

    [[nodiscard]] constexpr float minX() const { return origin.x; }
    [[nodiscard]] constexpr float minY() const { return origin.y; }
    [[nodiscard]] constexpr float maxX() const { return origin.x + size.width; }
    [[nodiscard]] constexpr float maxY() const { return origin.y + size.height; }
    [[nodiscard]] constexpr float width() const { return size.width; }
    [[nodiscard]] constexpr float height() const { return size.height; }
    // Edges count as inside.
    [[nodiscard]] constexpr bool contains(Vec2 p) const {
        return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    constexpr bool operator==(const Rect&) const = default;
};

// --- Affine: [a c tx; b d ty], maps (x, y) to (a·x + c·y + tx, b·x + d·y + ty).

struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr Affine identity() { return {}; }
    static constexpr Affine translation(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static constexpr Affine scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }

    [[nodiscard]] constexpr Vec2 apply(Vec2 p) const {
        return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
    }
    // (this * o) applies o first, then this.
    [[nodiscard]] constexpr Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    [[nodiscard]] constexpr float determinant() const { return a * d - b * c; }
    [[nodiscard]] constexpr Affine inverted() const {
        const float det = determinant();
        if (det == 0) return identity();
        const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    [[nodiscard]] constexpr Affine translated(Vec2 t) const { return *this * translation(t); }
    constexpr void translate(Vec2 t) { *this = translated(t); }
    constexpr bool operator==(const Affine&) const = default;
};

// --- Colours

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3B&) const = default;
    static constexpr Color3B white() { return {255, 255, 255}; }
    static constexpr Color3B black() { return {0, 0, 0}; }
};

struct Color4B {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Color4B&) const = default;
};

// A colour with float channels 0 … 1, as render-texture clears take it.
struct Color4F {
    float r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Color4F&) const = default;
};

// --- Blend functions: the OpenGL factors, applied as src·sf + dst·df on all four channels.

enum class BlendFactor : uint8_t {
    ZERO,
    ONE,
    SRC_COLOR,
    ONE_MINUS_SRC_COLOR,
    SRC_ALPHA,
    ONE_MINUS_SRC_ALPHA,
    DST_ALPHA,
    ONE_MINUS_DST_ALPHA,
    DST_COLOR,
    ONE_MINUS_DST_COLOR,
};

struct BlendFunc {
    BlendFactor src = BlendFactor::ONE;
    BlendFactor dst = BlendFactor::ONE_MINUS_SRC_ALPHA;
    constexpr bool operator==(const BlendFunc&) const = default;

    // Premultiplied alpha over: the default of every sprite.
    static constexpr BlendFunc alphaPremultiplied() {
        return {BlendFactor::ONE, BlendFactor::ONE_MINUS_SRC_ALPHA};
    }
    static constexpr BlendFunc additive() { return {BlendFactor::ONE, BlendFactor::ONE}; }
    // Removes destination coverage in proportion to the source alpha and adds no colour.
    static constexpr BlendFunc eraser() {
        return {BlendFactor::ZERO, BlendFactor::ONE_MINUS_SRC_ALPHA};
    }
    // Multiplies the destination by the source: the highlights of the menus.
    static constexpr BlendFunc multiply() {
        return {BlendFactor::DST_COLOR, BlendFactor::DST_ALPHA};
    }
};

constexpr float degreesToRadians(float deg) {
    return deg * 0.01745329251994329577f;
}

// A half-open box of pixels (of a target or a texture), x0 ≤ x < x1, y0 ≤ y < y1 (rows from the
// bottom).
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    [[nodiscard]] bool isEmpty() const { return x0 >= x1 || y0 >= y1; }
    [[nodiscard]] int64_t area() const { return isEmpty() ? 0 : int64_t(x1 - x0) * (y1 - y0); }
    bool operator==(const PixelBox&) const = default;
    // The smallest box holding both (an empty box adds nothing).
    [[nodiscard]] PixelBox joined(const PixelBox& o) const {
        if (isEmpty()) return o;
        if (o.isEmpty()) return *this;
        return {x0 < o.x0 ? x0 : o.x0, y0 < o.y0 ? y0 : o.y0, x1 > o.x1 ? x1 : o.x1,
                y1 > o.y1 ? y1 : o.y1};
    }
    [[nodiscard]] PixelBox intersected(const PixelBox& o) const {
        return {x0 > o.x0 ? x0 : o.x0, y0 > o.y0 ? y0 : o.y0, x1 < o.x1 ? x1 : o.x1,
                y1 < o.y1 ? y1 : o.y1};
    }
};

}  // namespace easel
