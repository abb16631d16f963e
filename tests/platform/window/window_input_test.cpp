// The window's input pieces that need no display: SDL key names folded to the engine's, the
// accelerometer's convention, tilt keys, and where the overlays' buttons sit.

#include <gtest/gtest.h>

#include <SDL.h>

#include <glm/geometric.hpp>

#include "platform/window/overlay_layout.h"
#include "platform/window/sdl_input.h"
#include "platform/window/tilt_emulator.h"

namespace engine {
namespace {

// Feeds plain arguments to the window's input and layout helpers and compares what comes back,
// with no window or world set up. Raw key codes and sensor readings turn into the engine's key
// names and gravity vectors, and window sizes turn into button and banner rectangles whose y runs
// up from the bottom edge. Only the tilt test keeps state between calls, so the order of its steps
// matters.
TEST(WindowInput, NamesKeysTheWayGameCodeAsksForThem) {
  struct Case {
    int key;
    const char* name;
  };
  const Case cases[] = {{SDLK_LEFT, "left"},
                        {SDLK_RIGHT, "right"},
                        {SDLK_UP, "up"},
                        {SDLK_DOWN, "down"},
                        {SDLK_a, "a"},
                        {SDLK_w, "w"},
                        {SDLK_n, "n"},
                        {SDLK_SPACE, "space"},
                        {SDLK_ESCAPE, "escape"},
                        {SDLK_RETURN, "return"},
                        {SDLK_KP_ENTER, "return"},
                        {SDLK_LSHIFT, "shift"},
                        {SDLK_RCTRL, "control"},
                        {SDLK_UNKNOWN, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(KeyNameOf(c.key), c.name);
  }
}

TEST(WindowInput, AccelerometerReadsThePullOfGravity) {
  // At rest SDL reports +g on the axis that points up, while the engine wants the pull itself in
  // units of g: the sign flips and the value is divided by standard gravity, so z reads -1.
  const float flat[3] = {0, 0, SDL_STANDARD_GRAVITY};  // face up on a table
  const glm::vec3 a = AccelerationOf(flat);
  EXPECT_FLOAT_EQ(a.z, -1.f);
  const float tipped_right[3] = {-SDL_STANDARD_GRAVITY / 2, 0, 0};
  EXPECT_GT(AccelerationOf(tipped_right).x, 0.f);
}

TEST(WindowInput, TiltKeysEaseToTheSideAndBack) {
  // The lean moves by rate times seconds, and a vector comes back only when it changed. With these
  // settings x runs 0.25, 0.5 (capped), 0.25, -0.25, 0.
  TiltEmulator tilt;
  tilt.rate = 1;
  tilt.max_tilt = 0.5f;
  EXPECT_FALSE(tilt.Step(false, false, 0.1f)) << "flat and untouched: nothing to send";
  std::optional<glm::vec3> a = tilt.Step(false, true, 0.25f);
  ASSERT_TRUE(a);
  EXPECT_FLOAT_EQ(a->x, 0.25f);
  EXPECT_NEAR(glm::length(*a), 1.f, 1e-5f);
  EXPECT_FLOAT_EQ(tilt.Step(false, true, 1.f)->x, 0.5f) << "held: up to the most";
  EXPECT_FALSE(tilt.Step(false, true, 1.f)) << "no change, nothing sent";
  EXPECT_FLOAT_EQ(tilt.Step(true, true, 0.25f)->x, 0.25f) << "both: back toward flat";
  EXPECT_FLOAT_EQ(tilt.Step(true, false, 0.5f)->x, -0.25f);
  EXPECT_FLOAT_EQ(tilt.Step(false, false, 1.f)->x, 0.f);
  // Already flat, so nothing is returned and the fallback 9, which no tilt can reach, shows
  // through.
  EXPECT_FLOAT_EQ(tilt.Step(false, false, 1.f).value_or(glm::vec3(9)).x, 9.f);
}

TEST(WindowInput, OverlayButtonsStayOnScreen) {
  for (const auto& [w, h] : {std::pair{1920.f, 1080.f}, {320.f, 240.f}, {1080.f, 1920.f}}) {
    SCOPED_TRACE(w);
    const Rect close = OverlayLayout::CloseButton(w, h);
    EXPECT_GT(close.x, w / 2);
    EXPECT_GT(close.y, h / 2);
    EXPECT_LE(close.x + close.width, w);
    EXPECT_LE(close.y + close.height, h);
    const Rect top = OverlayLayout::Banner(w, h, 320, {320, 50}, BannerPosition::Top);
    EXPECT_FLOAT_EQ(top.y + top.height, h);
    EXPECT_LE(top.width, w) << "a banner wider than the screen is cut to it";
    EXPECT_FLOAT_EQ(OverlayLayout::Banner(w, h, 160, {320, 50}, BannerPosition::Bottom).y, 0);
  }
}

// The window shows the reference screen scaled: a banner keeps its share of the height whatever
// the window's size or orientation.
TEST(WindowInput, OverlaysScaleWithTheWindowAsTheCanvasesDo) {
  struct Case {
    float width, height, dpi, banner_height;
  };
  // The reference is 1920x1080, turned for portrait windows, and the tighter side decides:
  // 1920x540 scales by 0.5, so 50 units at 320 dpi give 50 * 2 * 0.5 = 50 pixels.
  for (const Case& c :
       {Case{1920, 1080, 320, 100}, Case{960, 540, 320, 50}, Case{320, 180, 320, 100.f / 6},
        Case{540, 960, 320, 50}, Case{1920, 540, 320, 50}, Case{1920, 1080, 160, 50}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const float dpi = OverlayLayout::WindowDpi(c.width, c.height, c.dpi);
    EXPECT_FLOAT_EQ(
        OverlayLayout::Banner(c.width, c.height, dpi, {320, 50}, BannerPosition::Bottom).height,
        c.banner_height);
  }
}

}  // namespace
}  // namespace engine
