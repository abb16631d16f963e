#pragma once
// Where a window backend plugs in. The SDL2 + OpenGL one (engine::WindowHost, driven by the
// WindowFrontend in window_frontend.cpp) registers itself from a static initialiser (the library
// is linked whole, as for components); a build for another platform registers its own:
//
//   static const bool registered = stuntcar::RegisterWindowBackend({
//       .name = "sdl",
//       .usable = [](std::string* why) { ... a display can be opened ... },
//       .open = [](std::string* why) -> std::unique_ptr<stuntcar::Frontend> { ... }});

#include <functional>
#include <memory>
#include <string>

#include "app/frontend.h"

namespace stuntcar {

struct WindowBackend {
  std::string name;
  // True when a display is there and a window could be opened; else `why` says what is missing.
  std::function<bool(std::string* why)> usable;
  std::function<std::unique_ptr<Frontend>(std::string* why)> open;
};

// False (and the first stays) when one is registered already.
bool RegisterWindowBackend(WindowBackend backend);
bool WindowBackendBuiltIn();
// True when a window can be opened here; else `why` says why not.
bool WindowUsable(std::string* why);
// A window frontend, or nullptr with `why`.
std::unique_ptr<Frontend> OpenWindow(std::string* why);

}  // namespace stuntcar
