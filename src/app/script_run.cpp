/*
 * Records log lines and analytics event names for as long as a ScriptRun object lives. The
 * constructor hooks into the log and the journal and makes the object the current run; the
 * destructor undoes both. The callbacks append and the query methods read under the same mutex, so
 * the two may happen on different threads.
 */
#include "app/script_run.h"

#include "platform/core/journal.h"

namespace stuntcar {
namespace {
ScriptRun* g_current = nullptr;
}  // namespace

ScriptRun::ScriptRun(std::ostream& out, std::ostream& err) : out_(out), err_(err) {
  sink_ = engine::Log::AddSink([this](engine::LogLevel, std::string_view text) {
    std::lock_guard lock(mutex_);
    log_.emplace_back(text);
  });
  observer_ = engine::Journal::AddObserver([this](const nlohmann::ordered_json& record) {
    // Records of another kind, or without a string "event", are passed over.
    if (record.value("kind", "") != "analytics") return;
    auto event = record.find("event");
    if (event == record.end() || !event->is_string()) return;
    std::lock_guard lock(mutex_);
    events_.push_back(event->get<std::string>());
  });
  // Runs nest through previous_, so they must be destroyed in reverse order of creation.
  previous_ = g_current;
  g_current = this;
}

ScriptRun::~ScriptRun() {
  engine::Log::RemoveSink(sink_);
  engine::Journal::RemoveObserver(observer_);
  if (g_current == this) g_current = previous_;
}

ScriptRun* ScriptRun::Current() {
  return g_current;
}

// Returns a copy, so the caller can walk it without holding the lock.
std::vector<std::string> ScriptRun::LogLines() const {
  std::lock_guard lock(mutex_);
  return log_;
}

std::vector<std::string> ScriptRun::Events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

bool ScriptRun::LogContains(std::string_view text) const {
  std::lock_guard lock(mutex_);
  for (const std::string& line : log_)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

bool ScriptRun::HasEventStartingWith(std::string_view name) const {
  std::lock_guard lock(mutex_);
  for (const std::string& e : events_)
    if (std::string_view(e).substr(0, name.size()) == name) return true;
  return false;
}

std::size_t ScriptRun::LogCount() const {
  std::lock_guard lock(mutex_);
  return log_.size();
}

}  // namespace stuntcar
