/*
 * Turns ad formats and errors into short text for logs and journals; a value outside the listed
 * formats gives "unknown".
 */
#include "platform/sdk/ad_types.h"

#include <fmt/format.h>

namespace engine {

const char* AdFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Banner:
      return "banner";
    case AdFormat::Interstitial:
      return "interstitial";
    case AdFormat::Rewarded:
      return "rewarded";
    case AdFormat::AppOpen:
      return "app-open";
  }
  return "unknown";
}

std::string AdError::ToString() const {
  return fmt::format("code {}: {}", code, message);
}

}  // namespace engine
