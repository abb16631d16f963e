/*
 * Keeps one process-wide flag, off at start; relaxed order is enough because it guards no other
 * data.
 */
#include "platform/core/dev_mode.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<bool> g_dev_mode{false};
}  // namespace

bool DevMode() {
  return g_dev_mode.load(std::memory_order_relaxed);
}

void SetDevMode(bool on) {
  g_dev_mode.store(on, std::memory_order_relaxed);
}

}  // namespace engine
