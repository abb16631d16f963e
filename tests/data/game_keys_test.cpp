// The configuration record: ad units and service keys come from settings, the built-in defaults
// match the shipped game-data record.

#include <gtest/gtest.h>

#include <string>

#include "data/game_keys.h"
#include "platform/assets/data_asset.h"
#include "platform/assets/resource_path.h"
#include "platform/core/settings.h"

namespace stuntcar::test {
namespace {

// Ad units and analytics keys are looked up through GameKeys, which reads them from the current
// Settings object, and the results are compared with the same settings read directly. The fixture
// loads the shipped defaults and makes them current for the length of one test. The last test
// needs no settings: it compares the shipped game-data record with a default-constructed GameKeys.
class GameKeysTest : public ::testing::Test {
 protected:
  GameKeysTest() {
    std::string error;
    // EXPECT is used because gtest's fatal assertions cannot be used in a constructor.
    EXPECT_TRUE(settings.LoadDefaults(engine::AssetsRoot() / "settings.json", &error))
        << error;
    engine::Settings::SetCurrent(&settings);
  }
  // The destructor body runs before the settings member is destroyed, so the current pointer is
  // withdrawn while its target still exists.
  ~GameKeysTest() override { engine::Settings::SetCurrent(nullptr); }
  engine::Settings settings;
};

TEST_F(GameKeysTest, GetAdKeyByKind) {
  const std::string live_banner = settings.GetString("ads.units.banner");
  const std::string test_interstitial = settings.GetString("ads.testUnits.interstitial");
  // If these settings were empty, an empty answer would match them and the table would prove
  // nothing.
  ASSERT_FALSE(live_banner.empty());
  ASSERT_FALSE(test_interstitial.empty());
  struct Case {
    ZRAdsType type;
    bool test;
    std::string expected;
  };
  // Loading and fallback interstitials share the ordinary interstitial's test unit, but a live
  // loading interstitial gives an empty string. A number outside the enum, such as 99, is answered
  // like None.
  const Case cases[] = {
      {ZRAdsType::BannerAd, false, live_banner},
      {ZRAdsType::BannerAd, true, settings.GetString("ads.testUnits.banner")},
      {ZRAdsType::InterstitialAd, false, settings.GetString("ads.units.interstitial")},
      {ZRAdsType::InterstitialAd, true, test_interstitial},
      {ZRAdsType::RewardedInterstitialAd, false, "unexpected_platform"},
      {ZRAdsType::RewardedInterstitialAd, true, "unexpected_platform"},
      {ZRAdsType::RewardedVideoAd, false, settings.GetString("ads.units.rewardedVideo")},
      {ZRAdsType::RewardedVideoAd, true, settings.GetString("ads.testUnits.rewardedVideo")},
      {ZRAdsType::AppOpenAd, false, settings.GetString("ads.units.appOpen")},
      {ZRAdsType::AppOpenAd, true, settings.GetString("ads.testUnits.appOpen")},
      {ZRAdsType::LoadingInterstitialAd, false, ""},
      {ZRAdsType::LoadingInterstitialAd, true, test_interstitial},
      {ZRAdsType::FallbackInterstitialAd, false,
       settings.GetString("ads.units.fallbackInterstitial")},
      {ZRAdsType::FallbackInterstitialAd, true, test_interstitial},
      {ZRAdsType::None, false, "unexpected_AdType"},
      {static_cast<ZRAdsType>(99), true, "unexpected_AdType"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GameKeys::GetAdKey(c.type, c.test), c.expected)
        << static_cast<int>(c.type) << " test=" << c.test;
  EXPECT_TRUE(GameKeys::PrivacyLink().starts_with("https://"));
  EXPECT_TRUE(GameKeys::TermsOfUseLink().starts_with("https://"));
}

TEST_F(GameKeysTest, AnalyticsKeysAreSecretsThatShipEmpty) {
  EXPECT_TRUE(engine::Settings::IsSecret("analytics.gameKey"));
  EXPECT_TRUE(engine::Settings::IsSecret("analytics.secretKey"));
  EXPECT_EQ(GameKeys::GetGAGameKey(), "");
  EXPECT_EQ(GameKeys::GetGASecretKey(), "");
  // Setting the key after the first read shows that GetGAGameKey asks the settings at each call
  // and holds no copy.
  settings.Set("analytics.gameKey", "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(GameKeys::GetGAGameKey(), "0123456789abcdef0123456789abcdef");
}

TEST(GameKeysRecordTest, ShippedRecordHoldsTheBuiltInDefaults) {
  engine::ClearDataAssetCache();
  auto asset = engine::LoadDataAsset<GameDataScriptableObject>("ScriptableObject/GameData");
  ASSERT_NE(asset, nullptr);
  // Whole records are compared, so changing a default in code or in the shipped file means
  // changing the other as well.
  EXPECT_EQ(asset->_GameData, GameKeys{});
  const GameKeys keys;
  EXPECT_EQ(keys.TutorialCar, 8);
  EXPECT_FLOAT_EQ(keys.SecondPositionPrize, 0.4f);
  EXPECT_EQ(keys.CarsScriptableObjectPrefKey, "CarsData");
  EXPECT_EQ(GameKeys::PublishStoreType, PublisherStoreType::Playstore);
  engine::ClearDataAssetCache();
}

}  // namespace
}  // namespace stuntcar::test
