// Saved progress: the exact stored text, the load rules for missing, empty and corrupt parts,
// repairs of out-of-range saved values, and the unlock rule at the next save.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/event_manager.h"
#include "data/saved_progress.h"
#include "data_fixture.h"
#include "platform/assets/record_json.h"
#include "platform/core/log.h"

namespace stuntcar::test {
namespace {

// A car with known values in the fields the tests look at; the rest keep the defaults of CarModel.
// The exact text expected below depends on these numbers, so a change here has to be matched
// there.
CarModel Car(const std::string& name, bool unlocked, Paints paint, int speed_steps) {
  CarModel car;
  car.name = name;
  car.IsUnlocked = unlocked;
  car.Price = 100;
  car.TopSpeed = 180.5f;
  car.CurrentPaint = paint;
  car.BodyMaterialsIndex = {0, 2};
  car.CarTuningAttributes.Speed = speed_steps;
  car._CamProperties.DistanceAdjustmentFactor = 0.25f;
  return car;
}

CarScriptableObject Garage(std::vector<CarModel> cars) {
  CarScriptableObject asset;
  asset.CarsData = std::move(cars);
  asset.HighestCarAttributes.TopSpeed = 300;
  asset.HighestCarAttributes.Acceleration = 100;
  asset.HighestCarAttributes.Handling = 100;
  asset.HighestCarAttributes.Nitro = 100;
  return asset;
}

// One level part with its closing separator, so that parts can simply be joined to make a saved
// text.
std::string Text(const LevelModel& level) {
  return engine::ToJsonText(level) + "/";
}

// The count is not limited here: the tests also pass 7 and -2 to make records that need repair.
LevelModel Stars(int stars) {
  LevelModel level;
  level.CompletedStarsCount = stars;
  return level;
}

TEST(SavedProgressTest, CarsAreWrittenWholeInDeclarationOrderEachFollowedByASlash) {
  const std::vector<CarModel> cars = {Car("Alpha", true, Paints::Red, 2),
                                      Car("Beta", false, Paints::Orignal, 0)};
  const std::string text = SavedProgress::WriteCars(cars);
  EXPECT_EQ(text, engine::ToJsonText(cars[0]) + "/" + engine::ToJsonText(cars[1]) + "/");
  // Spells out the stored form, so renaming or reordering a field, or renumbering an enum, fails
  // here before it can break existing saves. Enums are stored as numbers (Red is 5) and whole
  // floats keep a decimal, as in 0.0. Cutting at the first slash works because Alpha's record
  // holds none.
  EXPECT_EQ(text.substr(0, text.find('/')),
            R"({"name":"Alpha","PurchaseType":2,"IsUnlocked":true,"Model":0,"Price":100,)"
            R"("TopSpeed":180.5,"Acceleration":0.0,"Handling":0.0,"Nitro":0.0,"CurrentPaint":5,)"
            R"("BodyMaterialsIndex":[0,2],"CarTuningAttributes":{"Speed":2,"Acceleration":0,)"
            R"("Nitro":0,"Handling":0},"_CamProperties":{"HeightAdjustmentFactor":0.0,)"
            R"("DistanceAdjustmentFactor":0.25,"StartingHeightAdjustmentFactor":0.0,)"
            R"("StartingDistanceAdjustmentFactor":0.0}})");

  // The garage starts locked, in the original paint and untuned, so equality with `cars` can come
  // only from the text. The 3 passed to ApplyCars is the highest tuning step, and "CarsData" is
  // the key its log lines name.
  CarScriptableObject asset =
      Garage({Car("Alpha", false, Paints::Orignal, 0), Car("Beta", false, Paints::Orignal, 0)});
  SavedProgress::ApplyCars(text, asset, 3, "CarsData");
  EXPECT_EQ(asset.CarsData, cars);
}

TEST(SavedProgressTest, LevelsAreWrittenModeByModeInListOrder) {
  std::vector<ModeModel> modes(2);
  modes[0].LevelsData = {Stars(1), Stars(2)};
  modes[1].LevelsData = {Stars(3)};
  EXPECT_EQ(SavedProgress::WriteLevels(modes), Text(Stars(1)) + Text(Stars(2)) + Text(Stars(3)));
  // The text ends with a separator, so splitting gives one more, empty, part. Two records make
  // three parts, and loading has to treat the last as nothing to restore.
  EXPECT_EQ(SavedProgress::SplitParts("A/B/"), (std::vector<std::string_view>{"A", "B", ""}));
}

TEST(SavedProgressTest, CarPartsThatAreMissingEmptyOrCorruptLeaveTheAuthoredCar) {
  const CarModel saved = Car("Alpha", true, Paints::Pink, 1);
  struct Case {
    const char* what;
    std::string text;
    bool car0_saved;
    bool logged;
  };
  // Records are matched to cars by position. In "empty part" Alpha's record stands second, so car
  // 0 finds nothing and stays as authored. A part that is absent or empty is normal and silent;
  // one that cannot be read as an object is logged.
  const Case cases[] = {
      {"fewer parts than cars", engine::ToJsonText(saved) + "/", true, false},
      {"empty part", std::string("/").append(engine::ToJsonText(saved)).append("/"), false, false},
      {"corrupt part", "{\"name\":\"Alp/", false, true},
      {"not an object", "42/", false, true},
  };
  for (const Case& c : cases) {
    CarScriptableObject asset =
        Garage({Car("Alpha", false, Paints::Orignal, 0), Car("Beta", false, Paints::Orignal, 0),
                Car("Gamma", false, Paints::Orignal, 0)});
    // Copied before loading, since ApplyCars changes the garage in place.
    const CarScriptableObject authored = asset;
    engine::LogCapture log;
    SavedProgress::ApplyCars(c.text, asset, 3, "CarsData");
    EXPECT_EQ(asset.CarsData[0] == saved, c.car0_saved) << c.what;
    if (!c.car0_saved) {
      EXPECT_EQ(asset.CarsData[0], authored.CarsData[0]) << c.what;
    }
    EXPECT_EQ(asset.CarsData[2], authored.CarsData[2]) << c.what;
    EXPECT_EQ(log.Contains("CarsData"), c.logged) << c.what;
  }
}

TEST(SavedProgressTest, SavedCarValuesThatWouldIndexOutOfRangeOrReachAPathAreRepaired) {
  CarModel bad = Car("Alpha", true, Paints::Orignal, 0);
  std::string text = engine::ToJsonText(bad);
  // A tampered save: a name that climbs out of the car folder, a paint beyond the table, tuning
  // past the maximum.
  auto replace = [&](const std::string& from, const std::string& to) {
    // The searched text must be present: otherwise find returns npos and replace throws. The
    // opening quote in "Speed" matters as well, because it keeps the search from stopping at
    // "TopSpeed".
    text.replace(text.find(from), from.size(), to);
  };
  replace("\"name\":\"Alpha\"", "\"name\":\"..\"");
  replace("\"CurrentPaint\":9", "\"CurrentPaint\":42");
  replace("\"Speed\":0", "\"Speed\":9");
  CarScriptableObject asset = Garage({Car("Alpha", false, Paints::Orignal, 0)});
  engine::LogCapture log;
  // Each bad value is repaired on its own and the rest of the record is kept: the name returns to
  // the authored one, paint 42 to Orignal, and speed 9 comes down to the maximum of 3. One log
  // line for each makes the 3 counted below.
  SavedProgress::ApplyCars(text + "/", asset, 3, "CarsData");
  const CarModel& car = asset.CarsData[0];
  EXPECT_EQ(car.name, "Alpha");
  EXPECT_EQ(car.CurrentPaint, Paints::Orignal);
  EXPECT_EQ(car.CarTuningAttributes.Speed, 3);
  EXPECT_TRUE(car.IsUnlocked);  // what the player owns stays owned
  EXPECT_EQ(log.Count("CarsData"), 3);
}

// A tampered save whose car name holds the separator: that car falls back to its authored
// record (logged), and every later car still gets its own record, not its neighbour's.
TEST(SavedProgressTest, ANameHoldingTheSeparatorIsRefusedWithoutShiftingTheOtherCars) {
  std::vector<CarModel> saved = {Car("Alpha", true, Paints::Red, 1),
                                 Car("Beta", true, Paints::Pink, 2),
                                 Car("Gamma", true, Paints::Red, 3)};
  std::string text = SavedProgress::WriteCars(saved);
  text.replace(text.find("\"Beta\""), 6, "\"Be/t/a\"");
  // Three records and the empty end make 4 parts. The two slashes inside the name raise a plain
  // split to 6, while SplitRecords still finds 4, which is what keeps Gamma in third place.
  ASSERT_EQ(SavedProgress::SplitParts(text).size(), 6u);
  ASSERT_EQ(SavedProgress::SplitRecords(text).size(), 4u);

  CarScriptableObject asset =
      Garage({Car("Alpha", false, Paints::Orignal, 0), Car("Beta", false, Paints::Orignal, 0),
              Car("Gamma", false, Paints::Orignal, 0)});
  const CarScriptableObject authored = asset;
  engine::LogCapture log;
  SavedProgress::ApplyCars(text, asset, 3, "CarsData");
  EXPECT_EQ(asset.CarsData[0], saved[0]);
  EXPECT_EQ(asset.CarsData[1], authored.CarsData[1]);
  EXPECT_EQ(asset.CarsData[2], saved[2]);
  ASSERT_EQ(log.Count("record separator"), 1);
  EXPECT_TRUE(log.Contains("\"Be/t/a\""));

  // Levels are split the same way: a stray "/" inside a text keeps the later stars in place.
  std::vector<ModeModel> modes(1);
  modes[0].LevelsData = {Stars(0), Stars(0)};
  // The first record has a slash inside the text of a field levels do not use. Unlike the car name
  // above, this does not cost the level its record: its 1 star is still restored, and the second
  // level gets its own 2.
  SavedProgress::ApplyLevels("{\"CompletedStarsCount\":1,\"x\":\"a/b\"}/" + Text(Stars(2)), modes,
                             "LevelsData");
  EXPECT_EQ(modes[0].LevelsData[0].CompletedStarsCount, 1);
  EXPECT_EQ(modes[0].LevelsData[1].CompletedStarsCount, 2);
}

TEST(SavedProgressTest, EachLevelPartGivesBackOnlyItsOwnStars) {
  const std::string A = Text(Stars(2)), B = Text(Stars(3));
  struct Case {
    const char* what;
    std::string text;
    std::vector<int> stars;  // of four levels authored with 1 star each
    bool logged;
  };
  // The four levels are filled in order across both modes, three in the first and one in the
  // second. "empty part" splits into 2 stars, nothing, 3 stars and the empty end, which gives {2,
  // 1, 3, 1}. Out-of-range counts are held to 0..3: 7 becomes 3, -2 becomes 0, and the two levels
  // without a part keep their 1.
  const Case cases[] = {
      {"all parts", A + B + Text(Stars(0)) + Text(Stars(1)), {2, 3, 0, 1}, false},
      // A corrupt or missing part keeps the level's own stars, not a neighbour's.
      {"corrupt third part", A + B + "{oops/", {2, 3, 1, 1}, true},
      {"fewer parts than levels", A + B, {2, 3, 1, 1}, false},
      {"empty part", A + "/" + B, {2, 1, 3, 1}, false},
      {"stars out of range", Text(Stars(7)) + Text(Stars(-2)), {3, 0, 1, 1}, true},
  };
  for (const Case& c : cases) {
    std::vector<ModeModel> modes(2);
    modes[0].LevelsData = {Stars(1), Stars(1), Stars(1)};
    modes[1].LevelsData = {Stars(1)};
    modes[0].LevelsData[1].IsUnlocked = false;
    engine::LogCapture log;
    SavedProgress::ApplyLevels(c.text, modes, "LevelsData");
    std::vector<int> got;
    for (const ModeModel& m : modes)
      for (const LevelModel& l : m.LevelsData) got.push_back(l.CompletedStarsCount);
    EXPECT_EQ(got, c.stars) << c.what;
    EXPECT_EQ(log.Contains("LevelsData"), c.logged) << c.what;
    // Nothing but the stars comes back: unlocks are recomputed at the next save.
    EXPECT_FALSE(modes[0].LevelsData[1].IsUnlocked) << c.what;
  }
}

class DataStoreTest : public DataFixture {};

TEST_F(DataStoreTest, SavedProgressIsRestoredWhenTheStoreIsCreated) {
  AddManagers();
  Data().CarsScriptableObjectData->CarsData[3].IsUnlocked = true;
  Data().CarsScriptableObjectData->CarsData[3].CurrentPaint = Paints::Yellow;
  Data().ModesScriptableObjectData->_ModesData[1].LevelsData[0].CompletedStarsCount = 3;
  Data().SaveData(ScriptAbleObjectDataType::CarsData);
  Data().SaveData(ScriptAbleObjectDataType::LevelsData);
  ASSERT_TRUE(prefs().GetString("CarsData").ends_with("/"));

  // The world and the asset cache are dropped, so the edits above can return only through the
  // preferences store.
  Relaunch();
  AddManagers();
  EXPECT_TRUE(Data().CarsScriptableObjectData->CarsData[3].IsUnlocked);
  EXPECT_EQ(Data().CarsScriptableObjectData->CarsData[3].CurrentPaint, Paints::Yellow);
  // The three stars sit on a single level of mode 1, so the star total is 3 while the number of
  // played levels is 1.
  EXPECT_EQ(Data().GetCurrentStarsCount(1), 3);
  EXPECT_EQ(Data().GetCurrentPlayedLevels(1), 1);
}

// "CarsData" as a number and "LevelsData" as a float: the authored records stand, and each key
// is named in an error rather than skipped in silence.
TEST_F(DataStoreTest, SavedProgressOfTheWrongTypeIsLoggedByKey) {
  // Both values have to be in place, and the log captured, before AddManagers, because saved
  // progress is read when the data store is created.
  prefs().SetInt("CarsData", 5);
  prefs().SetFloat("LevelsData", 1.5f);
  engine::LogCapture log;
  AddManagers();
  // The quotes are part of the search, so exactly one line must name the key in quotes.
  EXPECT_EQ(log.Count("\"CarsData\""), 1);
  EXPECT_EQ(log.Count("\"LevelsData\""), 1);
  EXPECT_FALSE(Data().CarsScriptableObjectData->CarsData[1].IsUnlocked);
  EXPECT_EQ(prefs().GetInt("CarsData"), 5);  // what was stored stays stored
}

TEST_F(DataStoreTest, ALevelUnlocksAtTheNextLevelsSaveNotEarlier) {
  AddManagers();
  auto& racing = Data().ModesScriptableObjectData->_ModesData[1].LevelsData;
  ASSERT_FALSE(racing[1].IsUnlocked);
  const int needed = racing[1].StarsNeededToUnlock;
  // A level needing no stars would pass the query below without proving anything.
  ASSERT_GT(needed, 0);
  // Level 0 is given exactly the stars level 1 needs. From here the query answers true at once,
  // while the stored flag waits: saving the cars leaves it alone, and only saving the levels sets
  // it and writes it out.
  racing[0].CompletedStarsCount = needed;
  EXPECT_FALSE(racing[1].IsUnlocked);
  EXPECT_TRUE(Data().IsLevelUnlocked(1, 1));  // the query counts stars, not the flag

  Data().SaveData(ScriptAbleObjectDataType::CarsData);
  EXPECT_FALSE(racing[1].IsUnlocked);
  Data().SaveData(ScriptAbleObjectDataType::LevelsData);
  EXPECT_TRUE(racing[1].IsUnlocked);
  EXPECT_NE(prefs().GetString("LevelsData").find("\"IsUnlocked\":true"), std::string::npos);
}

TEST_F(DataStoreTest, TheSaveSlotOfTheHubSavesAndFollowsTheNextScenesHub) {
  engine::GameObject& managers = AddManagers();
  // The managers outlive the scene while its hub does not, so the data store has to subscribe
  // again when the next hub appears.
  world().KeepAcrossLoads(managers);
  world().CreateObject("EventManager").AddComponent<EventManager>();
  EventManager::instance->ScriptObjectDataSaveEvent.Invoke(ScriptAbleObjectDataType::CarsData);
  EXPECT_TRUE(prefs().HasKey("CarsData"));

  world().DestroySceneObjects();
  world().CreateObject("EventManager").AddComponent<EventManager>();
  // Exactly one subscription: 0 would mean that saves in the new scene are lost, 2 that each raise
  // saves twice.
  EXPECT_EQ(EventManager::instance->ScriptObjectDataSaveEvent.Count(), 1);
  EventManager::instance->ScriptObjectDataSaveEvent.Invoke(ScriptAbleObjectDataType::LevelsData);
  EXPECT_TRUE(prefs().HasKey("LevelsData"));
}

TEST_F(DataStoreTest, InvalidModeAndLevelNumbersAreLoggedAndAnswerNothing) {
  AddManagers();
  engine::LogCapture log;
  EXPECT_EQ(Data().GetCurrentStarsCount(-1), 0);
  EXPECT_TRUE(log.Contains("Invalid ModeNumber: -1"));
  // Bad numbers answer 0 or false rather than stopping the run. Mode 1, level 0 is the valid
  // counterpart that must still answer true.
  EXPECT_EQ(Data().GetTotalLevels(99), 0);
  EXPECT_EQ(Data().GetCurrentPlayedLevels(10), 0);
  EXPECT_TRUE(log.Contains("Invalid ModeNumber: 99"));
  EXPECT_FALSE(Data().IsLevelUnlocked(0, -1));
  EXPECT_FALSE(Data().IsLevelUnlocked(99, 0));
  EXPECT_TRUE(Data().IsLevelUnlocked(1, 0));
  EXPECT_EQ(Data().GetTotalLevels(1), 15);
}

TEST_F(DataStoreTest, StoredSelectionsOutOfRangeFallBackToTheFirstEntry) {
  AddManagers();
  // Values past the end and below zero, written straight to the store. Each of the three lookups
  // falls back to entry 0 and logs once, which gives the count of 3.
  prefs().SetInt("Car", 99);
  prefs().SetInt("Mode", -3);
  prefs().SetInt("Environment", 12);
  engine::LogCapture log;
  EXPECT_EQ(Data().CurrentCar(), &Data().CarsScriptableObjectData->CarsData[0]);
  EXPECT_EQ(Data().CurrentMode(), &Data().ModesScriptableObjectData->_ModesData[0]);
  EXPECT_EQ(Data().CurrentEnvironment(),
            &Data().EnvironmentScriptableObjectData->_EnvironmentsData[0]);
  EXPECT_EQ(log.Count("out of range"), 3);
  EXPECT_EQ(prefs().GetInt("Car"), 99);  // what was stored stays stored
  // Direct lookups by number do not fall back: they return nullptr, which callers must check. Mode
  // 1 has 15 levels, numbered 0 to 14, so 15 is the first number past the end.
  EXPECT_EQ(Data().GetCar(12), nullptr);
  EXPECT_EQ(Data().GetLevel(1, 15), nullptr);
}

TEST_F(DataStoreTest, ResetCarDataLocksEveryCarButTheFirst) {
  AddManagers();
  auto& cars = Data().CarsScriptableObjectData->CarsData;
  cars[4].IsUnlocked = true;
  cars[4].CurrentPaint = Paints::Red;
  cars[4].CarTuningAttributes.Nitro = 2;
  // The first car starts locked, the opposite of the expected result, so the test shows that the
  // reset unlocks it and does not merely skip it.
  cars[0].IsUnlocked = false;
  engine::LogCapture log;
  Data().ResetCarData();
  EXPECT_TRUE(cars[0].IsUnlocked);
  EXPECT_FALSE(cars[4].IsUnlocked);
  EXPECT_EQ(cars[4].CurrentPaint, Paints::Orignal);
  // A value-initialised TuningUpdates stands for an untuned car, so the Nitro step set above must
  // be gone.
  EXPECT_EQ(cars[4].CarTuningAttributes, TuningUpdates{});
  EXPECT_TRUE(log.Contains("CARS DATA HAS BEEN RESET"));
  EXPECT_FALSE(prefs().HasKey("CarsData"));  // nothing is saved
}

}  // namespace
}  // namespace stuntcar::test
