/*
 * Walks the settings keys at each call and replaces the values of secret ones in a copy of the
 * text.
 */
#include "platform/sdk/secret_scrubber.h"

#include "platform/core/settings.h"

namespace engine {
namespace {

// Shorter values would redact ordinary words.
constexpr std::size_t kMinSecretLength = 6;

}  // namespace

bool SecretScrubber::IsSecretName(std::string_view name) {
  return Settings::IsSecret(name);
}

std::string SecretScrubber::Scrub(std::string_view text) const {
  std::string out(text);
  const Settings& settings = settings_ ? *settings_ : Settings::Current();
  for (const std::string& key : settings.Keys()) {
    if (!Settings::IsSecret(key)) continue;
    const std::string secret = settings.GetString(key);
    if (secret.size() < kMinSecretLength) continue;
    // The search resumes after the ten-character marker. A secret such as "redacted" would
    // otherwise be found again inside its own replacement, without end.
    for (std::size_t at = out.find(secret); at != std::string::npos;
         at = out.find(secret, at + std::char_traits<char>::length(kRedacted)))
      out.replace(at, secret.size(), kRedacted);
  }
  return out;
}

std::string SecretScrubber::ScrubField(std::string_view name, std::string_view value) const {
  // The name alone decides here, so even a value too short for Scrub is hidden.
  if (IsSecretName(name)) return kRedacted;
  return Scrub(value);
}

}  // namespace engine
