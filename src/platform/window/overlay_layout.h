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
  // The density a window of `width` x `height` pixels draws the overlays at: the device's
  // `dpi` belongs to the reference screen (Screen::kDefaultWidth x kDefaultHeight), and the
  // window shows that screen scaled, so a banner keeps its share of the screen as the game's
  // canvases do (a 50-point banner at 320 dpi would otherwise fill most of a small window).
  static float WindowDpi(float width, float height, float dpi);
};

}  // namespace engine
