/*
 * Appends JSON values to a file, one per line, opening and closing it on every call. The mutex
 * keeps lines from different threads whole and guards the path with its error flag.
 */
#include "platform/sdk/json_lines_file.h"

#include <fstream>

#include "platform/core/log.h"

namespace engine {

void JsonLinesFile::SetPath(std::filesystem::path path) {
  std::lock_guard lock(mutex_);
  path_ = std::move(path);
  // A new path gets its own chance to report a failure.
  reported_ = false;
}

std::filesystem::path JsonLinesFile::path() const {
  std::lock_guard lock(mutex_);
  return path_;
}

bool JsonLinesFile::Append(const nlohmann::ordered_json& line) {
  std::string text =
      line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
  std::string failure;
  {
    std::lock_guard lock(mutex_);
    if (path_.empty()) return false;
    std::error_code ec;
    // The error code keeps this from throwing; if the folder is missing, the open below fails and
    // is reported.
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
    std::ofstream out(path_, std::ios::out | std::ios::app | std::ios::binary);
    // Flushing first makes the next check cover the write itself, not just the buffering.
    if (out) out << text << std::flush;
    if (out) return true;
    if (reported_) return false;
    reported_ = true;
    failure = path_.string();
  }
  // Logged outside the lock: a log sink may write here too.
  Log::Errorf("cannot append to '{}'", failure);
  return false;
}

}  // namespace engine
