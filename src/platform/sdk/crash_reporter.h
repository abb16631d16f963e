#pragma once
// The crash-reporting stand-in: non-fatal errors, uncaught exceptions, custom keys and
// breadcrumb logs. Each report is appended as one JSON line to <data folder>/crashes.jsonl (the
// app sets the path), with the custom keys and the latest breadcrumbs; secret values never reach
// the file. Safe from any thread.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>

#include "platform/sdk/json_lines_file.h"
#include "platform/sdk/secret_scrubber.h"

namespace engine {

class CrashReporter {
 public:
  using KeyValue = std::variant<std::int64_t, double, bool, std::string>;
  static constexpr std::size_t kMaxBreadcrumbs = 64;
  static constexpr std::size_t kMaxKeys = 64;
  static constexpr std::size_t kMaxTextLength = 1024;

  // `clock` stamps reports with the frame clock's unscaled time (none: 0).
  void SetClock(std::function<double()> clock);
  void SetOutputFile(std::filesystem::path path);
  std::filesystem::path outputFile() const;

  void SetCollectionEnabled(bool enabled);
  bool IsCollectionEnabled() const;
  void SetReportUncaughtExceptionsAsFatal(bool fatal);
  bool ReportsUncaughtExceptionsAsFatal() const;

  void SetCustomKey(std::string_view key, KeyValue value);
  void SetUserId(std::string_view id);
  // A breadcrumb; the latest kMaxBreadcrumbs go with each report.
  void Log(std::string_view message);

  // False when the report was not written (collection off, or no file).
  bool RecordException(std::string_view type, std::string_view message);
  // An exception nothing caught: fatal when SetReportUncaughtExceptionsAsFatal(true).
  bool RecordUncaught(std::string_view type, std::string_view message);

 private:
  bool Write(bool fatal, std::string_view type, std::string_view message);
  std::string Clean(std::string_view text) const;

  mutable std::mutex mutex_;
  std::function<double()> clock_;
  bool enabled_ = true;
  bool uncaught_fatal_ = false;
  std::map<std::string, KeyValue> keys_;
  std::string user_id_;
  std::deque<std::string> breadcrumbs_;
  std::uint64_t next_report_ = 1;
  JsonLinesFile file_;
  SecretScrubber scrubber_;
};

}  // namespace engine
