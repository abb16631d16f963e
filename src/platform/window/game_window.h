#pragma once
// The desktop (or phone) window with its OpenGL 3.3 core context, through SDL2. One at a time.

#include <string>

struct SDL_Window;

namespace engine {

struct WindowOptions {
  std::string title = "stuntcar";
  int width = 1280;  // the window's size in screen points; the drawable may have more pixels
  int height = 720;
  bool hidden = false;  // probes and tests
  bool vsync = true;
};

class GameWindow {
 public:
  GameWindow() = default;
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  // Whether a window with the context can be opened here; else `why` (no display, no GL 3.3).
  static bool Probe(std::string* why);

  // False with `why` when there is no display or the context cannot be made.
  bool Open(const WindowOptions& options, std::string* why);
  void Close();
  bool IsOpen() const { return window_ != nullptr; }

  // The drawable's size in pixels (what GL draws into).
  int drawableWidth() const;
  int drawableHeight() const;
  // Window points to drawable pixels (high-density screens have more pixels than points).
  float pixelsPerPoint() const;
  void Swap();
  SDL_Window* handle() const { return window_; }
  std::string glVersion() const;

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool sdl_video_ = false;
};

}  // namespace engine
