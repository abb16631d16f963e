#pragma once
// The layout check: looks at a UI subtree as the window draws it at the current screen size and
// reports what a player would see as broken:
//
//   "overlap"    two buttons, two texts, or a button and a text (neither inside the other) share
//                more than a sliver of the screen
//   "covered"    an image, drawn later, lies over a text's letters or over a quarter of a button
//                (full-screen dimmers and backgrounds excepted)
//   "reserved"   a button or a text lies in a reserved rectangle (the ad banner)
//   "offscreen"  a button or a text reaches past the screen's edge
//   "overflow"   a text's letters do not fit its rectangle (too wide or too many lines)
//   "see-through" (CheckOpaque) a panel that must hide what is behind it lets it show
//
// Texts are measured by their letters (laid out with the window's font and wrapping), not by
// their rectangles, so a wide label box with a short word only counts where the word is. What a
// mask clips away (the part of a scroll list out of view) is left out. Rectangles are in screen
// pixels, y up.

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/rect.h"
#include "platform/window/text_layout.h"

namespace engine {

class GameObject;
class World;

struct LayoutIssue {
  std::string kind;   // "overlap", "covered", "reserved", "offscreen", "overflow", "see-through"
  std::string path;   // the object at fault
  std::string other;  // what it meets (another object's path, "banner", "screen"), or empty
  Rect rect;          // where, in screen pixels
  std::string Describe() const;
};

class LayoutCheck {
 public:
  explicit LayoutCheck(const FontMetrics& metrics) : metrics_(metrics) {}

  // Everything active under `root` (itself included), against `reserved` rectangles and the
  // screen of `root`'s world.
  std::vector<LayoutIssue> Check(GameObject& root, const std::vector<Rect>& reserved) const;

  // A panel meant to hide what is behind it: it (or a child image covering it) must draw an image
  // of alpha 0.95 or more over at least its own rectangle.
  static std::optional<LayoutIssue> CheckOpaque(GameObject& panel);

  // The rectangles of the banners on screen now, as the window places them.
  static std::vector<Rect> BannerRects(World& world);

  // The window's regular face (DejaVu Sans), loaded once; average metrics when it is missing.
  static const FontMetrics& DefaultMetrics();

 private:
  const FontMetrics& metrics_;
};

}  // namespace engine
