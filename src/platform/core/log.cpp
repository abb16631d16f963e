/*
 * Prints a message to the console when its level reaches the echo threshold, then hands it to
 * every registered sink. One mutex covers the settings, the sink list and the sink calls, so
 * messages from several threads reach the sinks one after another. LogCapture is such a sink: it
 * registers itself when built, copies lines under its own mutex and answers text queries about
 * them.
 */
#include "platform/core/log.h"

#include <cstdio>
#include <map>

namespace engine {
namespace {

struct LogState {
  // Recursive because a sink that logs enters Write again on the same thread.
  std::recursive_mutex mutex;
  std::map<int, Log::Sink> sinks;
  int next_id = 1;
  bool echo = true;
  LogLevel echo_level = LogLevel::Warning;
};

LogState& State() {
  static LogState* state = new LogState();  // never destroyed: logging works during exit
  return *state;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

void Log::Write(LogLevel level, std::string_view message) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // Relies on the enum order Info, Warning, Error. At the default threshold info lines are not
  // printed, yet they still reach the sinks below.
  if (s.echo && level >= s.echo_level) {
    FILE* out = level == LogLevel::Info ? stdout : stderr;
    // A string_view need not end in a null character, so its length is passed as the precision.
    std::fprintf(out, "%s%.*s\n",
                 level == LogLevel::Error     ? "error: "
                 : level == LogLevel::Warning ? "warning: "
                                              : "",
                 static_cast<int>(message.size()), message.data());
    std::fflush(out);
  }
  for (auto& [id, sink] : s.sinks) sink(level, message);
}

int Log::AddSink(Sink sink) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  int id = s.next_id++;
  s.sinks.emplace(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.sinks.erase(id);
}

void Log::SetEcho(LogLevel min_level, bool enabled) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.echo = enabled;
  s.echo_level = min_level;
}

LogCapture::LogCapture() {
  sink_id_ = Log::AddSink([this](LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    // The text is copied because the view is only lent for the duration of the call.
    lines_.push_back({level, std::string(text)});
  });
}

LogCapture::~LogCapture() {
  // RemoveSink waits for the log's mutex, so once it returns no other thread is still in the
  // lambda that uses this object, and the members can go.
  Log::RemoveSink(sink_id_);
}

std::vector<LogCapture::Line> LogCapture::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

bool LogCapture::Contains(std::string_view text) const {
  return Count(text) > 0;
}

// Counts lines, not occurrences: a line holding the text twice adds 1, and an empty text matches
// every line.
int LogCapture::Count(std::string_view text) const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (const Line& l : lines_)
    if (l.text.find(text) != std::string::npos) ++n;
  return n;
}

std::vector<std::string> LogCapture::Matching(std::string_view text) const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const Line& l : lines_)
    if (l.text.find(text) != std::string::npos) out.push_back(l.text);
  return out;
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace engine
