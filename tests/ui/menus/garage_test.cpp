// The garage on the shipped scene and car list: buying with coins and with ads, shortfalls,
// browsing, stats, and selecting on the way to a race.

#include "data/car_scriptable_object.h"
#include "ui/menus/garage_manager.h"
#include "ui/menus/menu_fixture.h"

namespace stuntcar::test {
namespace {

// Drives the garage by taps, by hub events and by calling its reward handler directly. Car indices
// count from 0 while the event names count from 1, so car 1 reports as "Car2".
class GarageTest : public MenuFixture {
 protected:
  GarageManager& Garage() { return Get<GarageManager>(kGarage); }
  // Refers to the loaded car list itself, so a test's edits are what the garage sees; an index
  // outside the list throws.
  CarModel& Car(int i) { return Store().CarsScriptableObjectData->CarsData.at(i); }
  // The shipped list: car 1 costs 2500 coins, car 2 three rewarded ads.
  static constexpr int kCoinCar = 1, kAdCar = 2;

  // Goes in through the play button, the way that leads on to a race, and then jumps to the car by
  // event instead of by arrow taps. Tests store their coins before this call, so the balance is
  // there when the scene loads.
  void OpenGarageAt(int car) {
    OpenMenu();
    Tap("Canvas/MainMenuPanel/PlayBtn");
    Hub().OnCarChangeEvent.Invoke(car);
    Frames(2);
  }
};

// The boundary case: 2500 coins against a price of 2500 leave 0.
TEST_F(GarageTest, BuyingWithExactlyThePriceUnlocksAndSaves) {
  prefs().SetInt("Coins", 2500);
  OpenGarageAt(kCoinCar);
  EXPECT_EQ(TextAt("Canvas/GaragePanel/NextBtn/Label"), "2500");
  // Opening the garage may send events too, so the count taken here limits the comparison to those
  // the tap causes.
  const std::size_t before = Events().size();
  Tap("Canvas/GaragePanel/NextBtn");
  // The default of -1 tells a stored balance of 0 from a missing key.
  EXPECT_EQ(prefs().GetInt("Coins", -1), 0);
  EXPECT_TRUE(Car(kCoinCar).IsUnlocked);
  EXPECT_TRUE(prefs().HasKey("CarsData"));
  EXPECT_NE(prefs().GetString("CarsData").find(Car(kCoinCar).name), std::string::npos);
  EXPECT_EQ(EventsFrom(before), (std::vector<std::string>{"MainMenu:Garage:Car2:Buy:Clicked",
                                                          "MainMenu:Garage:Car2:Buy:Bought"}));
  EXPECT_EQ(TextAt("Canvas/GaragePanel/NextBtn/Label"), "Select");
}

// One coin short of the price: the balance stays, the car stays locked, and the missing "CarsData"
// key shows that nothing was saved.
TEST_F(GarageTest, AShortfallOnlySendsItsEvent) {
  prefs().SetInt("Coins", 2499);
  OpenGarageAt(kCoinCar);
  const std::size_t before = Events().size();
  Tap("Canvas/GaragePanel/NextBtn");
  EXPECT_EQ(EventsFrom(before),
            (std::vector<std::string>{"MainMenu:Garage:Car2:Buy:Clicked",
                                      "MainMenu:Garage:Car2:Buy:NotEnoughCoins"}));
  EXPECT_EQ(prefs().GetInt("Coins", -1), 2499);
  EXPECT_FALSE(Car(kCoinCar).IsUnlocked);
  EXPECT_FALSE(prefs().HasKey("CarsData"));
}

// The handler is called as if an ad had just finished, so no ad is shown. The count lives in the
// preferences under the car's name and moves 0, 2, 3; the car opens at 3 and not before.
TEST_F(GarageTest, AnAdPricedCarNeedsEveryAd) {
  OpenGarageAt(kAdCar);
  EXPECT_FALSE(Active("Canvas/GaragePanel/NextBtn"));
  EXPECT_TRUE(Active("Canvas/GaragePanel/AdsNextBtn"));
  EXPECT_EQ(TextAt("Canvas/GaragePanel/AdsNextBtn/Quantity"), "0/3");
  Garage().AdsManager_rewardUser(RewardsType::LevelUnlock);  // not this panel's reward
  EXPECT_EQ(prefs().GetInt("AdsWatchedSparktail", 0), 0);
  Garage().AdsManager_rewardUser(RewardsType::CarUnlock);
  Garage().AdsManager_rewardUser(RewardsType::CarUnlock);
  EXPECT_EQ(prefs().GetInt("AdsWatchedSparktail", 0), 2);
  EXPECT_EQ(TextAt("Canvas/GaragePanel/AdsNextBtn/Quantity"), "2/3");
  EXPECT_FALSE(Car(kAdCar).IsUnlocked);
  Garage().AdsManager_rewardUser(RewardsType::CarUnlock);
  EXPECT_TRUE(Car(kAdCar).IsUnlocked);
  // The number at the end of the event is the count including the ad just watched.
  EXPECT_EQ(Count("MainMenu:Garage:Car3:AdWatched:3"), 1);
  EXPECT_EQ(Count("MainMenu:Garage:Car3:Buy:Bought"), 1);
  EXPECT_TRUE(prefs().HasKey("CarsData"));
  EXPECT_TRUE(Active("Canvas/GaragePanel/NextBtn"));
}

TEST_F(GarageTest, BrowsingWrapsAtBothEnds) {
  OpenGarageAt(0);
  const int last = static_cast<int>(Store().CarsScriptableObjectData->CarsData.size()) - 1;
  Tap("Canvas/GaragePanel/Arrows/LeftBtn");
  EXPECT_EQ(Garage().CurrentCarIndex, last);
  EXPECT_EQ(TextAt("Canvas/GaragePanel/CarName"), Car(last).name);
  Tap("Canvas/GaragePanel/Arrows/RightBtn");
  EXPECT_EQ(Garage().CurrentCarIndex, 0);
  // The event number is the index plus one, and only the step onto the last car may have sent it.
  EXPECT_EQ(Count("MainMenu:Garage:Car" + std::to_string(last + 1) + ":Clicked"), 1);
}

// Base 12 plus 2 upgrades of 5 each gives 22, and the bar shows that as a share of the highest
// value in the list.
TEST_F(GarageTest, StatsAddFivePerUpgrade) {
  OpenGarageAt(0);
  Car(0).Acceleration = 12;
  Car(0).CarTuningAttributes.Acceleration = 2;
  // The fields were changed directly in memory, so the panel has to be told to refresh.
  Garage().UpdateCarProperties(0);
  EXPECT_EQ(TextAt("Canvas/GaragePanel/Acceleration"), "22");
  // Fatal, because the bar is indexed below and a shorter list would be read past its end.
  ASSERT_EQ(Garage().EquippedCarBarsAmount.size(), 4u);
  const float highest = Store().CarsScriptableObjectData->HighestCarAttributes.Acceleration;
  EXPECT_FLOAT_EQ(Garage().EquippedCarBarsAmount[0], 22.f / highest);
}

// The same button is tapped twice: the first tap completes the tutorial and opens the level
// information, the second finds it completed and opens mode selection.
TEST_F(GarageTest, SelectingBeforeTheTutorialEndsGoesToTheLevelInformation) {
  OpenGarageAt(0);
  ASSERT_NE(Store().GetCar(0), nullptr);
  EconomyManager& profile = *EconomyManager::instance.Get();
  profile.SetTutorialState(TutorialState::RaceLevel1);
  Tap("Canvas/GaragePanel/NextBtn");
  EXPECT_EQ(profile.TutorialState(), TutorialState::Completed);
  EXPECT_TRUE(Active("Canvas/LevelInfo"));

  // Taps go through hit testing, so a panel left open over the button could stop the second one.
  Nav().ClosePanelWithAnimation("LevelInfo");
  Tap("Canvas/GaragePanel/NextBtn");
  EXPECT_TRUE(Active("Canvas/ModePanel")) << "with the tutorial done, mode selection follows";
}

// Entered by the garage button instead of the play button, the panel returns to the main menu and
// does not lead on to a race.
TEST_F(GarageTest, FromTheMainMenuSelectingTheEquippedCarCloses) {
  OpenMenu();
  Tap("Canvas/MainMenuPanel/GarageBtn");
  EXPECT_EQ(TextAt("Canvas/GaragePanel/NextBtn/Label"), "Selected");
  Tap("Canvas/GaragePanel/NextBtn");
  EXPECT_FALSE(Active(kGarage));
  EXPECT_TRUE(Active("Canvas/MainMenuPanel"));
}

}  // namespace
}  // namespace stuntcar::test
