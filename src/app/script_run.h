#pragma once
// What the automation commands can see of the run beyond the world: the log lines and analytics
// records since the run began (await-log, expect-event), and where to print (dump). One exists
// while a script runs; commands reach it through `ScriptRun::Current()`.
//
// The commands only ask whether some line or event matched since the start, so each distinct
// line and event name is kept once: a level loaded a thousand times logs the same lines a
// thousand times, and a long run must not grow with them. Distinct texts beyond a cap (a few
// MB) push out the oldest distinct ones.

#include <cstddef>
#include <deque>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/core/log.h"

namespace stuntcar {

class ScriptRun {
 public:
  // Distinct texts kept per kind (log lines, event names), counted in bytes.
  static constexpr std::size_t kMaxHistoryBytes = 4 << 20;

  ScriptRun(std::ostream& out, std::ostream& err);
  ~ScriptRun();
  ScriptRun(const ScriptRun&) = delete;
  ScriptRun& operator=(const ScriptRun&) = delete;

  // The run the commands talk to, or nullptr.
  static ScriptRun* Current();

  std::ostream& out() { return out_; }
  std::ostream& err() { return err_; }

  // Safe from any thread.
  bool LogContains(std::string_view text) const;
  bool HasEventStartingWith(std::string_view name) const;
  // Every line and event counted, repeats included.
  std::size_t LogCount() const;
  std::size_t EventCount() const;
  // The latest line; the latest `n` event names, oldest first.
  std::string LastLogLine() const;
  std::vector<std::string> RecentEvents(std::size_t n) const;
  // What the history holds now (for the soak benchmark and tests).
  std::size_t HistoryBytes() const;

 private:
  class History {
   public:
    void Add(std::string_view text);
    template <class Match>
    bool Any(Match match) const {
      for (const std::string& s : order_)
        if (match(s)) return true;
      return false;
    }
    std::size_t total() const { return total_; }
    std::size_t bytes() const { return bytes_; }

   private:
    std::unordered_set<std::string_view> seen_;  // views into order_
    std::deque<std::string> order_;              // distinct texts, oldest first
    std::size_t bytes_ = 0;
    std::size_t total_ = 0;
  };

  std::ostream& out_;
  std::ostream& err_;
  mutable std::mutex mutex_;
  History log_;
  History events_;
  std::string last_line_;
  std::deque<std::string> recent_events_;
  int sink_ = 0;
  int observer_ = 0;
  ScriptRun* previous_ = nullptr;
};

}  // namespace stuntcar
