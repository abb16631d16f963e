/*
 * Draws one frame of a world into the window: the scene first, then widgets, overlays and the
 * status line inside a single Begin and End of the shared batch, so later calls land on top. Init
 * has to succeed before Render is used; it also tells Screenshots that a window is open, which the
 * destructor takes back. A wanted screenshot is served at the end of Render, from the pixels just
 * drawn.
 */
#include "platform/window/window_renderer.h"

#include <algorithm>
#include <chrono>

#include "platform/core/world.h"
#include "platform/os/screen.h"
#include "platform/window/game_window.h"
#include "platform/window/overlay_layout.h"
#include "platform/window/screenshot.h"

namespace engine {

WindowRenderer::WindowRenderer(GameWindow& window)
    : window_(window), scene_(textures_), ui_(batch_, textures_) {}

WindowRenderer::~WindowRenderer() {
  Screenshots::SetWindowOpen(false);
}

bool WindowRenderer::Init(std::string* error) {
  if (!scene_.Init(error) || !batch_.Init(error) || !ui_.Init(error)) return false;
  Screenshots::SetWindowOpen(true);
  return true;
}

void WindowRenderer::Render(World& world) {
  const int w = window_.drawableWidth(), h = window_.drawableHeight();
  // A window without area draws nothing, and a wanted screenshot is not looked at until a later
  // frame has a size.
  if (w <= 0 || h <= 0) return;
  const auto start = std::chrono::steady_clock::now();
  scene_.Draw(world, w, h);
  batch_.Begin(w, h);
  ui_.Draw(world);
  overlays_.Draw(
      world, ui_, static_cast<float>(w), static_cast<float>(h),
      OverlayLayout::WindowDpi(static_cast<float>(w), static_cast<float>(h), Screen::dpi()));
  if (!status_.empty()) {
    // Text grows with the window but stays at 14 pixels or more: a height of 720 gives 16, while
    // 450 would give 10 and is raised to 14. At 720 the bar is 25.6 tall and starts at y 694.4,
    // the top edge, since y counts up from the bottom.
    const float size = std::max(14.f, h / 45.f);
    ui_.FillRect({0, h - size * 1.6f, static_cast<float>(w), size * 1.6f}, Color(0, 0, 0, 0.6f));
    // No width: one line, never wrapped.
    ui_.DrawText(status_, {size * 0.4f, h - size * 1.6f, 0, size * 1.6f}, size,
                 Color(0.7f, 1.f, 0.7f, 1.f), TextAlignment::MiddleLeft);
  }
  batch_.End();
  // Taken before the screenshot, so reading back and writing the file do not count. GL may carry
  // out the commands later, so this is the time spent issuing them.
  last_ms_ =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

  if (const std::optional<std::filesystem::path> file = Screenshots::Wanted()) {
    int pw = 0, ph = 0;
    const std::vector<unsigned char> pixels = ReadPixels(&pw, &ph);
    std::string error;
    Screenshots::WritePng(*file, pw, ph, pixels, &error);
    Screenshots::Complete(error);
  }
}

std::vector<unsigned char> WindowRenderer::ReadPixels(int* width, int* height) const {
  *width = window_.drawableWidth();
  *height = window_.drawableHeight();
  std::vector<unsigned char> pixels(static_cast<std::size_t>(*width) * *height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // The back buffer's contents are undefined after a swap, so this has to run before the frame is
  // shown.
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, *width, *height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // The window has no use for alpha: a picture of it is opaque.
  for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  return pixels;
}

}  // namespace engine
