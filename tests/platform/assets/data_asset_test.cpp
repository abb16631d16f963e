/*
 * Tests the loader that turns a JSON file into a shared, cached record. Each test writes files
 * into a temporary asset folder, loads them by a path without the extension, and checks the record
 * or the logged error. A successful load is cached by path and later loads return the same object,
 * while a failed load gives null and is tried again next time. The cache outlives a single test,
 * so the fixture empties it after each one.
 */
#include "platform/assets/data_asset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "temp_assets.h"

namespace engine {
namespace {

using test::TempAssets;

struct CarEntry {
  std::string Name;
  int Price = 0;
  RECORD_FIELDS(Name, Price)
};

struct CarData {
  std::vector<CarEntry> Cars;
  int Selected = 0;
  RECORD_FIELDS(Cars, Selected)

  bool Validate(std::string* error) const {
    // Checks a rule that spans two fields, which reading them one by one cannot do. An empty Cars
    // list fails even with the default Selected of 0, since 0 < 0 is false.
    if (Selected >= 0 && Selected < static_cast<int>(Cars.size())) return true;
    *error = "Selected: " + std::to_string(Selected) + " is not a car index (0.." +
             std::to_string(Cars.size()) + ")";
    return false;
  }
};

class DataAssetTest : public ::testing::Test {
 protected:
  // The tests share one asset path, so without this a later test would get the record cached by an
  // earlier one instead of its own file.
  void TearDown() override { ClearDataAssetCache(); }
  TempAssets assets_;
};

constexpr const char* kCarData =
    R"({"Cars":[{"Name":"Car1","Price":100},{"Name":"Car2","Price":250}],"Selected":1})";

TEST_F(DataAssetTest, LoadsOnceAndSharesTheChangedRecord) {
  assets_.Write("ScriptableObject/CarData.json", kCarData);
  std::shared_ptr<CarData> first = LoadDataAsset<CarData>("ScriptableObject/CarData");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Cars.at(1).Price, 250);

  first->Cars[1].Price = 999;  // the game changes assets in place
  // The file now differs from both the original and the changed record, so the next load shows
  // which source was used. Selected is left out and keeps 0, a valid index for the one car.
  assets_.Write("ScriptableObject/CarData.json", R"({"Cars":[{"Name":"Other"}]})");
  std::shared_ptr<CarData> second = LoadDataAsset<CarData>("ScriptableObject/CarData");
  EXPECT_EQ(second, first);
  EXPECT_EQ(second->Cars[1].Price, 999);

  ClearDataAssetCache();
  // first still owns the old record, so its address cannot be reused and the pointer comparison
  // below truly tells the two objects apart.
  std::shared_ptr<CarData> fresh = LoadDataAsset<CarData>("ScriptableObject/CarData");
  ASSERT_TRUE(fresh);
  EXPECT_NE(fresh, first);
  EXPECT_EQ(fresh->Cars.at(0).Name, "Other");
}

TEST_F(DataAssetTest, BadAssetsGiveNullAndAnErrorNamingFileAndField) {
  const std::string file = (assets_.Root() / "ScriptableObject/CarData.json").string();
  struct Case {
    std::string text;
    std::string error;
  };
  // The cases fail at different stages: a wrong value type, an unknown key, the record's own
  // Validate, and broken JSON text. Column 10 in the last one is just past the end of its nine
  // characters.
  const std::vector<Case> cases = {
      {R"({"Cars":[{"Name":"Car1"},{"Price":"cheap"}]})",
       file + ": Cars[1].Price: expected an integer, got string \"cheap\""},
      {R"({"Cars":[{"Name":"Car1","Colour":3}]})", file + ": Cars[0].Colour: unknown key"},
      {R"({"Cars":[{"Name":"Car1"}],"Selected":4})",
       file + ": Selected: 4 is not a car index (0..1)"},
      {R"({"Cars":[)", file + ": line 1, column 10, in Cars: syntax error"},
  };
  for (const Case& c : cases) {
    assets_.Write("ScriptableObject/CarData.json", c.text);
    // A new capture for each case, so exactly one line must come from this load. The cache needs
    // no clearing between cases because none of them succeeds.
    LogCapture log;
    EXPECT_EQ(LoadDataAsset<CarData>("ScriptableObject/CarData"), nullptr) << c.text;
    ASSERT_EQ(log.Lines().size(), 1u) << c.text;
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_NE(
        log.Lines()[0].text.find("Cannot load data asset ScriptableObject/CarData: " + c.error),
        std::string::npos)
        << log.Lines()[0].text;
  }

  // A failure is not remembered: once the file is fixed it loads.
  assets_.Write("ScriptableObject/CarData.json", kCarData);
  EXPECT_NE(LoadDataAsset<CarData>("ScriptableObject/CarData"), nullptr);
}

TEST_F(DataAssetTest, MissingFilesAndBadPathsGiveNull) {
  LogCapture log;
  EXPECT_EQ(LoadDataAsset<CarData>("ScriptableObject/Nothing"), nullptr);
  EXPECT_TRUE(log.Contains("Cannot load data asset ScriptableObject/Nothing: cannot open"));
  // A path that climbs out of the asset folder is refused as a path, with a message of its own,
  // rather than reported as a file that cannot be opened.
  EXPECT_EQ(LoadDataAsset<CarData>("../CarData"), nullptr);
  EXPECT_TRUE(log.Contains("Rejected resource path \"../CarData\""));
}

}  // namespace
}  // namespace engine
