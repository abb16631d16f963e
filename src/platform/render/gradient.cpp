/*
 * Evaluates a colour gradient by sampling two separate key lists, one for colour and one for
 * alpha, through the same template. Sampling walks the keys in order and relies on rising times,
 * which SetKeys provides; keys written straight to the fields must already be sorted. The start
 * and end setters change the first and last keys in place.
 */
#include "platform/render/gradient.h"

#include <algorithm>

namespace engine {
namespace {

template <class Key, class Value, class Get>
Value Sample(const std::vector<Key>& keys, float t, GradientMode mode, Value fallback, Get get) {
  if (keys.empty()) return fallback;
  if (t <= keys.front().time) return get(keys.front());
  if (t >= keys.back().time) return get(keys.back());
  for (std::size_t i = 1; i < keys.size(); ++i) {
    const Key& a = keys[i - 1];
    const Key& b = keys[i];
    // Stops at the first key at or after t, so t lies between a and b. With two keys at 0.5, t =
    // 0.5 gives the first one's value and anything later starts from the second: a hard step.
    if (t > b.time) continue;
    if (mode == GradientMode::Fixed) return get(b);
    const float span = b.time - a.time;
    // Keys at 0 and 0.5 with t = 0.2 give f = 0.4.
    const float f = span > 0 ? (t - a.time) / span : 1.f;
    return get(a) + (get(b) - get(a)) * f;
  }
  return get(keys.back());
}

// Supplies the three operators Sample blends with, leaving alpha out because it has its own keys.
struct Rgb {
  float r, g, b;
  Rgb operator+(const Rgb& o) const { return {r + o.r, g + o.g, b + o.b}; }
  Rgb operator-(const Rgb& o) const { return {r - o.r, g - o.g, b - o.b}; }
  Rgb operator*(float f) const { return {r * f, g * f, b * f}; }
};

}  // namespace

Gradient::Gradient() {
  colorKeys = {{Color::White(), 0.f}, {Color::White(), 1.f}};
  alphaKeys = {{1.f, 0.f}, {1.f, 1.f}};
}

Gradient Gradient::TwoKey(const Color& from, const Color& to) {
  Gradient g;
  g.SetKeys({{from, 0.f}, {to, 1.f}}, {{from.a, 0.f}, {to.a, 1.f}});
  return g;
}

Gradient Gradient::Solid(const Color& color) {
  return TwoKey(color, color);
}

void Gradient::SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
  auto by_time = [](const auto& a, const auto& b) { return a.time < b.time; };
  // Stable, so keys sharing a time keep the order given, which decides the direction of a hard
  // step.
  std::stable_sort(colors.begin(), colors.end(), by_time);
  std::stable_sort(alphas.begin(), alphas.end(), by_time);
  colorKeys = std::move(colors);
  alphaKeys = std::move(alphas);
}

Color Gradient::Evaluate(float t) const {
  t = std::clamp(t, 0.f, 1.f);
  const Rgb rgb = Sample(colorKeys, t, mode, Rgb{1, 1, 1}, [](const GradientColorKey& k) {
    return Rgb{k.color.r, k.color.g, k.color.b};
  });
  const float a =
      Sample(alphaKeys, t, mode, 1.f, [](const GradientAlphaKey& k) { return k.alpha; });
  return {rgb.r, rgb.g, rgb.b, a};
}

void Gradient::SetStartColor(const Color& c) {
  // An empty list has no first key to change, so the whole gradient, mode included, goes back to
  // the default.
  if (colorKeys.empty() || alphaKeys.empty()) *this = Gradient();
  colorKeys.front().color = Color(c.r, c.g, c.b, 1.f);
  alphaKeys.front().alpha = c.a;
}

void Gradient::SetEndColor(const Color& c) {
  if (colorKeys.empty() || alphaKeys.empty()) *this = Gradient();
  // With a single key this is also the first key, so the start colour changes too.
  colorKeys.back().color = Color(c.r, c.g, c.b, 1.f);
  alphaKeys.back().alpha = c.a;
}

bool operator==(const Gradient& a, const Gradient& b) {
  // Sizes are compared first, so the loops below can index both lists.
  if (a.mode != b.mode || a.colorKeys.size() != b.colorKeys.size() ||
      a.alphaKeys.size() != b.alphaKeys.size())
    return false;
  for (std::size_t i = 0; i < a.colorKeys.size(); ++i)
    if (!(a.colorKeys[i].color == b.colorKeys[i].color) ||
        a.colorKeys[i].time != b.colorKeys[i].time)
      return false;
  for (std::size_t i = 0; i < a.alphaKeys.size(); ++i)
    if (a.alphaKeys[i].alpha != b.alphaKeys[i].alpha || a.alphaKeys[i].time != b.alphaKeys[i].time)
      return false;
  return true;
}

}  // namespace engine
