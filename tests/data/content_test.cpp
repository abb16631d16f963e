// The shipped content loads cleanly and keeps the rules of assets/README.md; broken content
// fails its load with an error naming the file and the field.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "data/economy_manager.h"
#include "data/scriptableobject_manager.h"
#include "data_fixture.h"
#include "platform/assets/data_asset.h"
#include "platform/assets/record_json.h"
#include "platform/assets/resource_path.h"
#include "platform/assets/temp_assets.h"
#include "platform/core/log.h"

namespace stuntcar::test {
namespace {

// Shipped JSON assets are loaded through the real managers and checked for the counts, names and
// ordering the game relies on, and then deliberately damaged copies are loaded to see what is
// reported. The healthy cases use DataFixture, whose AddManagers call triggers the loading. The
// damaged cases read a shipped file, change it in memory, write it to a temporary assets folder
// and search the captured log. Both kinds clear the asset cache around each test, so no result
// depends on what an earlier one loaded.
class ContentTest : public DataFixture {};

TEST_F(ContentTest, EveryShippedAssetLoadsWithoutAnError) {
  // The capture has to exist before AddManagers, since the assets load while the components are
  // being added.
  engine::LogCapture log;
  AddManagers();
  for (const auto& line : log.Lines()) {
    EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
  }
  std::string error;
  EXPECT_TRUE(Data().CheckContent(&error)) << error;
  // A second capture starts empty, so the count of one below covers only what ValidateData writes
  // and not the lines from loading.
  engine::LogCapture validate;
  Data().ValidateData();
  EXPECT_EQ(validate.Lines().size(), 1u) << validate.Lines().front().text;
  EXPECT_TRUE(validate.Contains("DATA VALIDATED"));
}

TEST_F(ContentTest, CarsDataHasWhatTheGarageAndTheTutorialNeed) {
  AddManagers();
  const auto& cars = Data().CarsScriptableObjectData->CarsData;
  ASSERT_GE(cars.size(), 10u);
  EXPECT_TRUE(cars[0].IsUnlocked);
  std::set<PurchaseType> kinds;
  std::set<std::string> names;
  for (size_t i = 0; i < cars.size(); ++i) {
    // Car 0 is the one car that ships unlocked; every later one has to be obtained.
    if (i > 0) {
      EXPECT_FALSE(cars[i].IsUnlocked) << i;
    }
    EXPECT_TRUE(engine::IsSafeName(cars[i].name)) << cars[i].name;
    // Saved cars are stored as text with a slash after each and split again at every slash, so a
    // slash inside a name would cut one car into two broken parts.
    EXPECT_EQ(cars[i].name.find('/'), std::string::npos);
    EXPECT_FALSE(cars[i].BodyMaterialsIndex.empty()) << i;
    kinds.insert(cars[i].PurchaseType);
    names.insert(cars[i].name);
  }
  // A set drops duplicates, so equal sizes mean that no two cars share a name.
  EXPECT_EQ(names.size(), cars.size());
  // Set equality works both ways: each of these four purchase types occurs on at least one car,
  // and no car uses another.
  EXPECT_EQ(kinds, (std::set<PurchaseType>{PurchaseType::Ad, PurchaseType::Gems,
                                           PurchaseType::Coins, PurchaseType::Money}));
  EXPECT_LT(ScriptableobjectManager::Keys().TutorialCar, static_cast<int>(cars.size()));
  EXPECT_EQ(Data().CarsScriptableObjectData->_PaintsData.size(), 10u);
}

TEST_F(ContentTest, ModesHaveTheLevelsTheirRulesNeed) {
  AddManagers();
  const auto& modes = Data().ModesScriptableObjectData->_ModesData;
  // Fatal on a mismatch, because the lines below index this list by the numeric value of Mode.
  ASSERT_EQ(modes.size(), 10u);
  EXPECT_EQ(modes[static_cast<int>(Mode::Racing)].LevelsData.size(), 15u);
  EXPECT_EQ(modes[static_cast<int>(Mode::Chase)].LevelsData.size(), 15u);
  EXPECT_EQ(modes[static_cast<int>(Mode::Elimination)].LevelsData.size(), 15u);
  EXPECT_GE(modes[static_cast<int>(Mode::TimeTrail)].LevelsData.size(), 10u);
  for (Mode m : {Mode::Stunts, Mode::Arena, Mode::AirBorne, Mode::Endless})
    EXPECT_GE(modes[static_cast<int>(m)].LevelsData.size(), 1u) << EnumName(m);
  // Opponents get harder through a race list: the strongest of the last level beats the first's.
  auto rank = [](AIDifficulty d) {
    // Strength is the position in this list and not the numeric value of the enum, so UltraEasy
    // ranks 0 and Pro ranks 5. A difficulty left out of the list would rank 6, above Pro, so a new
    // one has to be added here in its place.
    const AIDifficulty order[] = {AIDifficulty::UltraEasy, AIDifficulty::SuperEasy,
                                  AIDifficulty::Easy,      AIDifficulty::Medium,
                                  AIDifficulty::Hard,      AIDifficulty::Pro};
    return static_cast<int>(std::find(std::begin(order), std::end(order), d) - std::begin(order));
  };
  for (Mode m : {Mode::Racing, Mode::Elimination, Mode::Chase}) {
    const auto& levels = modes[static_cast<int>(m)].LevelsData;
    // Starting below the lowest rank lets the first level pass whatever its opponents are.
    int previous = -1;
    for (const LevelModel& level : levels) {
      // The strongest opponent stands for the level. Levels whose strongest are Easy, Medium,
      // Medium give 2, 3, 3 and pass, as equal ranks are allowed, while a drop back to Easy would
      // fail. A level without opponents counts as 0.
      int strongest = 0;
      for (const AIAttributes& a : level.AIData.AICARS)
        strongest = std::max(strongest, rank(a.Difficulty));
      EXPECT_GE(strongest, previous) << EnumName(m);
      previous = strongest;
    }
  }
  // A fresh install: every counter reads 0 and the first level of the four normal modes plays.
  for (int m = 0; m < 4; ++m) {
    // The fixture's store is in memory and starts empty, so no saved stars can raise these
    // counters.
    EXPECT_EQ(Data().GetCurrentPlayedLevels(m), 0);
    EXPECT_TRUE(Data().IsLevelUnlocked(m, 0));
  }
  EXPECT_EQ(Data().EnvironmentScriptableObjectData->_EnvironmentsData.size(), 7u);
  EXPECT_EQ(Data().BoostersScriptableObjectData->_BoosterData.size(), 4u);
}

// These are the values of freshly constructed records, before any JSON is read into them; no
// fixture or asset is needed.
TEST(RecordDefaultsTest, NewRecordsCarryTheirDefaults) {
  const CarModel car;
  EXPECT_EQ(car.PurchaseType, PurchaseType::Coins);
  EXPECT_EQ(car.CurrentPaint, Paints::Orignal);
  EXPECT_FALSE(car.IsUnlocked);
  const LevelModel level;
  EXPECT_TRUE(level.IsUnlocked);
  EXPECT_TRUE(level.AllowAIHealthRestoreafterwreckages);
  EXPECT_EQ(level.LapData.TotalLaps, -1);
  EXPECT_EQ(level.TimerData.TimeDuration, -1);
  EXPECT_EQ(level.AIData.OpponentEndingIndexOfWayPoint, 68);
}

// Loads one shipped file with a change, expecting the load to fail naming the field.
class BrokenContentTest : public ::testing::Test {
 protected:
  // Clearing on both sides matters: a cached asset could otherwise be handed back in place of the
  // changed file, or outlive this test and reach the next one.
  BrokenContentTest() { engine::ClearDataAssetCache(); }
  ~BrokenContentTest() override { engine::ClearDataAssetCache(); }

