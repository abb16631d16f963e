#pragma once
// One guard for calling a component's hook: game code that throws is logged ("exception in
// Type.Hook: what") and skipped, as the engine does, and the frame goes on. Used by the world's
// lifecycle, the physics callbacks, the visibility callbacks and the timeline's signals.

#include <exception>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/log.h"

namespace engine {

// Runs `f`; false when it threw (logged). Always inlined: the world's phase walks call it for
// every component, and as a call of its own it cost more than the walk.
template <class F>
[[gnu::always_inline]] inline bool GuardedCall(const Component& c, std::string_view hook, F&& f) {
  try {
    f();
    return true;
  } catch (const std::exception& e) {
    Log::Errorf("exception in {}.{}: {}", c.TypeName(), hook, e.what());
  } catch (...) {
    Log::Errorf("unknown exception in {}.{}", c.TypeName(), hook);
  }
  return false;
}

}  // namespace engine
