#pragma once
// Keeps secrets out of what the SDK stand-ins write to disk: any secret setting's value (see
// Settings::IsSecret) found in a text is replaced by "[redacted]", and a field whose own name
// marks it as secret loses its value.

#include <string>
#include <string_view>

namespace engine {

class Settings;

class SecretScrubber {
 public:
  static constexpr const char* kRedacted = "[redacted]";

  // Without settings, the current ones are read at each call (keys may arrive after start-up).
  explicit SecretScrubber(const Settings* settings = nullptr) : settings_(settings) {}

  std::string Scrub(std::string_view text) const;
  // The value to write for a field called `name`.
  std::string ScrubField(std::string_view name, std::string_view value) const;
  static bool IsSecretName(std::string_view name);

 private:
  const Settings* settings_;
};

}  // namespace engine
