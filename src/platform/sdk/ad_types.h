#pragma once
// Values the ads SDK stand-in hands to the game: formats, errors, paid values, rewards, requests.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

enum class AdFormat { Banner, Interstitial, Rewarded, AppOpen };
// "banner", "interstitial", "rewarded", "app-open".
const char* AdFormatName(AdFormat format);

// Error codes of AdError. Load failures use the first four, show failures the rest.
namespace ad_error {
constexpr int kInternal = 0;
constexpr int kInvalidRequest = 1;
constexpr int kNetwork = 2;
constexpr int kNoFill = 3;
constexpr int kAlreadyUsed = 4;
constexpr int kAnotherAdShowing = 5;
constexpr int kAppInBackground = 6;
constexpr int kDestroyed = 7;
}  // namespace ad_error

struct AdError {
  int code = ad_error::kInternal;
  std::string message;
  // "code 3: No fill".
  std::string ToString() const;
};

// How sure the network is of a paid value (the numbers are what the game reports).
enum class AdPrecision { Unknown = 0, Estimated = 1, PublisherProvided = 2, Precise = 3 };

// One paid impression.
struct AdValue {
  std::int64_t valueMicros = 0;
  std::string currencyCode;
  AdPrecision precision = AdPrecision::Unknown;
  std::string adUnitId;
  AdFormat format = AdFormat::Banner;
};

struct AdReward {
  std::string type;
  double amount = 0;
};

enum class AdOrientation { Any, Portrait, Landscape };

struct AdRequest {
  AdOrientation orientation = AdOrientation::Any;
};

enum class BannerPosition { Top = 0, Bottom = 1 };

struct BannerSize {
  int width = 320;
  int height = 50;
};

enum class AppState { Foreground, Background };

enum class ChildDirected { Unspecified, Yes, No };

struct RequestConfiguration {
  ChildDirected childDirected = ChildDirected::Unspecified;
  std::vector<std::string> testDeviceIds;
};

// One mediation adapter's start-up state, as the initialisation reports it.
struct AdapterStatus {
  std::string className;
  bool ready = false;
  std::string description;
  float latency = 0;  // seconds the adapter took to start
};

struct InitStatus {
  std::vector<AdapterStatus> adapters;  // in the order the settings list them
};

}  // namespace engine
