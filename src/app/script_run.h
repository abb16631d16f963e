#pragma once
// What the automation commands can see of the run beyond the world: every log line and every
// analytics record since the run began (await-log, expect-event), and where to print (dump).
// One exists while a script runs; commands reach it through `ScriptRun::Current()`.

#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/log.h"

namespace stuntcar {

class ScriptRun {
 public:
  ScriptRun(std::ostream& out, std::ostream& err);
  ~ScriptRun();
  ScriptRun(const ScriptRun&) = delete;
  ScriptRun& operator=(const ScriptRun&) = delete;

  // The run the commands talk to, or nullptr.
  static ScriptRun* Current();

  std::ostream& out() { return out_; }
  std::ostream& err() { return err_; }

  // Log lines and analytics event names since this run began, in order. Safe from any thread.
  std::vector<std::string> LogLines() const;
  std::vector<std::string> Events() const;
  bool LogContains(std::string_view text) const;
  bool HasEventStartingWith(std::string_view name) const;
  std::size_t LogCount() const;

 private:
  std::ostream& out_;
  std::ostream& err_;
  mutable std::mutex mutex_;
  std::vector<std::string> log_;
  std::vector<std::string> events_;
  int sink_ = 0;
  int observer_ = 0;
  ScriptRun* previous_ = nullptr;
};

}  // namespace stuntcar
