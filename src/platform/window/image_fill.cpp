/*
 * Works out which part of the unit square a fill amount leaves visible and returns it as a
 * triangle list. Bars are a single rectangle; the radial methods share Sweep, which fans triangles
 * around a pivot, and differ in pivot, start angle and full span. Angles are radians growing
 * counter-clockwise, so a clockwise fill is a negative sweep.
 */
#include "platform/window/image_fill.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

void Quad(std::vector<glm::vec2>& out, glm::vec2 a, glm::vec2 b) {
  const glm::vec2 p[4] = {{a.x, a.y}, {b.x, a.y}, {b.x, b.y}, {a.x, b.y}};
  for (int i : {0, 1, 2, 0, 2, 3}) out.push_back(p[i]);
}

// Where a ray from `c` (inside or on the square) along angle `a` leaves the unit square.
glm::vec2 Edge(glm::vec2 c, float a) {
  // Takes the nearest of the sides the ray heads for: from (0.5, 0.5) at angle 0, t is 0.5 and the
  // result (1, 0.5). Components near zero are skipped, as they would divide by almost nothing.
  const glm::vec2 d{std::cos(a), std::sin(a)};
  float t = 1e9f;
  if (d.x > 1e-6f) t = std::min(t, (1 - c.x) / d.x);
  if (d.x < -1e-6f) t = std::min(t, -c.x / d.x);
  if (d.y > 1e-6f) t = std::min(t, (1 - c.y) / d.y);
  if (d.y < -1e-6f) t = std::min(t, -c.y / d.y);
  return c + d * t;
}

void Sweep(std::vector<glm::vec2>& out, glm::vec2 c, float start, float sweep) {
  // Points on the boundary at the ends, at every corner crossed and every few degrees between.
  std::vector<float> angles{0.f, sweep};
  const float sign = sweep < 0 ? -1.f : 1.f;
  const glm::vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (const glm::vec2& k : corners) {
    // A pivot sitting on this corner has no direction to it.
    if (glm::vec2(k - c) == glm::vec2(0.f)) continue;
    float rel = std::atan2(k.y - c.y, k.x - c.x) - start;
    // Turns the corner's angle into a distance from `start` in the direction of travel, 0 to 2 pi,
    // so both directions share one test. Without the crossed corners a triangle's outer edge would
    // cut them off.
    rel = std::fmod(rel * sign, 2 * kPi);
    if (rel < 0) rel += 2 * kPi;
    if (rel < std::fabs(sweep)) angles.push_back(rel * sign);
  }
  // Steps are at most pi/32, about 5.6 degrees, so a quarter turn has about 16.
  const int steps = static_cast<int>(std::ceil(std::fabs(sweep) / (kPi / 32)));
  for (int i = 1; i < steps; ++i) angles.push_back(sweep * i / steps);
  // The sign makes a negative sweep run outwards from its start too. Equal angles merely give
  // triangles without area.
  std::sort(angles.begin(), angles.end(), [sign](float a, float b) { return a * sign < b * sign; });
  for (std::size_t i = 1; i < angles.size(); ++i) {
    out.push_back(c);
    out.push_back(Edge(c, start + angles[i - 1]));
    out.push_back(Edge(c, start + angles[i]));
  }
}

}  // namespace

std::vector<glm::vec2> FillTriangles(FillMethod method, int origin, float amount, bool clockwise) {
  std::vector<glm::vec2> out;
  amount = std::clamp(amount, 0.f, 1.f);
  if (amount <= 0) return out;
  const float dir = clockwise ? -1.f : 1.f;
  switch (method) {
    case FillMethod::Horizontal:
      if (origin == 1)
        Quad(out, {1 - amount, 0}, {1, 1});
      else
        Quad(out, {0, 0}, {amount, 1});
      break;
    case FillMethod::Vertical:
      if (origin == 1)
        Quad(out, {0, 1 - amount}, {1, 1});
      else
        Quad(out, {0, 0}, {1, amount});
      break;
    case FillMethod::Radial90: {
      const glm::vec2 corner[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
      const float inward[4] = {45, -45, -135, 135};
      const int o = std::clamp(origin, 0, 3);
      // The direction from the corner to the square's centre. Starting half a span before it keeps
      // the sweep inside: origin 0 counter-clockwise runs from 0 to 90 degrees, clockwise from 90
      // to 0.
      const float in = inward[o] * kPi / 180;
      Sweep(out, corner[o], in - dir * kPi / 4, dir * amount * kPi / 2);
      break;
    }
    case FillMethod::Radial180: {
      const glm::vec2 mid[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
      const float inward[4] = {90, 0, -90, 180};
      const int o = std::clamp(origin, 0, 3);
      // Same scheme with a half turn: origin 0 clockwise starts at 180 degrees, the left, and ends
      // at 0.
      const float in = inward[o] * kPi / 180;
      Sweep(out, mid[o], in - dir * kPi / 2, dir * amount * kPi);
      break;
    }
    case FillMethod::Radial360: {
      // Direction from the centre to the origin edge, where the sweep begins.
      const float from[4] = {-90, 0, 90, 180};
      Sweep(out, {0.5f, 0.5f}, from[std::clamp(origin, 0, 3)] * kPi / 180, dir * amount * 2 * kPi);
      break;
    }
  }
  return out;
}

}  // namespace engine
