/*
 * Collects callbacks from any thread under one mutex and runs them as a batch on the thread that
 * calls Drain, which the dispatcher system does once per frame.
 */
#include "platform/sdk/main_thread_queue.h"

#include <exception>
#include <memory>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace engine {

MainThreadQueue& MainThreadQueue::Shared() {
  static MainThreadQueue* queue = new MainThreadQueue();  // workers may post during exit
  return *queue;
}

void MainThreadQueue::Post(Work work) {
  std::lock_guard lock(mutex_);
  items_.push_back(Item{std::move(work), {}, false});
}

void MainThreadQueue::Post(LifeWatch owner, Work work) {
  std::lock_guard lock(mutex_);
  items_.push_back(Item{std::move(work), std::move(owner), true});
}

int MainThreadQueue::Drain() {
  std::vector<Item> batch;
  {
    // Only the swap is locked. A callback that posts more work would otherwise lock mutex_ a
    // second time on the same thread.
    std::lock_guard lock(mutex_);
    batch.swap(items_);
  }
  int ran = 0;
  for (Item& item : batch) {
    // The life check applies only to work posted with an owner. Dropped items are left out of the
    // returned count, while items that throw are included.
    if (item.owned && item.owner.expired()) continue;
    try {
      item.work();
    } catch (const std::exception& e) {
      Log::Errorf("main-thread callback failed: {}", e.what());
    } catch (...) {
      Log::Error("main-thread callback failed with an unknown exception");
    }
    ++ran;
  }
  return ran;
}

std::size_t MainThreadQueue::Pending() const {
  std::lock_guard lock(mutex_);
  return items_.size();
}

void MainThreadQueue::Clear() {
  std::lock_guard lock(mutex_);
  items_.clear();
}

MainThreadDispatcher& MainThreadDispatcher::Install(World& world) {
  if (auto* existing = world.GetSystem<MainThreadDispatcher>()) return *existing;
  return world.AddSystem(std::make_unique<MainThreadDispatcher>());
}

}  // namespace engine
