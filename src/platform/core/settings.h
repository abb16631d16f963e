#pragma once
// Settings: values that configure the game but are not player data (web addresses, ad unit
// identifiers, SDK stand-in behaviour, developer switches). Keys are dotted paths,
// "web.privacyPolicyUrl"; they are case-sensitive. Three layers, the later one wins:
//
//   1. assets/settings.json, the defaults;
//   2. the user's settings file (--settings FILE, else <data folder>/settings.json when present);
//   3. environment variables STUNTCAR_<KEY>, the key upper-cased with dots as underscores
//      (STUNTCAR_WEB_PRIVACYPOLICYURL), for keys a settings file names.
//
// A settings file is one JSON object. Nested objects and flat dotted keys mean the same thing:
//   {"web": {"privacyPolicyUrl": "https://..."}, "ads.fill": true}
// Leaves are strings, numbers, booleans or lists of strings. A malformed file is rejected as a
// whole, with an error naming the file and line, and the values loaded before it stay.
//
// Secrets (keys whose last segment contains "secret" or "key", in any case: "analytics.gameKey")
// are never logged or printed. The defaults file leaves them empty; a value found there is
// dropped with an error, so keys only ever arrive from the user's file or the environment.
//
// Reads are safe from any thread (the SDK stand-ins call back off the main thread).

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Settings {
 public:
  using EnvLookup = std::function<const char*(const char* name)>;

  Settings() = default;
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  // Replaces every value with the file's. False (with `error` naming the file and line, and the
  // values unchanged) when the file cannot be read or is malformed.
  bool LoadDefaults(const std::filesystem::path& file, std::string* error);
  // Layers a file over the values already loaded; false and unchanged as above.
  bool LoadOverrides(const std::filesystem::path& file, std::string* error);
  // The same for JSON text (`source` names it in errors).
  bool LoadOverridesText(std::string_view text, std::string_view source, std::string* error);
  // Layers STUNTCAR_* variables over the keys already known.
  void ApplyEnvironment(const EnvLookup& lookup = nullptr);

  // A missing key, or a value that does not read as the type asked for, gives `def` (the
  // latter with a warning, once per key).
  std::string GetString(std::string_view key, std::string_view def = "") const;
  int GetInt(std::string_view key, int def = 0) const;
  float GetFloat(std::string_view key, float def = 0) const;
  // true/false, 1/0, yes/no, on/off.
  bool GetBool(std::string_view key, bool def = false) const;
  // A list, or a comma-separated string (how an environment variable gives a list).
  std::vector<std::string> GetStringList(std::string_view key) const;
  bool Has(std::string_view key) const;
  std::vector<std::string> Keys() const;

  // For scripts and tests: the value reads back through any of the getters.
  void Set(std::string_view key, std::string_view value);

  static bool IsSecret(std::string_view key);
  // STUNTCAR_WEB_PRIVACYPOLICYURL for "web.privacyPolicyUrl".
  static std::string EnvironmentName(std::string_view key);

  // The settings game code reads. Without any set, an empty set stands in (every getter gives
  // its default).
  static Settings& Current();
  static void SetCurrent(Settings* settings);

 private:
  using Json = nlohmann::ordered_json;
  using Values = std::map<std::string, Json, std::less<>>;

  bool Parse(std::string_view text, const std::string& source, Values& out,
             std::string* error) const;
  void WarnOnce(std::string_view key, std::string_view wanted) const;

  mutable std::mutex mutex_;
  Values values_;
  mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace engine
