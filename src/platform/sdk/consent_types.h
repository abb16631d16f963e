#pragma once
// Values of the consent SDK stand-in: statuses, request parameters, form errors.

#include <string>
#include <vector>

namespace engine {

// The numbers are the ones the game stores.
enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
// "Unknown", "NotRequired", "Required", "Obtained".
const char* ConsentStatusName(ConsentStatus status);
// 0..3 as a status; anything else is Unknown.
ConsentStatus ConsentStatusFromInt(int value);

enum class DebugGeography { Disabled, Eea, NotEea };

struct ConsentDebugSettings {
  DebugGeography geography = DebugGeography::Disabled;
  // Devices the debug geography applies to.
  std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
  bool tagForUnderAgeOfConsent = false;
  ConsentDebugSettings debugSettings;
};

namespace consent_error {
constexpr int kInternal = 1;
constexpr int kNetwork = 2;
constexpr int kInvalidOperation = 3;
}  // namespace consent_error

struct FormError {
  int code = consent_error::kInternal;
  std::string message;
};

enum class ConsentFormKind { Consent, PrivacyOptions };

}  // namespace engine
