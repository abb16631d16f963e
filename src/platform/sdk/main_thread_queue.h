#pragma once
// Hands work from other threads to the main thread. An SDK stand-in's worker posts its callback;
// the dispatcher system runs everything posted, in posting order, once per frame in
// BeginUpdate, so game code only ever sees SDK results on the main thread.
//
//   auto life = owner.Life();                        // taken on the main thread
//   MainThreadQueue::Shared().Post(life, [=] { ... });   // from any thread
//
// Work bound to an owner's life is dropped when the owner is destroyed before the drain.

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/core/lifetime.h"
#include "platform/core/system.h"

namespace engine {

class World;

class MainThreadQueue {
 public:
  using Work = std::function<void()>;

  // The queue the dispatcher drains.
  static MainThreadQueue& Shared();

  // Safe from any thread.
  void Post(Work work);
  void Post(LifeWatch owner, Work work);

  // Main thread: runs what was posted before the call, in posting order; work posted while
  // draining runs at the next drain. A throwing item is logged and the rest still run. Returns
  // how many ran.
  int Drain();
  std::size_t Pending() const;
  // Drops everything posted (tests).
  void Clear();

 private:
  struct Item {
    Work work;
    LifeWatch owner;
    bool owned = false;
  };
  mutable std::mutex mutex_;
  std::vector<Item> items_;
};

class MainThreadDispatcher : public System {
 public:
  explicit MainThreadDispatcher(MainThreadQueue& queue = MainThreadQueue::Shared())
      : queue_(queue) {}
  // Early in BeginUpdate, after the SDK systems that hand results over (they order lower).
  int Order() const override { return -100; }
  void BeginUpdate() override { queue_.Drain(); }

  // Adds the dispatcher to the world unless it has one; returns it.
  static MainThreadDispatcher& Install(World& world);

 private:
  MainThreadQueue& queue_;
};

}  // namespace engine
