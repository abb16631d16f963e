/*
 * Converts consent statuses to names for logs and from stored integers, with Unknown as the
 * fallback both ways.
 */
#include "platform/sdk/consent_types.h"

namespace engine {

const char* ConsentStatusName(ConsentStatus status) {
  switch (status) {
    case ConsentStatus::Unknown:
      return "Unknown";
    case ConsentStatus::NotRequired:
      return "NotRequired";
    case ConsentStatus::Required:
      return "Required";
    case ConsentStatus::Obtained:
      return "Obtained";
  }
  return "Unknown";
}

ConsentStatus ConsentStatusFromInt(int value) {
  // The range is tested before the cast: 2 gives Required, while -1 and 4 give Unknown.
  return value >= 0 && value <= 3 ? static_cast<ConsentStatus>(value) : ConsentStatus::Unknown;
}

}  // namespace engine
