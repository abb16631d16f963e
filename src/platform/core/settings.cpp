/*
 * Turns JSON settings text into a flat map from dotted key to value, and converts a value only
 * when a getter asks for it. Files are parsed into a local map first and merged under the mutex
 * afterwards, so a failed load leaves the stored values alone. Environment variables replace
 * values of keys already in the map, so the files have to be loaded before ApplyEnvironment runs.
 * The getters share the mutex and a set of keys already warned about.
 */
#include "platform/core/settings.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/core/json_text.h"
#include "platform/core/log.h"

namespace engine {
namespace {

// Not owned: the object passed to SetCurrent must outlive its use here, or be replaced by null
// first.
Settings* g_current = nullptr;

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Settings files are a few KB; a device or a runaway file is refused at this size instead of
// being read until memory runs out (`--settings /dev/zero`).
constexpr std::size_t kMaxSettingsBytes = 1 << 20;

bool ReadFile(const std::filesystem::path& file, std::string& text, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (error) *error = file.string() + ": cannot be read";
    return false;
  }
  // One byte more than the limit is requested, so a file of exactly the limit passes while a
  // longer one shows itself without being read to its end.
  text.assign(kMaxSettingsBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A file shorter than the buffer ends the read with the eof and fail bits set, which is the
  // normal case; only the bad bit means a real read error.
  if (in.bad()) {
    if (error) *error = file.string() + ": cannot be read";
    return false;
  }
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > kMaxSettingsBytes) {
    if (error)
      *error = file.string() + ": the settings file is longer than " +
               std::to_string(kMaxSettingsBytes) + " bytes (1 MiB)";
    return false;
  }
  return true;
}

// An empty array counts as a list of strings, while null, mixed arrays and nested arrays are
// refused.
bool IsLeaf(const nlohmann::ordered_json& v) {
  if (v.is_string() || v.is_number() || v.is_boolean()) return true;
  if (!v.is_array()) return false;
  return std::all_of(v.begin(), v.end(), [](const auto& e) { return e.is_string(); });
}

}  // namespace

// Only the last segment counts: "analytics.gameKey" is secret, "keys.color" is not. The match is
// on substrings, so a last segment such as "monkey" is treated as secret too.
bool Settings::IsSecret(std::string_view key) {
  std::size_t dot = key.rfind('.');
  std::string last = Lower(dot == std::string_view::npos ? key : key.substr(dot + 1));
  return last.find("secret") != std::string::npos || last.find("key") != std::string::npos;
}

// Dots and underscores, and upper and lower case, fall together: "ads.fill" and "ads_fill" both
// read STUNTCAR_ADS_FILL.
std::string Settings::EnvironmentName(std::string_view key) {
  std::string name = "STUNTCAR_";
  for (char c : key)
    name += c == '.' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

// On failure `out` may already hold some of the keys, so callers pass a local map and drop it when
// this returns false.
bool Settings::Parse(std::string_view text, const std::string& source, Values& out,
                     std::string* error) const {
  std::string why;
  auto json = ParseJsonText(text, &why);
  if (!json) {
    if (error) *error = source + ": " + why;
    return false;
  }
  if (!json->is_object()) {
    if (error) *error = source + ": a settings file is one JSON object";
    return false;
  }
  // Flattens nested objects into dotted keys.
  std::vector<std::pair<std::string, const Json*>> stack{{"", &*json}};
  while (!stack.empty()) {
    // Copies the entry, because pop_back destroys it and the loop below still needs the prefix.
    // The node pointers stay valid as long as `json` is not modified.
    auto [prefix, node] = stack.back();
    stack.pop_back();
    for (auto it = node->begin(); it != node->end(); ++it) {
      std::string key = prefix.empty() ? it.key() : prefix + "." + it.key();
      if (it->is_object()) {
        stack.emplace_back(key, &*it);
      } else if (IsLeaf(*it)) {
        // The last write wins, and nested objects are visited after their parent: {"a": {"b": 1},
        // "a.b": 2} ends with a.b = 1.
        out[key] = *it;
      } else {
        if (error)
          *error = source + ": '" + key + "' must be a string, number, boolean or list of strings";
        return false;
      }
    }
  }
  return true;
}

bool Settings::LoadDefaults(const std::filesystem::path& file, std::string* error) {
  std::string text;
  if (!ReadFile(file, text, error)) return false;
  Values parsed;
  if (!Parse(text, file.string(), parsed, error)) return false;
  for (auto it = parsed.begin(); it != parsed.end();) {
    // A value that is not a string, such as a number, counts as filled in, so it is dropped for a
    // secret key as well.
    bool empty = it->second.is_string() && it->second.get<std::string>().empty();
    if (IsSecret(it->first) && !empty) {
      // Never log the value itself.
      Log::Errorf("{}: secret setting '{}' must not be committed with a value; it is ignored",
                  file.string(), it->first);
      // The key itself stays in the map, so that ApplyEnvironment, which walks known keys only,
      // can still supply the value.
      it->second = "";
    }
    ++it;
  }
  std::lock_guard lock(mutex_);
  values_ = std::move(parsed);
  // The values are new, so a key that was warned about before may warn again.
  warned_.clear();
  return true;
}

bool Settings::LoadOverrides(const std::filesystem::path& file, std::string* error) {
  std::string text;
  if (!ReadFile(file, text, error)) return false;
  return LoadOverridesText(text, file.string(), error);
}

bool Settings::LoadOverridesText(std::string_view text, std::string_view source,
                                 std::string* error) {
  Values parsed;
  if (!Parse(text, std::string(source), parsed, error)) return false;
  std::lock_guard lock(mutex_);
  // Replaces whole values key by key: a list takes the place of the earlier list instead of
  // extending it, and keys the text doesn't name keep their values.
  for (auto& [key, value] : parsed) values_[key] = std::move(value);
  return true;
}

void Settings::ApplyEnvironment(const EnvLookup& lookup) {
  std::lock_guard lock(mutex_);
  for (auto& [key, value] : values_) {
    std::string name = EnvironmentName(key);
    const char* found = lookup ? lookup(name.c_str()) : std::getenv(name.c_str());
    // Stored as a string whatever type the file gave, which is why the getters for numbers,
    // booleans and lists also parse strings.
    if (found) value = std::string(found);
  }
}

std::string Settings::GetString(std::string_view key, std::string_view def) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(def);
  const Json& v = it->second;
  if (v.is_string()) return v.get<std::string>();
  if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
  // Integers are tested before the general number case, which would match them too; fractions are
  // written as JSON text, 0.5 as "0.5".
  if (v.is_number_integer()) return std::to_string(v.get<long long>());
  if (v.is_number()) return v.dump();
  WarnOnce(key, "a string");
  return std::string(def);
}

