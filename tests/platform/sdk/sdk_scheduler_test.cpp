// The scheduler behind every SDK stand-in: frame-clock timing, worker thread, order, main-thread
// executor.

#include "platform/sdk/sdk_scheduler.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/log.h"

namespace engine {
namespace {

// Filled by tasks on the worker and read by the test after Tick.
struct Trace {
  std::vector<std::string> events;
  std::vector<bool> on_worker;
};

// The later task is scheduled first, so the result shows order by due time. The vectors are read
// right after Tick without a lock, which relies on Tick returning only when the due tasks have
// finished.
TEST(SdkSchedulerTest, RunsTasksOnTheWorkerOnceTheReportedTimeReachesTheirDueTime) {
  SdkScheduler s;
  Trace t;
  s.Schedule(1.0, [&] {
    t.events.push_back("late");
    t.on_worker.push_back(s.OnWorkerThread());
  });
  s.Schedule(0.5, [&] {
    t.events.push_back("early");
    t.on_worker.push_back(s.OnWorkerThread());
  });
  s.Tick(0.49);
  EXPECT_TRUE(t.events.empty());
  // The due time is inclusive: 0.5 runs at exactly 0.5.
  s.Tick(0.5);
  EXPECT_EQ(t.events, (std::vector<std::string>{"early"}));
  s.Tick(2.0);
  EXPECT_EQ(t.events, (std::vector<std::string>{"early", "late"}));
  EXPECT_EQ(t.on_worker, (std::vector<bool>{true, true}));
  EXPECT_FALSE(s.OnWorkerThread());
}

// b and c tie at 0.3 and keep their posting order. The main-thread callback posted before the tick
// still waits for the whole worker batch, then runs ahead of the one a posted.
TEST(SdkSchedulerTest, TasksDueInOneTickRunByDueTimeThenPostingOrderThenTheMainThreadDrains) {
  SdkScheduler s;
  std::vector<std::string> order;
  s.Schedule(0.3, [&] { order.push_back("b@0.3"); });
  s.Schedule(0.1, [&] {
    order.push_back("a@0.1");
    // The worker hands a result to the main thread: it runs in this tick, after the worker.
    s.RunOnMainThread([&] { order.push_back("main(a)"); });
  });
  s.Schedule(0.3, [&] { order.push_back("c@0.3"); });
  s.RunOnMainThread([&] { order.push_back("main(posted first)"); });
  s.Tick(1.0);
  EXPECT_EQ(order,
            (std::vector<std::string>{"a@0.1", "b@0.3", "c@0.3", "main(posted first)", "main(a)"}));
}

TEST(SdkSchedulerTest, WorkScheduledDuringATickWaitsForTheNextTick) {
  SdkScheduler s;
  int runs = 0;
  // A named std::function, so the task can capture itself by reference and reschedule itself.
  std::function<void()> again = [&] {
    ++runs;
    s.After(0, again);  // would spin forever if it ran in the same tick
  };
  s.Schedule(0, again);
  int mains = 0;
  std::function<void()> main_again = [&] {
    ++mains;
    s.RunOnMainThread(main_again);
  };
  s.RunOnMainThread(main_again);
  s.Tick(0);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(mains, 1);
  s.Tick(0.016);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(mains, 2);
}

// The clock stands at 10, so the task is due at 10.5. Counted from zero it would be due at 0.5 and
// would already run at 10.4.
TEST(SdkSchedulerTest, AfterCountsFromTheClockItWasGiven) {
  double clock = 10.0;
  SdkScheduler s([&] { return clock; });
  bool ran = false;
  s.After(0.5, [&] { ran = true; });
  s.Tick(10.4);
  EXPECT_FALSE(ran);
  s.Tick(10.5);
  EXPECT_TRUE(ran);
}

TEST(SdkSchedulerTest, AThrowingTaskIsLoggedAndTheWorkerGoesOn) {
  LogCapture log;
  SdkScheduler s;
  bool after = false;
  // Equal due times run in posting order, so the throwing task comes first and the second proves
  // the worker survived it.
  s.Schedule(0, [] { throw std::runtime_error("adapter exploded"); });
  s.Schedule(0, [&] { after = true; });
  s.Tick(0);
  EXPECT_TRUE(after);
  EXPECT_TRUE(log.Contains("adapter exploded"));
}

// One task is pending when Stop is called and two are handed in afterwards; the tick at 5 would
// run all three if any had been kept.
TEST(SdkSchedulerTest, StopDropsPendingWorkAndIgnoresLaterWork) {
  SdkScheduler s;
  bool ran = false;
  s.Schedule(0, [&] { ran = true; });
  s.Stop();
  s.Schedule(0, [&] { ran = true; });
  s.RunOnMainThread([&] { ran = true; });
  s.Tick(5);
  EXPECT_FALSE(ran);
  EXPECT_EQ(s.PendingCount(), 0u);
}

}  // namespace
}  // namespace engine
