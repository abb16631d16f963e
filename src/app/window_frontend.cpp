#include "app/window_frontend.h"

namespace stuntcar {
namespace {

WindowBackend*& Backend() {
  static WindowBackend* backend = nullptr;
  return backend;
}

}  // namespace

bool RegisterWindowBackend(WindowBackend backend) {
  if (Backend()) return false;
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
  if (!frontend && why && why->empty()) *why = "the window could not be opened";
  return frontend;
}

}  // namespace stuntcar
