/*
 * Collects log lines and analytics event names while it is alive and answers queries about them.
 * The constructor hooks a log sink and a journal observer, which feed two histories under one
 * mutex; the queries take the same mutex, so callbacks may come from other threads. Construction
 * also makes the run current, and destruction unhooks both callbacks before the members go.
 */
#include "app/script_run.h"

#include "platform/core/journal.h"

namespace stuntcar {
namespace {
ScriptRun* g_current = nullptr;
constexpr std::size_t kRecentEvents = 5;
}  // namespace

void ScriptRun::History::Add(std::string_view text) {
  ++total_;
  if (seen_.count(text)) return;
  order_.emplace_back(text);
  // The set must view the deque's own string, not the caller's text, which may not outlive the
  // call; a deque keeps its elements in place while others come and go at its ends.
  seen_.insert(order_.back());
  bytes_ += order_.back().size();
  // The newest text stays even when it alone exceeds the cap.
  while (bytes_ > kMaxHistoryBytes && order_.size() > 1) {
    bytes_ -= order_.front().size();
    // Erase before the pop, while the view still points at a live string.
    seen_.erase(order_.front());
    order_.pop_front();
  }
}

ScriptRun::ScriptRun(std::ostream& out, std::ostream& err) : out_(out), err_(err) {
  sink_ = engine::Log::AddSink([this](engine::LogLevel, std::string_view text) {
    std::lock_guard lock(mutex_);
    log_.Add(text);
    last_line_.assign(text);
  });
  observer_ = engine::Journal::AddObserver([this](const nlohmann::ordered_json& record) {
    if (record.value("kind", "") != "analytics") return;
    auto event = record.find("event");
    if (event == record.end() || !event->is_string()) return;
    const std::string& name = event->get_ref<const std::string&>();
    std::lock_guard lock(mutex_);
    events_.Add(name);
    recent_events_.push_back(name);
    if (recent_events_.size() > kRecentEvents) recent_events_.pop_front();
  });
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

bool ScriptRun::LogContains(std::string_view text) const {
  std::lock_guard lock(mutex_);
  return log_.Any([&](const std::string& line) { return line.find(text) != std::string::npos; });
}

bool ScriptRun::HasEventStartingWith(std::string_view name) const {
  std::lock_guard lock(mutex_);
  return events_.Any(
      [&](const std::string& e) { return std::string_view(e).substr(0, name.size()) == name; });
}

std::size_t ScriptRun::LogCount() const {
  std::lock_guard lock(mutex_);
  return log_.total();
}

std::size_t ScriptRun::EventCount() const {
  std::lock_guard lock(mutex_);
  return events_.total();
}

std::string ScriptRun::LastLogLine() const {
  std::lock_guard lock(mutex_);
  return last_line_;
}

std::vector<std::string> ScriptRun::RecentEvents(std::size_t n) const {
  std::lock_guard lock(mutex_);
  // With five names held and n = 2, first is 3 and the last two are returned; a larger n gives all
  // that are held.
  const std::size_t first = recent_events_.size() > n ? recent_events_.size() - n : 0;
  return std::vector<std::string>(recent_events_.begin() + static_cast<std::ptrdiff_t>(first),
                                  recent_events_.end());
}

std::size_t ScriptRun::HistoryBytes() const {
  std::lock_guard lock(mutex_);
  return log_.bytes() + events_.bytes();
}

}  // namespace stuntcar
