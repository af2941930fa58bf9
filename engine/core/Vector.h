#pragma once

namespace vn {

// Plain component vectors. Used with float, int, short and bool.
template <typename T>
struct Vector2 {
    T x{};
    T y{};

    constexpr Vector2() = default;
    constexpr Vector2(T x, T y) : x(x), y(y) {}
    template <typename U>
    constexpr explicit Vector2(const Vector2<U>& other)
        : x(static_cast<T>(other.x)), y(static_cast<T>(other.y)) {}

    constexpr bool operator==(const Vector2&) const = default;
    constexpr Vector2 operator+(const Vector2& o) const { return {T(x + o.x), T(y + o.y)}; }
    constexpr Vector2 operator-(const Vector2& o) const { return {T(x - o.x), T(y - o.y)}; }
    constexpr Vector2 operator*(const Vector2& o) const { return {T(x * o.x), T(y * o.y)}; }
    constexpr Vector2 operator*(T s) const { return {T(x * s), T(y * s)}; }
    constexpr Vector2 operator/(T s) const { return {T(x / s), T(y / s)}; }
    constexpr Vector2& operator+=(const Vector2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vector2& operator-=(const Vector2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
};

template <typename T>
struct Vector3 {
    T x{};
    T y{};
    T z{};

    constexpr Vector3() = default;
    constexpr Vector3(T x, T y, T z) : x(x), y(y), z(z) {}

    constexpr bool operator==(const Vector3&) const = default;
    constexpr Vector3 operator+(const Vector3& o) const {
        return {T(x + o.x), T(y + o.y), T(z + o.z)};
    }
    constexpr Vector3 operator-(const Vector3& o) const {
        return {T(x - o.x), T(y - o.y), T(z - o.z)};
    }
    constexpr Vector3 operator*(T s) const { return {T(x * s), T(y * s), T(z * s)}; }
};

template <typename T>
struct Vector4 {
    T x{};
    T y{};
    T z{};
    T w{};

    constexpr Vector4() = default;
    constexpr Vector4(T x, T y, T z, T w) : x(x), y(y), z(z), w(w) {}

    constexpr bool operator==(const Vector4&) const = default;
};

// Selects a component in node operations.
enum class Axis { X = 0, Y = 1, Z = 2 };

} // namespace vn
