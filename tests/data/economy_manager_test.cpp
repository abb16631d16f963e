// The player profile: defaults on an empty store, stored forms, key names and raises.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "data/event_manager.h"
#include "data/utility_class.h"
#include "data_fixture.h"
#include "platform/core/log.h"
#include "platform/core/saturating.h"

namespace stuntcar::test {
namespace {

class EconomyManagerTest : public DataFixture {
 protected:
  // The base constructor has already made the in-memory store current and created the world, so
  // the managers wake with both in place.
  EconomyManagerTest() { AddManagers(); }
};

TEST_F(EconomyManagerTest, EmptyStoreReadsEveryDefaultAndStoresNothing) {
  EconomyManager& p = Profile();
  struct Case {
    const char* property;
    double value;
    double expected;
  };
  // Every value is widened to double so that integers, enums, flags and floats share one table.
  // SelectedControls, for example, is compared as the number 3.
  const Case cases[] = {
      {"Coins", static_cast<double>(p.Coins()), 10000},
      {"Gems", static_cast<double>(p.Gems()), 0},
      {"ControlsSensitivity", p.ControlsSensitivity(), 2.5},
      {"SelectedControls", static_cast<double>(p.SelectedControls()), 3},
      {"SoundVolume", p.SoundVolume(), 1.0},
      {"MusicVolume", p.MusicVolume(), 0.5},
      {"TutorialState", static_cast<double>(p.TutorialState()), 7},
      {"SelectedEnvironment", static_cast<double>(p.SelectedEnvironment()), 2},
      {"SelectedLevel", static_cast<double>(p.SelectedLevel()), 0},
      {"SelectedMode", static_cast<double>(p.SelectedMode()), 0},
      {"SelectedCar", static_cast<double>(p.SelectedCar()), 0},
      {"LevelsPlayed", static_cast<double>(p.LevelsPlayed()), 0},
      {"LevelsWon", static_cast<double>(p.LevelsWon()), 0},
      {"IsGamePlayTutorial", static_cast<double>(p.IsGamePlayTutorial()), 0},
      {"IsCarTuned", static_cast<double>(p.IsCarTuned()), 0},
      {"IsMainMenuTutorial", static_cast<double>(p.IsMainMenuTutorial()), 0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.value, c.expected) << c.property;
  (void)p.PlayerName();
  // Defaults are never written: `stuntcar prefs get Coins` finds nothing after such a run.
  EXPECT_TRUE(prefs().List().empty());
}

// Only a stored 1 reads as true. 2 and -1 are false, so the flag is not a plain non-zero test.
TEST_F(EconomyManagerTest, FlagsAreTrueOnlyForAStoredOne) {
  struct Case {
    const char* key;
    int stored;
    bool expected;
  };
  const Case cases[] = {{"Tutorial", 1, true},   {"Tutorial", 2, false}, {"Tutorial", 0, false},
                        {"Tutorial", -1, false}, {"CarTuning", 1, true}, {"CarTuning", 2, false}};
  for (const Case& c : cases) {
    // Written straight to the store, since the profile's own setter takes a bool and could not
    // produce 2 or -1.
    prefs().SetInt(c.key, c.stored);
    const bool read =
        std::string(c.key) == "Tutorial" ? Profile().IsGamePlayTutorial() : Profile().IsCarTuned();
    EXPECT_EQ(read, c.expected) << c.key << " = " << c.stored;
  }
  Profile().SetIsGamePlayTutorial(true);
  EXPECT_EQ(prefs().GetInt("Tutorial", -1), 1);
}

TEST_F(EconomyManagerTest, PlayerNameIsRandomUntilWritten) {
  const std::string a = Profile().PlayerName();
  std::string b = Profile().PlayerName();
  // Two random draws may agree by chance, so up to ten more are made before the names are required
  // to differ.
  for (int i = 0; i < 10 && b == a; ++i) b = Profile().PlayerName();
  EXPECT_NE(a, b);
  const auto& firsts = UtilityClass::PlayerFirstNames();
  // The first name is whatever stands before the first space, and it must come from the shared
  // list. Reading a random name stores nothing, which is why the key is still absent below.
  const std::string first = a.substr(0, a.find(' '));
  EXPECT_NE(std::find(firsts.begin(), firsts.end(), first), firsts.end()) << a;
  EXPECT_FALSE(prefs().HasKey("Name"));

  Profile().SetPlayerName("Blaze Rush");
  EXPECT_EQ(Profile().PlayerName(), "Blaze Rush");
  EXPECT_EQ(Profile().PlayerName(), "Blaze Rush");
}

TEST_F(EconomyManagerTest, CoinWritesRaiseOnlyWhenHeard) {
  engine::LogCapture log;
  // No EventManager exists in this world yet, so the write must reach the store and the log
  // without anyone to raise to.
  Profile().SetCoins(500);  // no hub at all
  EXPECT_EQ(prefs().GetInt("Coins"), 500);
  EXPECT_TRUE(log.Contains("COINS UPDATED"));

  engine::GameObject& hubObject = world().CreateObject("Hub");
  EventManager* hub = hubObject.AddComponent<EventManager>();
  int coins_raised = 0, gems_raised = 0;
  hub->UpdateCoinsText.Add(&hubObject, [&] { ++coins_raised; });
  hub->UpdateGemsText.Add(&hubObject, [&] { ++gems_raised; });
  // With a hub present each setter raises its own slot once. Had SetGems also raised the coin
  // slot, coins_raised would be 2.
  Profile().SetCoins(700);
  Profile().SetGems(3);
  EXPECT_EQ(coins_raised, 1);
  EXPECT_EQ(gems_raised, 1);
  EXPECT_EQ(Profile().Coins(), 700);
  EXPECT_EQ(Profile().Gems(), 3);
}

TEST_F(EconomyManagerTest, SettersLogTheirLines) {
  engine::LogCapture log;
  Profile().SetSelectedLevel(3);
  Profile().SetSelectedMode(4);
  Profile().SetTutorialState(TutorialState::RaceLevel1);
  EXPECT_TRUE(log.Contains("VALUE:3"));
  EXPECT_TRUE(log.Contains("MODE ASSIGNED:4"));
  EXPECT_TRUE(log.Contains("NEW TUTORIAL STATE:RaceLevel1"));
  // RaceLevel1 is logged by name but stored as its number, 2. Reordering the enum would change the
  // meaning of progress already saved.
  EXPECT_EQ(prefs().GetInt("OverallTutorial"), 2);
}

TEST_F(EconomyManagerTest, DefaultControlsMatterOnlyWhileNoSchemeIsStored) {
  ScriptableobjectManager::Keys().DefaultControls = Controls::ONSCREENCONTROLS;
  EXPECT_EQ(Profile().SelectedControls(), Controls::ONSCREENCONTROLS);
  Profile().SetSelectedControls(Controls::TILTANDICONS);
  // A stored scheme wins over the default, so changing the default after the write must not show
  // through.
  ScriptableobjectManager::Keys().DefaultControls = Controls::TILETOSTEER;
  EXPECT_EQ(Profile().SelectedControls(), Controls::TILTANDICONS);
}

TEST_F(EconomyManagerTest, KeyNamesComeFromTheConfigurationRecordAtEachAccess) {
  // The key is changed after the profile was created. A profile that had copied its key names at
  // start would still write "Coins" and fail here.
  ScriptableobjectManager::Keys().CoinsKey = "Wallet";
  Profile().SetCoins(42);
  EXPECT_EQ(prefs().GetInt("Wallet"), 42);
  EXPECT_FALSE(prefs().HasKey("Coins"));
}

TEST_F(EconomyManagerTest, VolumesTypedAsWholeNumbersAtTheShellStillRead) {
  // The sound volume is stored as an integer and read as a float: 0 must come back as 0, not as
  // the default of 1.
  prefs().SetInt("Sound", 0);
  prefs().SetString("Music", "loud");
  EXPECT_FLOAT_EQ(Profile().SoundVolume(), 0.f);
  EXPECT_FLOAT_EQ(Profile().MusicVolume(), 0.5f);  // not a number: the default
}

// Balances stay within 0..INT_MAX and counters stop at INT_MAX, whatever the store held.
TEST_F(EconomyManagerTest, BalancesAndCountersSaturateAtTheirBounds) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  struct Case {
    const char* what;
    int stored;
    int delta;
    int coins;  // AddCoins(delta) and AddGems(delta)
  };
  // The sum is taken first and then held within 0..INT_MAX. 50 - 60 = -10 gives 0, and -20 + 5 =
  // -15 gives 0 too; raising the stored -20 to 0 before adding would give 5. The two cases at the
  // top and the most negative price also cover sums that do not fit an int.
  const Case cases[] = {
      {"prize at the top", kMax, 500, kMax},
      {"prize just below the top", kMax - 10, 500, kMax},
      {"price", 100, -60, 40},
      {"price above the balance", 50, -60, 0},
      {"most negative price", 10, kMin, 0},
      {"hand-edited negative balance", -20, 5, 0},
      {"plain prize", 0, 350, 350},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The store is set directly, so each case starts from exactly this balance, including the
    // negative one. Both currencies get the same start because they share one expected result.
    prefs().SetInt("Coins", c.stored);
    prefs().SetInt("Gems", c.stored);
    EXPECT_EQ(Profile().AddCoins(c.delta), c.coins);
    EXPECT_EQ(prefs().GetInt("Coins"), c.coins);
    EXPECT_EQ(Profile().AddGems(c.delta), c.coins);
    EXPECT_EQ(prefs().GetInt("Gems"), c.coins);
  }
  for (const int stored : {kMax, kMax - 1, 0}) {
    SCOPED_TRACE(stored);
    prefs().SetInt("LevelsPlayed", stored);
    prefs().SetInt("LevelsWon", stored);
    // The expected value avoids computing INT_MAX + 1, which is undefined for a signed int.
    // INT_MAX - 1 still moves up by one and then sits at the bound.
    const int next = stored == kMax ? kMax : stored + 1;
    EXPECT_EQ(Profile().CountLevelPlayed(), next);
    EXPECT_EQ(Profile().CountLevelWon(), next);
    EXPECT_EQ(Profile().LevelsPlayed(), next);
    EXPECT_EQ(Profile().LevelsWon(), next);
  }
  // The conversion behind such clamping takes a double: values beyond the int range stop at the
  // nearer bound, NaN becomes 0, and fractions are cut towards zero, so -2.9 gives -2 and not -3.
  EXPECT_EQ(engine::SaturatingToInt(1e308), kMax);
  EXPECT_EQ(engine::SaturatingToInt(-1e308), kMin);
  EXPECT_EQ(engine::SaturatingToInt(std::nan("")), 0);
  EXPECT_EQ(engine::SaturatingToInt(-2.9), -2);
}

// "Coins" as text reads as the default balance, with an error naming the key.
TEST_F(EconomyManagerTest, AWrongTypedBalanceIsLoggedByKey) {
  prefs().SetString("Coins", "abc");
  engine::LogCapture log;
  const int coins = Profile().Coins();
  EXPECT_EQ(coins, ScriptableobjectManager::Keys().DefaultCoins);
  EXPECT_TRUE(log.Contains("\"Coins\""));
  // The prize is added to the default the bad text read as, 10000 + 10 with the shipped default,
  // and the write replaces the text with an integer.
  EXPECT_EQ(Profile().AddCoins(10), coins + 10);  // and the next prize stores a number again
  EXPECT_EQ(prefs().TypeOf("Coins"), engine::PrefsStore::Type::Int);
}

// Once the key is deleted the profile answers with the car last set, 5, and not with the 0 an
// empty store gives at first.
TEST_F(EconomyManagerTest, SelectedCarRemembersTheLastWriteWhenTheKeyGoes) {
  Profile().SetSelectedCar(5);
  prefs().DeleteKey("Car");
  EXPECT_EQ(Profile().SelectedCar(), 5);
}

TEST_F(EconomyManagerTest, ASecondProfileDestroysItself) {
  engine::GameObject& other = world().CreateObject("OtherManagers");
  engine::Ref<engine::GameObject> watch(&other);
  EconomyManager* copy = other.AddComponent<EconomyManager>();
  // The first profile keeps the instance as soon as the second one wakes, but the second one's
  // object goes only with the next frame. The Ref then reads empty, where the raw pointer `copy`
  // must no longer be used.
  EXPECT_NE(EconomyManager::instance.Get(), copy);
  world().Frame(1.f / 60);
  EXPECT_TRUE(watch.IsEmpty());
}

}  // namespace
}  // namespace stuntcar::test
