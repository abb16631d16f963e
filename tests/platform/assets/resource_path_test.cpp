/*
 * Checks how resource names become files under the assets root and which names are refused. Most
 * tests set up a temporary root, resolve or load something from it and read the captured log,
 * since a refusal must leave an error there as well as return nothing. The root itself is state
 * shared by the whole process, taken from a call, an environment variable or the build, so the
 * test that changes it also puts it back.
 */
#include "platform/assets/resource_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/assets/scene_builder.h"
#include "platform/core/log.h"
#include "temp_assets.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using test::TempAssets;

// The extension may come with or without its dot, and an empty one leaves the name as it is. A
// folder or file name that merely begins with two dots is accepted, because only a part that is
// exactly ".." steps upwards.
TEST(ResourcePath, ResolvesPlainPathsUnderTheRoot) {
  TempAssets assets;
  struct Case {
    std::string resource, extension;
    fs::path expected;
  };
  const std::vector<Case> cases = {
      {"ScriptableObject/CarData", ".json", "ScriptableObject/CarData.json"},
      {"Cars/Endless Racing/PlayerCars/Car 3", ".json",
       "Cars/Endless Racing/PlayerCars/Car 3.json"},
      {"Sounds/Crash", "wav", "Sounds/Crash.wav"},
      {"settings.json", "", "settings.json"},
      {"Cars/..hidden car", ".json", "Cars/..hidden car.json"},
  };
  LogCapture log;
  for (const Case& c : cases) {
    std::optional<fs::path> path = ResolveResource(c.resource, c.extension);
    ASSERT_TRUE(path) << c.resource;
    EXPECT_EQ(*path, assets.Root() / c.expected);
  }
  EXPECT_TRUE(log.Lines().empty());
}

TEST(ResourcePath, RejectsPathsThatCouldLeaveTheRootAndLogsThem) {
  TempAssets assets;
  fs::create_directories(assets.Root() / "Cars");
  // The link leads to the folder above the root, so "Cars/Outside/secret" contains no suspicious
  // part and can be refused only by following the link.
  fs::create_directory_symlink(assets.Root().parent_path(), assets.Root() / "Cars" / "Outside");

  const std::vector<std::string> bad = {
      "/etc/passwd",
      "../x",
      "a/../b",
      "a/..",
      "./a",
      "a/./b",
      "a\\b",
      "a//b",
      "a/",
      "/",
      "",
      std::string("a\0b", 3),
      "a\nb",
      "Cars/Outside/secret",
  };
  for (const std::string& resource : bad) {
    // A new capture for each name keeps the count exact: one refusal writes one error line.
    LogCapture log;
    EXPECT_FALSE(ResolveResource(resource)) << resource;
    ASSERT_EQ(log.Lines().size(), 1u) << resource;
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_NE(log.Lines()[0].text.find("Rejected resource path"), std::string::npos);
  }
  LogCapture log;
  ResolveResource("../x");
  // The length is given because a plain literal would end at the zero byte and test just "a". In
  // the log that byte must appear escaped as \x00.
  ResolveResource(std::string("a\0b", 3));
  EXPECT_TRUE(log.Contains("\"../x\""));
  EXPECT_TRUE(log.Contains("\"a\\x00b\""));
  // The extension is checked as well, since it could lead out of the root after a harmless name.
  EXPECT_FALSE(ResolveResource("Sounds/Crash", "/../../x"));
}

// Templates already read are found by their path's letters: a file about to be read must still
// have its links followed, and a bad path must not reach a cached template by its letters.
TEST(ResourcePath, TemplatesAreReadOnlyFromInsideTheRoot) {
  TempAssets assets;
  const std::string text = R"({"object": {"name": "Car"}})";
  assets.Write("Cars/Car.json", text);
  fs::create_directory_symlink(assets.Root().parent_path(), assets.Root() / "Cars" / "Outside");
  // The file outside the root holds a valid template, so only its location can make the load fail.
  std::ofstream(assets.Root().parent_path() / "Secret.json") << text;
  std::string error;
  // This first load puts the template in the cache. Two of the paths below are other spellings of
  // the same file and must be refused even though it has already been read.
  ASSERT_TRUE(TemplateJson("Cars/Car", &error)) << error;
  for (const char* resource : {"Cars/Outside/Secret", "Cars/Outside/../Car", "Cars//Car"}) {
    LogCapture log;
    EXPECT_FALSE(TemplateJson(resource, &error)) << resource;
    EXPECT_TRUE(log.Contains("Rejected resource path")) << resource;
  }
}

TEST(ResourcePath, RootComesFromOverrideThenEnvironmentThenBuild) {
  ::unsetenv("STUNTCAR_ASSETS");
  EXPECT_EQ(AssetsRoot(), fs::path(STUNTCAR_ASSETS_DIR));
  ::setenv("STUNTCAR_ASSETS", "/tmp/from-env", 1);
  EXPECT_EQ(AssetsRoot(), fs::path("/tmp/from-env"));
  // A root set by call wins over the environment variable, which is still set at this point.
  SetAssetsRoot("/tmp/from-call");
  EXPECT_EQ(AssetsRoot(), fs::path("/tmp/from-call"));
  EXPECT_EQ(ResolveResource("A/B"), fs::path("/tmp/from-call/A/B.json"));
  // An empty path removes the override, and the environment variable counts again.
  SetAssetsRoot({});
  EXPECT_EQ(AssetsRoot(), fs::path("/tmp/from-env"));
  ::unsetenv("STUNTCAR_ASSETS");
}

TEST(ResourcePath, SafeNames) {
  for (std::string name : {"Car 3", "Car1", "Sports-Car_2", "Ä car", "car.v2"})
    EXPECT_TRUE(IsSafeName(name)) << name;
  // The rule for names is stricter than the one for paths: two dots in a row are refused anywhere,
  // so "..a" fails here although a path part may begin that way.
  for (std::string name : {"", ".", "..", "a/b", "/a", "a\\b", "..a", "a..b", "a\tb", "\x7f"})
    EXPECT_FALSE(IsSafeName(name)) << name;
  EXPECT_FALSE(IsSafeName(std::string("a\0b", 3)));
}

TEST(ResourcePath, LoadJsonFileNamesFileLineAndColumn) {
  TempAssets assets;
  fs::path good = assets.Write("good.json", R"({"a":[1,2]})");
  std::string error;
  auto json = LoadJsonFile(good, &error);
  ASSERT_TRUE(json) << error;
  EXPECT_EQ((*json)["a"][1], 2);

  // The two-byte character counts as one column.
  fs::path bad = assets.Write("bad.json", "{\n  \"Name\": \"\xC3\x84\", \"Price\": 10x\n}");
  EXPECT_FALSE(LoadJsonFile(bad, &error));
  // Searching at position 0 and expecting 0 tests that the message starts with this text, leaving
  // the parser's own wording after it open. The x of 10x is the 27th character of its line;
  // counted in bytes it would be the 28th.
  EXPECT_EQ(error.rfind(bad.string() + ": line 2, column 27, after Price: syntax error", 0), 0u)
      << error;

  EXPECT_FALSE(LoadJsonFile(assets.Root() / "missing.json", &error));
  EXPECT_EQ(error, "cannot open " + (assets.Root() / "missing.json").string() +
                       ": No such file or directory");
  // A folder can exist and still not be a file to read, so it gets a message of its own.
  EXPECT_FALSE(LoadJsonFile(assets.Root(), &error));
  EXPECT_NE(error.find("it is a folder"), std::string::npos);
}

}  // namespace
}  // namespace engine
