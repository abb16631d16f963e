#pragma once
// Where the SDK stand-ins' overlays sit on a screen of `width` x `height` pixels: a full-screen
// ad's close button (upper right), a consent form's panel, and a banner's strip (its size in
// density-independent points, centred on the top or bottom edge). Shared by drawing and by the
// pointer routing that lets the buttons take taps before the game's UI.

#include "platform/sdk/ad_types.h"
#include "platform/ui/rect.h"

namespace engine {

struct OverlayLayout {
  static Rect CloseButton(float width, float height);
  static Rect ConsentPanel(float width, float height);
  // `dpi` scales points to pixels (160 dpi is one pixel a point).
  static Rect Banner(float width, float height, float dpi, const BannerSize& size,
                     BannerPosition position);
};

}  // namespace engine
