// Work posted from other threads runs on the main thread, in posting order, at the drain.

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/sdk/main_thread_queue.h"

namespace engine {
namespace {

// The two vectors need no lock: the worker only posts, and the callbacks that fill them run on
// this thread after the join.
TEST(MainThreadQueueTest, PostsFromAWorkerRunAtTheDrainOnTheDrainingThread) {
  MainThreadQueue queue;
  std::vector<int> order;
  std::vector<std::thread::id> threads;
  std::thread worker([&] {
    for (int i = 0; i < 5; ++i)
      queue.Post([&, i] {
        order.push_back(i);
        threads.push_back(std::this_thread::get_id());
      });
  });
  worker.join();
  EXPECT_TRUE(order.empty());  // nothing runs until the main thread drains
  EXPECT_EQ(queue.Drain(), 5);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
  for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

// Four callbacks are posted. The first Drain drops the dead owner's, logs the throwing one and
// runs the third, so ran is 1; the nested one waits for the second Drain, making it 2.
TEST(MainThreadQueueTest, WorkOfADestroyedOwnerIsDroppedAndAFailureSparesTheRest) {
  World world;
  MainThreadQueue queue;
  GameObject& owner = world.CreateObject("Owner");
  int ran = 0;
  queue.Post(owner.Life(), [&] { ++ran; });
  queue.Post([] { throw std::runtime_error("boom"); });
  queue.Post([&] {
    ++ran;
    queue.Post([&] { ++ran; });  // posted while draining: next drain
  });
  Object::Destroy(owner);
  // The frame lets the destruction take effect before the queue is drained.
  world.Frame(1.f / 60);
  LogCapture log;
  queue.Drain();
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(log.Contains("boom"));
  queue.Drain();
  EXPECT_EQ(ran, 2);
}

TEST(MainThreadQueueTest, TheDispatcherDrainsTheSharedQueueEachFrame) {
  // The shared queue outlives single tests, so leftovers from another one would run in this
  // world's first frame.
  MainThreadQueue::Shared().Clear();
  World world;
  MainThreadDispatcher::Install(world);
  MainThreadDispatcher::Install(world);  // once per world
  int ran = 0;
  std::thread([&] { MainThreadQueue::Shared().Post([&] { ++ran; }); }).join();
  world.Frame(1.f / 60);
  EXPECT_EQ(ran, 1);
  world.Frame(1.f / 60);
  // A callback is used up by its drain; the second frame must not run it again.
  EXPECT_EQ(ran, 1);
}

}  // namespace
}  // namespace engine