int Settings::GetInt(std::string_view key, int def) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  const Json& v = it->second;
  if (v.is_number_integer()) return v.get<int>();
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    char* end = nullptr;
    errno = 0;
    long n = std::strtol(s.c_str(), &end, 10);
    // The whole string must be a number in int's range: "12px" and "3.0" stop early, and
    // "3000000000" fits a 64-bit long but not an int. An empty string needs its own test because
    // `end` then also points at the terminator.
    if (!s.empty() && *end == '\0' && errno == 0 && n >= INT32_MIN && n <= INT32_MAX)
      return static_cast<int>(n);
  }
  WarnOnce(key, "an integer");
  return def;
}

float Settings::GetFloat(std::string_view key, float def) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  const Json& v = it->second;
  if (v.is_number()) return v.get<float>();
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    char* end = nullptr;
    float f = std::strtof(s.c_str(), &end);
    // strtof also accepts "inf" and "nan" and returns infinity for "1e99"; the finite test turns
    // all three into the default.
    if (!s.empty() && *end == '\0' && std::isfinite(f)) return f;
  }
  WarnOnce(key, "a number");
  return def;
}

bool Settings::GetBool(std::string_view key, bool def) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  const Json& v = it->second;
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number_integer()) {
    long long n = v.get<long long>();
    // Other integers, 2 for example, fall through to the warning and the default.
    if (n == 0 || n == 1) return n == 1;
  }
  if (v.is_string()) {
    const std::string s = Lower(v.get<std::string>());
    if (s == "true" || s == "1" || s == "yes" || s == "on") return true;
    if (s == "false" || s == "0" || s == "no" || s == "off") return false;
  }
  WarnOnce(key, "a boolean");
  return def;
}

std::vector<std::string> Settings::GetStringList(std::string_view key) const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  auto it = values_.find(key);
  if (it == values_.end()) return out;
  const Json& v = it->second;
  if (v.is_array()) {
    // Parse admits only arrays of strings, so the conversion of each element cannot fail.
    for (const Json& e : v) out.push_back(e.get<std::string>());
  } else if (v.is_string()) {
    std::stringstream in(v.get<std::string>());
    std::string item;
    while (std::getline(in, item, ',')) {
      auto first = item.find_first_not_of(" \t");
      auto last = item.find_last_not_of(" \t");
      // Trims blanks around each item and drops items with nothing else in them: "a, ,b " gives
      // "a" and "b".
      if (first != std::string::npos) out.push_back(item.substr(first, last - first + 1));
    }
  } else {
    WarnOnce(key, "a list of strings");
  }
  return out;
}

bool Settings::Has(std::string_view key) const {
  std::lock_guard lock(mutex_);
  return values_.find(key) != values_.end();
}

std::vector<std::string> Settings::Keys() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> keys;
  for (const auto& [key, value] : values_) keys.push_back(key);
  return keys;
}

void Settings::Set(std::string_view key, std::string_view value) {
  std::lock_guard lock(mutex_);
  values_[std::string(key)] = std::string(value);
  // Lets the new value warn once more if it doesn't read as the type asked for.
  warned_.erase(std::string(key));
}

// The key must be present in values_, since its value is looked up for the message. The record is
// per key, not per type: after a failed GetInt, a failed GetBool on the same key stays silent.
void Settings::WarnOnce(std::string_view key, std::string_view wanted) const {
  // Called with the mutex held.
  if (!warned_.insert(std::string(key)).second) return;
  if (IsSecret(key))
    Log::Warningf("setting '{}' is not {}; the default is used", key, wanted);
  else
    Log::Warningf("setting '{}' = {} is not {}; the default is used", key,
                  values_.find(key)->second.dump(), wanted);
}

Settings& Settings::Current() {
  static Settings empty;
  return g_current ? *g_current : empty;
}

void Settings::SetCurrent(Settings* settings) {
  g_current = settings;
}

}  // namespace engine
