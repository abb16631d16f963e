/*
 * Collects context for crash reports (custom keys, user id, breadcrumbs) and writes it out with
 * each recorded exception. Text is scrubbed on its way in, before it is stored, so Write can copy
 * the stored context as it is. Both Record methods end in Write, which builds the JSON under the
 * mutex and then logs and appends after releasing it. The output file has a lock of its own.
 */
#include "platform/sdk/crash_reporter.h"

#include "platform/core/log.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

}  // namespace

void CrashReporter::SetClock(std::function<double()> clock) {
  std::lock_guard lock(mutex_);
  clock_ = std::move(clock);
}

void CrashReporter::SetOutputFile(std::filesystem::path path) {
  file_.SetPath(std::move(path));
}

std::filesystem::path CrashReporter::outputFile() const {
  return file_.path();
}

void CrashReporter::SetCollectionEnabled(bool enabled) {
  std::lock_guard lock(mutex_);
  enabled_ = enabled;
}

bool CrashReporter::IsCollectionEnabled() const {
  std::lock_guard lock(mutex_);
  return enabled_;
}

void CrashReporter::SetReportUncaughtExceptionsAsFatal(bool fatal) {
  std::lock_guard lock(mutex_);
  uncaught_fatal_ = fatal;
}

bool CrashReporter::ReportsUncaughtExceptionsAsFatal() const {
  std::lock_guard lock(mutex_);
  return uncaught_fatal_;
}

std::string CrashReporter::Clean(std::string_view text) const {
  // Scrubbing comes before the cut, since a secret sliced at the limit might no longer be
  // recognised. A text of 1500 bytes comes out of the scrubber and is then trimmed to 1024.
  std::string out = scrubber_.Scrub(text);
  if (out.size() > kMaxTextLength) out.resize(kMaxTextLength);
  return out;
}

void CrashReporter::SetCustomKey(std::string_view key, KeyValue value) {
  if (key.empty() || key.size() > 100) {
    engine::Log::Error(
        "Crash reporter: a custom key name must be 1 to 100 characters; the key is dropped");
    return;
  }
  // Text is scrubbed with its key name as context. A number or bool has no text to scrub, so under
  // a secret name the whole value is replaced by the redaction string.
  if (auto* text = std::get_if<std::string>(&value))
    *text = scrubber_.ScrubField(key, *text);
  else if (SecretScrubber::IsSecretName(key))
    value = std::string(SecretScrubber::kRedacted);
  std::lock_guard lock(mutex_);
  // At 64 keys a new name is dropped silently, but an existing key can still be updated.
  if (!keys_.contains(std::string(key)) && keys_.size() >= kMaxKeys) return;
  keys_[std::string(key)] = std::move(value);
}

void CrashReporter::SetUserId(std::string_view id) {
  std::string clean = Clean(id);
  std::lock_guard lock(mutex_);
  user_id_ = std::move(clean);
}

void CrashReporter::Log(std::string_view message) {
  std::string clean = Clean(message);
  std::lock_guard lock(mutex_);
  breadcrumbs_.push_back(std::move(clean));
  while (breadcrumbs_.size() > kMaxBreadcrumbs) breadcrumbs_.pop_front();
}

bool CrashReporter::RecordException(std::string_view type, std::string_view message) {
  return Write(false, type, message);
}

bool CrashReporter::RecordUncaught(std::string_view type, std::string_view message) {
  // The flag is read through its getter, which releases the mutex before Write locks it again.
  return Write(ReportsUncaughtExceptionsAsFatal(), type, message);
}

bool CrashReporter::Write(bool fatal, std::string_view type, std::string_view message) {
  const std::string clean_type = Clean(type);
  const std::string clean_message = Clean(message);
  Json line;
  {
    std::lock_guard lock(mutex_);
    // Returning here leaves next_report_ unchanged, so reports refused while collection is off use
    // up no numbers.
    if (!enabled_) return false;
    Json keys = Json::object();
    // Visiting the variant keeps each value's JSON type, so an integer 3 is written as 3 and not
    // as "3".
    for (const auto& [k, v] : keys_) std::visit([&keys, &k](const auto& x) { keys[k] = x; }, v);
    line = {{"report", next_report_++},
            {"fatal", fatal},
            {"time", clock_ ? clock_() : 0.0},
            {"type", clean_type},
            {"message", clean_message},
            {"user", user_id_},
            {"keys", keys},
            {"logs", Json(breadcrumbs_)}};
  }
  // The mutex is free by now, so a log sink that adds a breadcrumb here does not deadlock.
  engine::Log::Warningf("Crash reporter: {} {}: {}", fatal ? "fatal" : "non-fatal", clean_type,
                        clean_message);
  return file_.Append(line);
}

}  // namespace engine
