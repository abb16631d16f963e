#pragma once
// An append-only file of JSON lines in the data folder (ad-revenue events, crash reports). Each
// line is written and flushed at once, so a killed run keeps every line it wrote. Safe from any
// thread.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <mutex>
#include <string>

namespace engine {

class JsonLinesFile {
 public:
  void SetPath(std::filesystem::path path);
  std::filesystem::path path() const;
  // False when no path is set or the file cannot be written (logged once per path).
  bool Append(const nlohmann::ordered_json& line);

 private:
  mutable std::mutex mutex_;
  std::filesystem::path path_;
  bool reported_ = false;
};

}  // namespace engine
