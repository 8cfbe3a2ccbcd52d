/*
 * Value types for 2D points, sizes, boxes, colours and affine transforms. Points go through a
 * Transform with apply, and transforms chain with operator*, so a node's matrix can be carried up
 * through its parents and undone with inverse. transformRect and unite reduce their results to
 * axis-aligned boxes.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

struct Vec2 {
    float x = 0;
    float y = 0;

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2& operator+=(Vec2 o) { return *this = *this + o; }
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::hypot(x, y); }
};

struct Size {
    float width = 0;
    float height = 0;

    constexpr bool operator==(const Size&) const = default;
    constexpr Vec2 centre() const { return {width / 2, height / 2}; }
};

// An axis-aligned box. Edges count as inside, so boxes that touch intersect.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr float minX() const { return origin.x; }
    constexpr float minY() const { return origin.y; }
    constexpr float maxX() const { return origin.x + size.width; }
    constexpr float maxY() const { return origin.y + size.height; }
    constexpr Vec2 centre() const { return {origin.x + size.width / 2, origin.y + size.height / 2}; }
    constexpr bool contains(Vec2 p) const { return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY(); }
    constexpr bool intersects(const Rect& o) const {
        return minX() <= o.maxX() && o.minX() <= maxX() && minY() <= o.maxY() && o.minY() <= maxY();
    }
    constexpr bool operator==(const Rect&) const = default;
};

struct Color {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;

    constexpr bool operator==(const Color&) const = default;
};

inline constexpr Color kWhite{255, 255, 255, 255};
inline constexpr Color kBlack{0, 0, 0, 255};
inline constexpr Color kTransparent{0, 0, 0, 0};

// A 2D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct Transform {
    // The defaults form the identity, so a default Transform leaves points where they are.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The transform that applies `inner` first and then this one.
    constexpr Transform operator*(const Transform& inner) const {
        // Order matters: translation({10, 0}) * scaling(2, 2) takes (1, 1) to (12, 2), while the
        // product the other way round gives (22, 2).
        return {a * inner.a + c * inner.b, b * inner.a + d * inner.b,        a * inner.c + c * inner.d,
                b * inner.c + d * inner.d, a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
    }
    constexpr Transform inverse() const {
        const float det = a * d - b * c;
        // A zero scale on either axis flattens the plane and cannot be undone; the identity comes
        // back instead, so callers get no sign of it.
        if (det == 0) return {};
        const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        // The translation is undone through the inverted linear part: for scale 2 and tx 10, ia is
        // 0.5 and the new tx is -5, so x = 12 goes back to 1.
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    static constexpr Transform translation(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static constexpr Transform scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
};

// A box larger than any screen, for what may draw anywhere.
inline constexpr Rect kEverywhere{{-1e9f, -1e9f}, {2e9f, 2e9f}};

// The smallest box holding both.
constexpr Rect unite(const Rect& a, const Rect& b) {
    // An empty box still counts as a point: uniting a default Rect with one at (10, 10) of size 5
    // by 5 gives (0, 0) to (15, 15).
    const float x0 = a.minX() < b.minX() ? a.minX() : b.minX(), y0 = a.minY() < b.minY() ? a.minY() : b.minY();
    const float x1 = a.maxX() > b.maxX() ? a.maxX() : b.maxX(), y1 = a.maxY() > b.maxY() ? a.maxY() : b.maxY();
    return {{x0, y0}, {x1 - x0, y1 - y0}};
}

// The axis-aligned box around `r` after `t`.
inline Rect transformRect(const Transform& t, const Rect& r) {
    // All four corners are needed because rotation can make any of them the outermost: a unit
    // square turned by 45 degrees needs a box about 1.414 wide.
    const Vec2 p[4] = {t.apply({r.minX(), r.minY()}), t.apply({r.maxX(), r.minY()}), t.apply({r.minX(), r.maxY()}),
                       t.apply({r.maxX(), r.maxY()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vec2& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {{x0, y0}, {x1 - x0, y1 - y0}};
}

}  // namespace engine
