#pragma once
// Two-component vector: screen and UI positions (X right, Y up), texture coordinates. Plain data.

#include <glm/vec2.hpp>

namespace Engine {

struct Vector3;

struct Vector2 {
  float x = 0;
  float y = 0;

  constexpr Vector2() = default;
  constexpr Vector2(float xValue, float yValue) : x(xValue), y(yValue) {}
  explicit constexpr Vector2(const glm::vec2& v) : x(v.x), y(v.y) {}
  // Drops z.
  explicit Vector2(const Vector3& v);
  constexpr glm::vec2 Glm() const { return {x, y}; }

  static constexpr Vector2 Zero() { return {0, 0}; }
  static constexpr Vector2 One() { return {1, 1}; }
  static constexpr Vector2 Up() { return {0, 1}; }
  static constexpr Vector2 Down() { return {0, -1}; }
  static constexpr Vector2 Right() { return {1, 0}; }
  static constexpr Vector2 Left() { return {-1, 0}; }

  float Magnitude() const;
  constexpr float SqrMagnitude() const { return x * x + y * y; }
  // Unit vector of the same direction; zero for a vector too short to normalise.
  Vector2 Normalized() const;

  static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
  static float Distance(const Vector2& a, const Vector2& b);
  // t clamped to 0..1.
  static Vector2 Lerp(const Vector2& a, const Vector2& b, float t);
  static constexpr Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  static constexpr Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
  static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta);
  // Unsigned angle in degrees, 0..180.
  static float Angle(const Vector2& from, const Vector2& to);

  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2& operator+=(const Vector2& o) { return *this = {x + o.x, y + o.y}; }
  constexpr Vector2& operator-=(const Vector2& o) { return *this = {x - o.x, y - o.y}; }
  constexpr Vector2& operator*=(float s) { return *this = {x * s, y * s}; }
  constexpr Vector2& operator/=(float s) { return *this = {x / s, y / s}; }
  friend constexpr Vector2 operator+(Vector2 a, const Vector2& b) { return a += b; }
  friend constexpr Vector2 operator-(Vector2 a, const Vector2& b) { return a -= b; }
  friend constexpr Vector2 operator*(Vector2 a, float s) { return a *= s; }
  friend constexpr Vector2 operator*(float s, Vector2 a) { return a *= s; }
  friend constexpr Vector2 operator/(Vector2 a, float s) { return a /= s; }
  // Approximate equality (squared distance below 1e-10), as for Vector3.
  friend bool operator==(const Vector2& a, const Vector2& b);
};

}  // namespace Engine
