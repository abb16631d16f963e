#include "platform/window/game_window.h"

#include <SDL.h>

#include "platform/window/gl.h"

namespace engine {
namespace {

void RequestContext() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
}

}  // namespace

GameWindow::~GameWindow() {
  Close();
}

bool GameWindow::Probe(std::string* why) {
  // The display connection stays open after a probe that succeeded: an X server resets when its
  // last client leaves, and a window opened during that reset would find no display.
  static bool kept = false;
  if (!kept && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) kept = true;
  GameWindow probe;
  WindowOptions options;
  options.hidden = true;
  options.width = options.height = 64;
  return probe.Open(options, why);
}

bool GameWindow::Open(const WindowOptions& options, std::string* why) {
  Close();
#if defined(__linux__) && !defined(__ANDROID__)
  // Without a desktop SDL would try the console's display, which is never what a player wants.
  if (!SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY") && !SDL_getenv("SDL_VIDEODRIVER")) {
    if (why) *why = "no display (DISPLAY and WAYLAND_DISPLAY are not set)";
    return false;
  }
#endif
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (why) *why = std::string("no display: ") + SDL_GetError();
    return false;
  }
  sdl_video_ = true;
  // When the desktop cannot be reached SDL falls back to drivers that show nothing; those count
  // only when asked for by name (SDL_VIDEODRIVER).
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!SDL_getenv("SDL_VIDEODRIVER") &&
      (driver == "offscreen" || driver == "dummy" || driver == "evdev")) {
    if (why) *why = "no display can be reached (SDL found only its " + driver + " driver)";
    Close();
    return false;
  }
  RequestContext();
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             options.width, options.height, flags);
  if (!window_) {
    if (why) *why = std::string("the window could not be made: ") + SDL_GetError();
    Close();
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    if (why) *why = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    Close();
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  return true;
}

void GameWindow::Close() {
  if (context_) SDL_GL_DeleteContext(context_);
  context_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (sdl_video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  sdl_video_ = false;
}

int GameWindow::drawableWidth() const {
  int w = 0, h = 0;
  if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}

int GameWindow::drawableHeight() const {
  int w = 0, h = 0;
  if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

float GameWindow::pixelsPerPoint() const {
  if (!window_) return 1.f;
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return w > 0 ? static_cast<float>(drawableWidth()) / w : 1.f;
}

void GameWindow::Swap() {
  if (window_) SDL_GL_SwapWindow(window_);
}

std::string GameWindow::glVersion() const {
  const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return v ? v : "";
}

}  // namespace engine
