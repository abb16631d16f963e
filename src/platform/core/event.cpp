/*
 * Hands out process-wide subscription ids from 1, atomically across threads.
 */
#include "platform/core/event.h"

#include <atomic>

namespace engine::detail {

SubscriptionId NextSubscriptionId() {
  static std::atomic<SubscriptionId> next{1};
  return next++;
}

}  // namespace engine::detail
