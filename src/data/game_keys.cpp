/*
 * Checks the configuration record and looks up service identifiers in the current settings.
 * Validate covers what the record alone can show, while ValidateCarIndices adds the upper bounds
 * that need the length of the car list, so a complete check takes both calls. The static getters
 * read the settings at each call and keep nothing themselves; GetAdKey only routes an ad kind to
 * its getter.
 */
#include "data/game_keys.h"

#include <set>

#include "platform/core/settings.h"

namespace {

std::string Setting(std::string_view key) {
  return engine::Settings::Current().GetString(key);
}

// Live units per kind and the test (sample) units; test units of the three interstitial kinds
// are one unit, as the ad service publishes one sample interstitial.
constexpr std::string_view kBannerUnit = "ads.units.banner";
constexpr std::string_view kInterstitialUnit = "ads.units.interstitial";
constexpr std::string_view kRewardedUnit = "ads.units.rewardedVideo";
constexpr std::string_view kAppOpenUnit = "ads.units.appOpen";
constexpr std::string_view kFallbackUnit = "ads.units.fallbackInterstitial";
constexpr std::string_view kTestBannerUnit = "ads.testUnits.banner";
constexpr std::string_view kTestInterstitialUnit = "ads.testUnits.interstitial";
constexpr std::string_view kTestRewardedUnit = "ads.testUnits.rewardedVideo";
constexpr std::string_view kTestAppOpenUnit = "ads.testUnits.appOpen";

// Returns false so that a check can report and leave in one statement. A null `error` is allowed
// and drops the message.
bool Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

}  // namespace

bool GameKeys::Validate(std::string* error) const {
  bool ok = true;
  std::set<std::string> seen;
  // The walk goes over the record's listed fields, so a key name added to RECORD_FIELDS is checked
  // without a change here.
  VisitFields([&](std::string_view name, const auto& value) {
    // Returning leaves only this one visit, not the walk. After a failure the remaining fields are
    // passed over, which keeps the first message.
    if (!ok) return;
    // The lambda is compiled once per field type. Without the compile-time test, the string
    // operations would not compile for numbers, flags and the control scheme.
    if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>) {
      // Emptiness is refused for every string field. The three names excluded in the next branch
      // escape only the duplicate test: they are neither compared with `seen` nor added to it.
      if (value.empty()) {
        ok = Fail(error, "_GameData." + std::string(name) + ": a key name must not be empty");
      } else if (name != "CarAdsWatchKey" && name != "BoosterAdsWatchKey" && name != "BoosterKey" &&
                 !seen.insert(value).second) {
        // Two properties under one key would overwrite each other.
        ok = Fail(error, "_GameData." + std::string(name) + ": key \"" + value +
                             "\" is already used by another field");
      }
    }
  });
  if (!ok) return false;
  // An enum class can hold an integer that has no enumerator, so the value is looked up among the
  // declared ones.
  if (!IsEnumValue<::Controls>(static_cast<int>(DefaultControls)))
    return Fail(error,
                "_GameData.DefaultControls: " + std::to_string(static_cast<int>(DefaultControls)) +
                    " is not a control scheme (0 to 3)");
  if (MaxTuningUpgrades < 0)
    return Fail(error, "_GameData.MaxTuningUpgrades: must not be negative");
  if (TuningUpgradePointsPerUpgrade < 0)
    return Fail(error, "_GameData.TuningUpgradePointsPerUpgrade: must not be negative");
  // Zero is refused here, unlike in the neighbouring checks, where 0 passes.
  if (DefaultSenstivity <= 0) return Fail(error, "_GameData.DefaultSenstivity: must be above 0");
  if (TrafficStartingLevel < 0)
    return Fail(error, "_GameData.TrafficStartingLevel: must not be negative");
  // Only the lower bound is tested for the two car indices, as the record does not know how many
  // cars there are.
  if (TutorialCar < 0) return Fail(error, "_GameData.TutorialCar: must not be negative");
  if (EditerTestingCar < 0) return Fail(error, "_GameData.EditerTestingCar: must not be negative");
  return true;
}

