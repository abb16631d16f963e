/*
 * Computes the overlays' rectangles in pixels, origin lower left, purely from the arguments, so
 * drawing and press handling agree when given the same values.
 */
#include "platform/window/overlay_layout.h"

#include <algorithm>

#include "platform/os/screen.h"

namespace engine {

Rect OverlayLayout::CloseButton(float width, float height) {
  // On 1280 x 720 the side is 57.6 and the margin 23.04; the floor of 32 pixels takes over when
  // the shorter side is under 400.
  const float side = std::max(32.f, std::min(width, height) * 0.08f);
  const float margin = side * 0.4f;
  return {width - margin - side, height - margin - side, side, side};
}

Rect OverlayLayout::ConsentPanel(float width, float height) {
  // Half the width, raised to 480 but capped at 90%: 600 wide gives 480, 400 wide gives 360.
  const float w = std::min(width * 0.9f, std::max(width * 0.5f, 480.f));
  const float h = std::min(height * 0.8f, std::max(height * 0.4f, 240.f));
  return {(width - w) / 2, (height - h) / 2, w, h};
}

Rect OverlayLayout::Banner(float width, float height, float dpi, const BannerSize& size,
                           BannerPosition position) {
  // The floor of 1 keeps the scale positive for a zero or negative dpi.
  const float scale = std::max(dpi, 1.f) / 160.f;
  const float w = std::min(width, size.width * scale), h = std::min(height, size.height * scale);
  const float y = position == BannerPosition::Top ? height - h : 0.f;
  return {(width - w) / 2, y, w, h};
}

float OverlayLayout::WindowDpi(float width, float height, float dpi) {
  // Compares longer side with longer and shorter with shorter, so turning the window leaves the
  // density unchanged.
  const float scale = std::min(std::max(width, height) / Screen::kDefaultWidth,
                               std::min(width, height) / Screen::kDefaultHeight);
  return dpi * std::max(scale, 0.f);
}

}  // namespace engine
