#pragma once
// RGBA colour in 0..1, the form the art and the data use.

#include <cstdint>

namespace engine {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}

  // From a 0xRRGGBB or 0xRRGGBBAA literal (alpha 255 when `has_alpha` is false).
  static constexpr Color FromHex(std::uint32_t hex, bool has_alpha = false) {
    if (!has_alpha) hex = (hex << 8) | 0xFFu;
    return Color(((hex >> 24) & 0xFF) / 255.f, ((hex >> 16) & 0xFF) / 255.f,
                 ((hex >> 8) & 0xFF) / 255.f, (hex & 0xFF) / 255.f);
  }

  // The straight blend from `a` (t = 0) to `b` (t = 1), channel by channel.
  static constexpr Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
  }

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }

  friend constexpr bool operator==(const Color&, const Color&) = default;
};

}  // namespace engine