bool GameKeys::ValidateCarIndices(int car_count, std::string* error) const {
  // Indices count from 0, so the default of 8 needs a list of at least nine cars. A negative index
  // passes here and is caught by Validate.
  if (TutorialCar >= car_count)
    return Fail(error, "_GameData.TutorialCar: car " + std::to_string(TutorialCar) +
                           " is not in the car list (" + std::to_string(car_count) + " cars)");
  if (EditerTestingCar >= car_count)
    return Fail(error, "_GameData.EditerTestingCar: car " + std::to_string(EditerTestingCar) +
                           " is not in the car list (" + std::to_string(car_count) + " cars)");
  return true;
}

std::string GameKeys::PrivacyLink() {
  return Setting("web.privacyPolicyUrl");
}
std::string GameKeys::TermsOfUseLink() {
  return Setting("web.termsOfUseUrl");
}

std::string GameKeys::GetAdKey(ZRAdsType adType, bool isTest) {
  switch (adType) {
    case ZRAdsType::BannerAd:
      return GetBannerAdKey(isTest);
    case ZRAdsType::InterstitialAd:
      return GetiAdKey(isTest);
    case ZRAdsType::RewardedInterstitialAd:
      return GetRewardInterstialAdKey(isTest);
    case ZRAdsType::RewardedVideoAd:
      return GetRewardedAdKey(isTest);
    case ZRAdsType::AppOpenAd:
      return GetAppOpenAdKey(isTest);
    case ZRAdsType::LoadingInterstitialAd:
      return GetLoadingIAdKey(isTest);
    case ZRAdsType::FallbackInterstitialAd:
      return GetFallbackIAdKey(isTest);
    default:
      // A value outside the kinds above yields this fixed text and not an empty string, so a
      // caller testing for emptiness will not notice it.
      return "unexpected_AdType";
  }
}

std::string GameKeys::GetBannerAdKey(bool isTest) {
  return Setting(isTest ? kTestBannerUnit : kBannerUnit);
}
std::string GameKeys::GetiAdKey(bool isTest) {
  return Setting(isTest ? kTestInterstitialUnit : kInterstitialUnit);
}
// The build has no rewarded interstitial unit on any store.
std::string GameKeys::GetRewardInterstialAdKey(bool) {
  // The flag makes no difference: test and live builds get the same fixed text, and the settings
  // are not read.
  return "unexpected_platform";
}
std::string GameKeys::GetRewardedAdKey(bool isTest) {
  return Setting(isTest ? kTestRewardedUnit : kRewardedUnit);
}
std::string GameKeys::GetAppOpenAdKey(bool isTest) {
  return Setting(isTest ? kTestAppOpenUnit : kAppOpenUnit);
}
// No live loading-interstitial unit exists; only the test build shows one.
std::string GameKeys::GetLoadingIAdKey(bool isTest) {
  // A live build gets an empty string here, so the caller must be ready for a kind that has no
  // unit.
  return isTest ? Setting(kTestInterstitialUnit) : std::string();
}
std::string GameKeys::GetFallbackIAdKey(bool isTest) {
  // In test mode this reads the same setting as GetiAdKey; only the live units differ.
  return Setting(isTest ? kTestInterstitialUnit : kFallbackUnit);
}

std::vector<std::string> GameKeys::AdTestDeviceIds() {
  return engine::Settings::Current().GetStringList("ads.testDevices");
}
std::vector<std::string> GameKeys::ConsentTestDeviceIds() {
  return engine::Settings::Current().GetStringList("consent.testDevices");
}

std::string GameKeys::GetGAGameKey() {
  return Setting("analytics.gameKey");
}
std::string GameKeys::GetGASecretKey() {
  return Setting("analytics.secretKey");
}