  // Reads a shipped file as plain JSON, without the record rules, so that a test can alter it. A
  // failed read is recorded and gives a null value, because EXPECT does not stop the test. Call it
  // before creating a TempAssets, which redirects where assets are found.
  static nlohmann::ordered_json Shipped(const std::string& file) {
    std::string error;
    auto j = engine::LoadJsonFile(engine::AssetsRoot() / "ScriptableObject" / file, &error);
    EXPECT_TRUE(j) << error;
    return j ? *j : nlohmann::ordered_json();
  }
  // Writes the changed JSON to a temporary assets folder, loads it as T and returns the first load
  // error. T has to be the record type belonging to the file. With no such error the result is
  // empty, which makes the caller's searches for the file and field fail.
  template <class T>
  std::string LoadError(const std::string& file, const nlohmann::ordered_json& json) {
    engine::test::TempAssets temp;
    temp.Write("ScriptableObject/" + file, json.dump(1));
    engine::LogCapture log;
    // Asset paths carry no extension, so the five characters of ".json" are cut: "CarData.json"
    // loads as "ScriptableObject/CarData".
    EXPECT_EQ(engine::LoadDataAsset<T>("ScriptableObject/" + file.substr(0, file.size() - 5)),
              nullptr);
    const auto lines = log.Matching("Cannot load data asset");
    return lines.empty() ? "" : lines.front();
  }
};

TEST_F(BrokenContentTest, EachRuleNamesItsFileAndField) {
  struct Case {
    const char* file;
    const char* pointer;  // JSON pointer of the value to change
    nlohmann::ordered_json value;
    const char* field;  // expected in the message
  };
  // The pointer and the expected field name the same place in two notations: /CarsData/3/name is
  // reported as CarsData[3].name. Paint 10 is just past the ten shipped paints, numbered 0 to 9,
  // and the GemKey row gives gems the key name that coins already use.
  const Case cases[] = {
      {"CarData.json", "/BaseCarAttributes/Acceleration", 0, "BaseCarAttributes.Acceleration"},
      {"CarData.json", "/CarsData/3/name", "..", "CarsData[3].name"},
      {"CarData.json", "/CarsData/3/CurrentPaint", 10, "CarsData[3].CurrentPaint"},
      {"CarData.json", "/CarsData/0/IsUnlocked", false, "CarsData[0].IsUnlocked"},
      {"CarData.json", "/CarsData/2/TopSpeed", 999, "CarsData[2].TopSpeed"},
      {"CarData.json", "/_PaintsData/4/PaintType", 5, "_PaintsData[4].PaintType"},
      {"ModesData.json", "/_ModesData/0/LevelsData/2/TimerData/TimeDuration", 0,
       "_ModesData[0].LevelsData[2].TimerData.TimeDuration"},
      {"ModesData.json", "/_ModesData/1/LevelsData/4/Prize", 1,
       "_ModesData[1].LevelsData[4].Prize"},
      {"ModesData.json", "/_ModesData/1/LevelsData/4/AIData/AICARS/0/Difficulty", 9,
       "_ModesData[1].LevelsData[4].AIData.AICARS[0].Difficulty"},
      {"ModesData.json", "/_ModesData/3/LevelsData/0/LevelIndex", 0,
       "_ModesData[3].LevelsData[0].LevelIndex"},
      {"ModesData.json", "/_ModesData/2/LevelsData/0/LapData/_LapType", 2,
       "_ModesData[2].LevelsData[0].LapData._LapType"},
      {"ModesData.json", "/_ModesData/1/LevelsData/0/UnknownField", 1, "UnknownField"},
      {"EnvironmentData.json", "/_EnvironmentsData/2/SceneName", "../Desert",
       "_EnvironmentsData[2].SceneName"},
      {"EnvironmentData.json", "/TyreLayer", 40, "TyreLayer"},
      {"AIData.json", "/Attributes/Difficulty/3/Difficulty", 0,
       "Attributes.Difficulty[3].Difficulty"},
      {"AIData.json", "/Attributes/maxEngineRPM", 500, "Attributes.maxEngineRPM"},
      {"BoostersData.json", "/_BoosterData/1/Duration", 0, "_BoosterData[1].Duration"},
      {"BoostersData.json", "/_BoosterData/2/Type", 0, "_BoosterData[2].Type"},
      {"GameData.json", "/_GameData/GemKey", "Coins", "_GameData.GemKey"},
      {"GameData.json", "/_GameData/DefaultControls", 4, "_GameData.DefaultControls"},
  };
  for (const Case& c : cases) {
    nlohmann::ordered_json json = Shipped(c.file);
    // Indexing by pointer creates a member that is absent, which is how the UnknownField row adds
    // a field the record does not have.
    json[nlohmann::ordered_json::json_pointer(c.pointer)] = c.value;
    std::string error;
    const std::string f = c.file;
    // The record type is a template argument, so each file name needs its own branch. A row for a
    // file without a branch leaves error empty and fails both checks below.
    if (f == "CarData.json") error = LoadError<CarScriptableObject>(f, json);
    if (f == "ModesData.json") error = LoadError<ModesScriptableObject>(f, json);
    if (f == "EnvironmentData.json") error = LoadError<EnvironmentScriptableObject>(f, json);
    if (f == "AIData.json") error = LoadError<AiScriptableObject>(f, json);
    if (f == "BoostersData.json") error = LoadError<BoostersScriptableObject>(f, json);
    if (f == "GameData.json") error = LoadError<GameDataScriptableObject>(f, json);
    EXPECT_NE(error.find(c.file), std::string::npos) << c.pointer << ": " << error;
    EXPECT_NE(error.find(c.field), std::string::npos) << c.pointer << ": " << error;
  }
}

TEST_F(BrokenContentTest, ABrokenAssetLeavesTheGameRunningOnAnEmptyOne) {
  engine::test::TempAssets temp;  // nothing in it
  std::string error;
  auto store = engine::PrefsStore::Open(":memory:", &error);
  engine::PrefsStore::SetCurrent(store.get());
  {
    // The inner block destroys the world while the store is still current, the same order as in
    // the fixture's destructor.
    engine::World world;
    engine::LogCapture log;
    auto* data = world.CreateObject("Managers").AddComponent<ScriptableobjectManager>();
    EXPECT_TRUE(log.Contains("ScriptableObject/CarData"));
    // A failed load still leaves an object here, so code can reach its lists without a null check.
    // The car list is empty, hence no current car, and the keys fall back to their built-in
    // defaults, such as 10000 coins.
    EXPECT_NE(data->CarsScriptableObjectData, nullptr);
    EXPECT_EQ(data->CurrentCar(), nullptr);
    EXPECT_EQ(ScriptableobjectManager::Keys().DefaultCoins, 10000);
  }
  engine::PrefsStore::SetCurrent(nullptr);
}

TEST_F(BrokenContentTest, OpponentsNeedEnoughCarsToNeverShareOne) {
  // Two cars only: a race with 4 opponents cannot be filled.
  std::map<std::string, nlohmann::ordered_json> files;
  for (const char* f :
       {"CarData.json", "ModesData.json", "LevelData.json", "EnvironmentData.json", "AIData.json",
        "CustomCarProperties.json", "BoostersData.json", "GameData.json"})
    files[f] = Shipped(f);
  auto& cars = files["CarData.json"]["CarsData"];
  // The new array is built from copies of the first two cars before it replaces the list that cars
  // refers to.
  cars = nlohmann::ordered_json::array({cars[0], cars[1]});
  // Car indexes must fit the shortened list as well. The default tutorial car is 8, so without
  // this a second rule would be broken and the single expected message would no longer be about
  // opponents alone.
  files["GameData.json"]["_GameData"]["TutorialCar"] = 1;
  files["GameData.json"]["_GameData"]["EditerTestingCar"] = 1;
  // Created only after all shipped files are in memory, because from here on assets are looked up
  // in the temporary folder.
  engine::test::TempAssets temp;
  for (const auto& [name, json] : files) temp.Write("ScriptableObject/" + name, json.dump());
  std::string error;
  auto store = engine::PrefsStore::Open(":memory:", &error);
  engine::PrefsStore::SetCurrent(store.get());
  {
    engine::World world;
    engine::LogCapture log;
    world.CreateObject("Managers").AddComponent<ScriptableobjectManager>();
    const auto lines = log.Matching("Game data does not fit together");
    // Each file is valid by itself; the conflict shows only when cars and levels are compared, and
    // it is reported in one line. The assertion is fatal because lines[0] is read next.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(
        lines[0].find("ScriptableObject/ModesData: _ModesData[1].LevelsData[0].AIData.AICARS"),
        std::string::npos)
        << lines[0];
  }
  engine::PrefsStore::SetCurrent(nullptr);
}

}  // namespace
}  // namespace stuntcar::test
