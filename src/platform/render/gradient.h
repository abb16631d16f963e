#pragma once
// Colour over a 0..1 parameter (particle lifetime, trail and line length): colour keys and alpha
// keys, blended or stepped (Fixed: a key's value reaches back to the previous key's time).

#include <vector>

#include "platform/assets/fields.h"
#include "platform/core/color.h"
#include "platform/render/named_enum_codec.h"

namespace engine {

enum class GradientMode { Blend, Fixed };

}  // namespace engine

ENGINE_NAMED_ENUM_CODEC(engine::GradientMode, "Blend", "Fixed")

namespace engine {

struct GradientColorKey {
  Color color;  // alpha ignored: alpha keys give it
  float time = 0;
  RECORD_FIELDS(color, time)
};

struct GradientAlphaKey {
  float alpha = 1;
  float time = 0;
  RECORD_FIELDS(alpha, time)
};

class Gradient {
 public:
  // White and opaque over the whole range.
  Gradient();
  // Two keys: `from` at 0 and `to` at 1, alpha from the colours.
  static Gradient TwoKey(const Color& from, const Color& to);
  // One colour everywhere.
  static Gradient Solid(const Color& color);

  // Keys are sorted by time; an empty list stands for white (colours) or opaque (alpha).
  void SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);
  Color Evaluate(float t) const;
  // The first or last keys take the colour (alpha to the alpha key).
  void SetStartColor(const Color& c);
  void SetEndColor(const Color& c);

  GradientMode mode = GradientMode::Blend;
  std::vector<GradientColorKey> colorKeys;
  std::vector<GradientAlphaKey> alphaKeys;
  RECORD_FIELDS(mode, colorKeys, alphaKeys)

  friend bool operator==(const Gradient& a, const Gradient& b);
};

}  // namespace engine
