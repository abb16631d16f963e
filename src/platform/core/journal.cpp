#include "platform/core/journal.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <mutex>

#include "platform/core/world.h"

namespace engine {
namespace {

struct JournalState {
  std::mutex mutex;
  std::ofstream out;
  std::chrono::steady_clock::time_point start;
};

JournalState& State() {
  static JournalState* s = new JournalState();
  return *s;
}

// Game time rounded to microseconds so the text does not depend on float noise in printing.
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
    if (error) *error = "cannot write the events file '" + file.string() + "'";
    return false;
  }
  s.start = std::chrono::steady_clock::now();
  return true;
}

void Journal::Close() {
  JournalState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.out.is_open()) s.out.close();
}

bool Journal::IsOpen() {
  JournalState& s = State();
  std::lock_guard lock(s.mutex);
  return s.out.is_open();
}

void Journal::Record(std::string_view kind, const nlohmann::ordered_json& fields) {
  JournalState& s = State();
  std::lock_guard lock(s.mutex);
  if (!s.out.is_open()) return;
  nlohmann::ordered_json line;
  line["kind"] = kind;
  World* w = World::Current();
  line["frame"] = w ? w->clock().frameCount() : 0;
  line["time"] = w ? Round6(w->clock().time()) : 0.0;
  line["real"] =
      Round6(std::chrono::duration<double>(std::chrono::steady_clock::now() - s.start).count());
  if (fields.is_object())
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
  s.out << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
  s.out.flush();
}

}  // namespace engine
