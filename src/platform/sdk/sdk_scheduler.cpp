/*
 * Keeps one worker thread in lockstep with the thread that calls Tick. Tick moves due items into
 * batch_, raises batch_ready_ and sleeps on done_ until WorkerLoop has run them and lowered the
 * flag; then it runs main_tasks_ itself. mutex_ guards the queues and flags but is free while
 * tasks run, so they can post more work. Tick must not be called from a worker task, which would
 * wait for its own batch to end.
 */
#include "platform/sdk/sdk_scheduler.h"

#include <algorithm>
#include <exception>

#include "platform/core/log.h"

namespace engine {
namespace {

// Unscaled time is a sum of float frame steps: allow for the rounding so a latency of 0.5 s is
// not one frame late.
constexpr double kTimeEpsilon = 1e-6;

}  // namespace

SdkScheduler::SdkScheduler(ClockFn clock) : clock_(std::move(clock)) {
  worker_ = std::thread([this] { WorkerLoop(); });
  std::lock_guard lock(mutex_);
  worker_id_ = worker_.get_id();
}

SdkScheduler::~SdkScheduler() {
  Stop();
}

double SdkScheduler::Now() const {
  if (clock_) return clock_();
  std::lock_guard lock(mutex_);
  return now_;
}

void SdkScheduler::Schedule(double due, Task task) {
  if (!task) return;
  std::lock_guard lock(mutex_);
  if (stopped_) return;
  pending_.push_back({due, next_seq_++, std::move(task)});
}

void SdkScheduler::After(double delay, Task task) {
  Schedule(Now() + std::max(0.0, delay), std::move(task));
}

void SdkScheduler::RunOnMainThread(Task task) {
  if (!task) return;
  std::lock_guard lock(mutex_);
  if (stopped_) return;
  main_tasks_.push_back(std::move(task));
}

void SdkScheduler::Tick(double now) {
  std::vector<Task> mains;
  {
    std::unique_lock lock(mutex_);
    if (stopped_) return;
    now_ = now;
    // With the tolerance, an item due at 0.5 is taken at now = 0.4999995, because 0.4999995 +
    // 0.000001 is past 0.5.
    auto split = std::stable_partition(pending_.begin(), pending_.end(), [now](const Item& i) {
      return i.due <= now + kTimeEpsilon;
    });
    if (split != pending_.begin()) {
      std::vector<Item> due(std::make_move_iterator(pending_.begin()),
                            std::make_move_iterator(split));
      pending_.erase(pending_.begin(), split);
      std::sort(due.begin(), due.end(), [](const Item& a, const Item& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
      });
      batch_.clear();
      for (Item& i : due) batch_.push_back(std::move(i.task));
      batch_ready_ = true;
      wake_.notify_one();
      // The wait releases mutex_, which the worker needs to take the batch. Items its tasks
      // schedule go to pending_, already split for this tick.
      done_.wait(lock, [this] { return !batch_ready_; });
    }
    // Taken after the worker is done, so tasks it queued for the main thread still run in this
    // tick.
    mains.swap(main_tasks_);
  }
  for (const Task& t : mains) RunGuarded(t, "main-thread task");
}

void SdkScheduler::Stop() {
  {
    std::lock_guard lock(mutex_);
    if (stopped_) return;
    stopped_ = true;
    pending_.clear();
    main_tasks_.clear();
    wake_.notify_one();
  }
  // Joined outside the lock, because the worker needs mutex_ to leave its wait.
  if (worker_.joinable()) worker_.join();
}

bool SdkScheduler::OnWorkerThread() const {
  std::lock_guard lock(mutex_);
  return std::this_thread::get_id() == worker_id_;
}

std::size_t SdkScheduler::PendingCount() const {
  std::lock_guard lock(mutex_);
  return pending_.size();
}

std::size_t SdkScheduler::MainThreadCount() const {
  std::lock_guard lock(mutex_);
  return main_tasks_.size();
}

void SdkScheduler::WorkerLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopped_ || batch_ready_; });
    // A batch already handed over is run even after a stop, since Tick is waiting for its flag to
    // drop.
    if (!batch_ready_) return;  // stopped with nothing in hand
    std::vector<Task> batch;
    batch.swap(batch_);
    lock.unlock();
    for (const Task& t : batch) RunGuarded(t, "worker task");
    batch.clear();  // captured state dies here, before the main thread goes on
    lock.lock();
    batch_ready_ = false;
    done_.notify_all();
  }
}

// An exception leaving the worker's thread function would terminate the process, so each task is
// caught separately and the rest of its batch still runs.
void SdkScheduler::RunGuarded(const Task& task, const char* where) {
  try {
    task();
  } catch (const std::exception& e) {
    Log::Errorf("SDK {} threw: {}", where, e.what());
  } catch (...) {
    Log::Errorf("SDK {} threw an unknown exception", where);
  }
}

}  // namespace engine
