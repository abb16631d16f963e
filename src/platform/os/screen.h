#pragma once
// The device screen: its size in pixels and density. Headless it is a fixed reference
// resolution, 1920 x 1080 at 320 dpi unless the app sets another (from the settings
// "screen.width", "screen.height", "screen.dpi"); the window backend sets the real size and
// updates it on resizes. Cameras map their viewport rectangles onto it.

namespace engine {

class Screen {
 public:
  static int width();
  static int height();
  static float dpi();
  // Values below 1 are ignored.
  static void SetSize(int width, int height);
  static void SetDpi(float dpi);

  static constexpr int kDefaultWidth = 1920;
  static constexpr int kDefaultHeight = 1080;
  static constexpr float kDefaultDpi = 320.f;
};

}  // namespace engine
