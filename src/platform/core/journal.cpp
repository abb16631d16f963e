/*
 * Builds one JSON record per call, writes it as a line to the open file and then hands it to the
 * observers. One process-wide JournalState holds everything behind two locks, one for the file and
 * its failure text, one for the observers. Record takes the observers' lock first and the file's
 * inside it. The first write failure closes the file and stays readable through Failure until a
 * later Open succeeds.
 */
#include "platform/core/journal.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <vector>

#include "platform/core/world.h"

namespace engine {
namespace {

struct JournalState {
  std::mutex mutex;
  std::ofstream out;
  std::filesystem::path file;
  std::string failure;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  // Held while observers run, so RemoveObserver returns only once no call to it is in flight.
  std::recursive_mutex observers_mutex;
  std::map<int, Journal::Observer> observers;
  int next_observer = 1;
};

JournalState& State() {
  // Never deleted, so a thread that still records while the process exits finds working mutexes.
  static JournalState* s = new JournalState();
  return *s;
}

// Rounded to microseconds so the text does not depend on float noise in printing.
double Round6(double v) {
  return std::round(v * 1e6) / 1e6;
}

}  // namespace

bool Journal::Open(const std::filesystem::path& file, std::string* error) {
  JournalState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.out.is_open()) s.out.close();
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  s.out.open(file, std::ios::out | std::ios::trunc);
  if (!s.out) {
    if (error)
      *error = "cannot write the events file '" + file.string() + "': " + std::strerror(errno);
    return false;
  }
  s.file = file;
  s.failure.clear();
  s.start = std::chrono::steady_clock::now();
  return true;
}

namespace {

// With the journal's mutex held: after a failed write the file is given up (closed).
void NoteFailure(JournalState& s) {
  if (s.out && s.out.is_open()) return;
  if (s.failure.empty())
    s.failure = "cannot write the events file '" + s.file.string() +
                "': " + (errno ? std::strerror(errno) : "write failed");
  s.out.close();
  // Resets the error bits, so Close doesn't take the same failure for a new one.
  s.out.clear();
}

}  // namespace

bool Journal::Close() {
  JournalState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.out.is_open()) {
    s.out.flush();
    if (!s.out) NoteFailure(s);
    if (s.out.is_open()) s.out.close();
    if (!s.out) NoteFailure(s);
  }
  return s.failure.empty();
}

std::string Journal::Failure() {
  JournalState& s = State();
  std::lock_guard lock(s.mutex);
  return s.failure;
}

bool Journal::IsOpen() {
  JournalState& s = State();
  std::lock_guard lock(s.mutex);
  return s.out.is_open();
}

void Journal::Record(std::string_view kind, const nlohmann::ordered_json& fields) {
  JournalState& s = State();
  // Held to the end, so the file and the observers see records in the same order. The mutex is
  // recursive, which lets an observer call RemoveObserver from inside its own call.
  std::unique_lock observers_lock(s.observers_mutex);
  const bool observed = !s.observers.empty();
  nlohmann::ordered_json line;
  {
    // This scope ends before the observers run: one that asks IsOpen or Failure would otherwise
    // block on the file's mutex, which isn't recursive.
    std::lock_guard lock(s.mutex);
    if (!s.out.is_open() && !observed) return;
    line["kind"] = kind;
    World* w = World::Current();
    line["frame"] = w ? w->clock().frameCount() : 0;
    line["time"] = w ? Round6(w->clock().time()) : 0.0;
    line["real"] = w ? Round6(w->clock().unscaledTime()) : 0.0;
    line["wall"] =
        Round6(std::chrono::duration<double>(std::chrono::steady_clock::now() - s.start).count());
    if (fields.is_object())
      for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    if (s.out.is_open()) {
      // A leftover errno from an earlier call could otherwise be given as the cause; 0 becomes
      // "write failed".
      errno = 0;
      // The replace handler puts U+FFFD for invalid UTF-8 where the default would throw. Newlines
      // inside strings are escaped, so a record stays on one line.
      s.out << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
      s.out.flush();
      if (!s.out) NoteFailure(s);
    }
  }
  if (!observed) return;
  // A copy: an observer may remove itself.
  std::vector<Observer> observers;
  for (const auto& [id, o] : s.observers) observers.push_back(o);
  for (const Observer& o : observers) o(line);
}

int Journal::AddObserver(Observer observer) {
  JournalState& s = State();
  std::lock_guard lock(s.observers_mutex);
  // Ids count up and aren't reused, so removing a stale one does nothing.
  const int id = s.next_observer++;
  s.observers.emplace(id, std::move(observer));
  return id;
}

void Journal::RemoveObserver(int id) {
  JournalState& s = State();
  std::lock_guard lock(s.observers_mutex);
  s.observers.erase(id);
}

}  // namespace engine
