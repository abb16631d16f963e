#include "platform/os/screen.h"

#include <atomic>

namespace engine {
namespace {

// Read from any thread (the SDK stand-ins size their overlays), written on the main thread.
std::atomic<int> g_width{Screen::kDefaultWidth};
std::atomic<int> g_height{Screen::kDefaultHeight};
std::atomic<float> g_dpi{Screen::kDefaultDpi};

}  // namespace

int Screen::width() {
  return g_width.load();
}
int Screen::height() {
  return g_height.load();
}
float Screen::dpi() {
  return g_dpi.load();
}

void Screen::SetSize(int width, int height) {
  if (width < 1 || height < 1) return;
  g_width = width;
  g_height = height;
}

void Screen::SetDpi(float dpi) {
  if (dpi > 0) g_dpi = dpi;
}

}  // namespace engine
