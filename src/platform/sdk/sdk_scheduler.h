#pragma once
// The SDK stand-ins' worker thread and their main-thread executor.
//
// A phone SDK answers on its own threads at a moment the network decides. The stand-ins answer on a
// worker thread too, but at a moment the game's frame clock decides, so a script replays exactly:
//
//   - Schedule(due, task): `task` runs on the worker once the main thread reports an unscaled time
//     of at least `due` (Tick). Tasks that fall due in the same tick run in (due, posting) order.
//   - RunOnMainThread(task): the SDKs' main-thread executor. Tasks run on the main thread at the
//     next Tick, in posting order, after that tick's worker tasks.
//   - Tick(now): once per frame, on the main thread. It hands the worker everything due and waits
//     until the worker is done, then drains the main-thread tasks. Worker tasks therefore never run
//     alongside game code: a callback that touches game state without the game's own hand-off is a
//     logic fault the tests can see (it runs on the wrong thread), not a data race, and the order
//     of events never depends on thread timing.
//
// Work scheduled during a tick (by a worker task or a main-thread task) waits for the next tick, so
// a zero delay means "next frame" and a task that reschedules itself cannot spin.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class SdkScheduler {
 public:
  using Task = std::function<void()>;
  using ClockFn = std::function<double()>;

  // `clock` gives the current unscaled time for Now() (the world's frame clock); without one,
  // Now() is the time of the last Tick.
  explicit SdkScheduler(ClockFn clock = nullptr);
  ~SdkScheduler();
  SdkScheduler(const SdkScheduler&) = delete;
  SdkScheduler& operator=(const SdkScheduler&) = delete;

  double Now() const;
  void Schedule(double due, Task task);
  // Schedule(Now() + delay); a negative delay counts as 0.
  void After(double delay, Task task);
  void RunOnMainThread(Task task);

  void Tick(double now);
  // Joins the worker; work still pending is dropped, later work is ignored.
  void Stop();

  bool OnWorkerThread() const;
  // Worker tasks not run yet, and main-thread tasks not drained yet.
  std::size_t PendingCount() const;
  std::size_t MainThreadCount() const;

 private:
  struct Item {
    double due;
    std::uint64_t seq;
    Task task;
  };

  void WorkerLoop();
  static void RunGuarded(const Task& task, const char* where);

  ClockFn clock_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::vector<Item> pending_;
  std::vector<Task> batch_;
  bool batch_ready_ = false;
  std::vector<Task> main_tasks_;
  double now_ = 0;
  std::uint64_t next_seq_ = 1;
  bool stopped_ = false;
  std::thread worker_;
  std::thread::id worker_id_;
};

}  // namespace engine
