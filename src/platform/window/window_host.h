#pragma once
// Everything a run in a window needs, behind one object the app drives frame by frame: the
// window and its GL context, the renderer (handed to the world's render system), sound through
// the SDL audio device and the software mixer, input from SDL events (keys, mouse, touch, typed
// text, the accelerometer or tilt keys), the SDK overlays taking their taps first, application
// pause and focus from window events, and resizes. Frames follow the wall clock (clamped after a
// stall), unless the "window.frameTime" setting fixes each frame's length (scripted runs that
// must repeat); the world's fixed steps keep physics at its own rate either way.
//
// Not thread-safe: the main thread only. One host at a time.

#include <memory>
#include <string>

namespace engine {

class World;

struct WindowHostOptions {
  int width = 1280;
  int height = 720;
  bool hidden = false;
  float fixed_frame_seconds = 0;  // 0: the wall clock
  bool sound = true;
  bool browser = true;       // web pages the game opens go to the desktop's browser
  bool dev_overlay = false;  // frame and render times in the corner, and on stderr at the end
  // Pixels kept clear at each edge, as a phone's notch would (desktop screens have none): lets
  // the safe-area layout be tried on a desktop.
  float safe_left = 0, safe_bottom = 0, safe_right = 0, safe_top = 0;
};

class WindowHost {
 public:
  WindowHost();
  ~WindowHost();
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  // Whether a window can be opened here; else `why`.
  static bool Usable(std::string* why);
  // Options from the settings ("window.width", "window.height", "window.frameTime",
  // "window.sound", "window.browser", "window.safeInset.left|bottom|right|top") and the developer
  // switch.
  static WindowHostOptions OptionsFromSettings();

  // Opens the window and builds the renderer. False with `why`.
  bool Open(const WindowHostOptions& options, std::string* why);
  // Before a frame: attaches to `world` the first time, then applies the window's events.
  // False once the player closed the window.
  bool BeginFrame(World& world);
  float FrameSeconds();
  // After the frame: shows what was drawn.
  void EndFrame(World& world);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
