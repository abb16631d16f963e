/*
 * Keeps one window backend for the whole process and opens windows through it. A static
 * initialiser registers the SDL backend, whose open function builds a WindowFrontend that forwards
 * frame calls to its WindowHost. OpenWindow asks the backend whether a window is usable before it
 * tries to open one.
 */
#include "app/window_frontend.h"

#include "platform/window/window_host.h"

namespace stuntcar {
namespace {

// Frames of the wall clock (or of "window.frameTime"), drawn in the window.
class WindowFrontend : public Frontend {
 public:
  bool Open(std::string* why) { return host_.Open(engine::WindowHost::OptionsFromSettings(), why); }
  std::string_view Name() const override { return "window"; }
  bool Headless() const override { return false; }
  bool BeginFrame(engine::World& world) override { return host_.BeginFrame(world); }
  float FrameSeconds() override { return host_.FrameSeconds(); }
  void EndFrame(engine::World& world) override { host_.EndFrame(world); }

 private:
  engine::WindowHost host_;
};

// A static inside a function is ready whichever source file's initialiser registers first.
WindowBackend*& Backend() {
  static WindowBackend* backend = nullptr;
  return backend;
}

// The value is not needed; initialising it does the registering. It is false if another backend
// got in earlier.
[[maybe_unused]] const bool kSdlRegistered = RegisterWindowBackend(
    {.name = "sdl",
     .usable = [](std::string* why) { return engine::WindowHost::Usable(why); },
     .open = [](std::string* why) -> std::unique_ptr<Frontend> {
       auto frontend = std::make_unique<WindowFrontend>();
       if (!frontend->Open(why)) return nullptr;
       return frontend;
     }});

}  // namespace

bool RegisterWindowBackend(WindowBackend backend) {
  if (Backend()) return false;
  // Kept until the process ends, so there is no destruction order to mind at exit.
  Backend() = new WindowBackend(std::move(backend));
  return true;
}

bool WindowBackendBuiltIn() {
  return Backend() != nullptr;
}

bool WindowUsable(std::string* why) {
  if (!Backend()) {
    if (why) *why = "this build has no window backend";
    return false;
  }
  return Backend()->usable(why);
}

std::unique_ptr<Frontend> OpenWindow(std::string* why) {
  if (!WindowUsable(why)) return nullptr;
  std::unique_ptr<Frontend> frontend = Backend()->open(why);
  // Fills in a general reason only when why is still empty, so a more exact text from the backend
  // is kept.
  if (!frontend && why && why->empty()) *why = "the window could not be opened";
  return frontend;
}

}  // namespace stuntcar
