// The crash-reporting stand-in: reports as JSON lines with keys and breadcrumbs, fatal or not,
// and no secret in the file.

#include "platform/sdk/crash_reporter.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "sdk_fixture.h"

namespace engine {
namespace {

using test::SdkFixture;

class CrashReporterTest : public SdkFixture {
 protected:
  // Usable only after Build, since sdks is null until then.
  CrashReporter& crashes() { return sdks->crashReporter(); }
  // Parses the file afresh on each call; a file that doesn't exist gives an empty list.
  std::vector<nlohmann::json> Reports() const { return ReadLines(folder / "crashes.jsonl"); }
};

// Three reports are written: one recorded exception and two identical uncaught ones on either side
// of the fatal switch, so the switch alone explains their different flags.
TEST_F(CrashReporterTest, ReportsCarryKeysLatestBreadcrumbsAndTheFatalFlag) {
  Build();
  crashes().SetCustomKey("level", std::int64_t{3});
  crashes().SetCustomKey("mode", std::string("Racing"));
  crashes().SetCustomKey("muted", true);
  // 70 breadcrumbs overflow the buffer. The oldest six, 0 to 5, drop out and 6 to 69 remain, which
  // is 64.
  for (int i = 0; i < 70; ++i) crashes().Log("step " + std::to_string(i));
  // Six frames at 1/60 s bring the clock to the 0.1 s expected as the report's time.
  Frames(6);
  EXPECT_TRUE(crashes().RecordException("LoadError", "Level 3 has no spawn point"));
  EXPECT_TRUE(crashes().RecordUncaught("std::out_of_range", "vector index"));
  crashes().SetReportUncaughtExceptionsAsFatal(true);
  EXPECT_TRUE(crashes().RecordUncaught("std::out_of_range", "vector index"));

  auto r = Reports();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_FALSE(r[0]["fatal"].get<bool>());
  EXPECT_EQ(r[0]["type"], "LoadError");
  EXPECT_EQ(r[0]["message"], "Level 3 has no spawn point");
  EXPECT_EQ(r[0]["keys"]["level"], 3);
  EXPECT_EQ(r[0]["keys"]["mode"], "Racing");
  EXPECT_EQ(r[0]["keys"]["muted"], true);
  // Asserted first because back and front need a non-empty array.
  ASSERT_EQ(r[0]["logs"].size(), CrashReporter::kMaxBreadcrumbs);
  EXPECT_EQ(r[0]["logs"].back(), "step 69");
  EXPECT_EQ(r[0]["logs"].front(), "step 6");
  EXPECT_NEAR(r[0]["time"].get<double>(), 0.1, 1e-6);
  EXPECT_FALSE(r[1]["fatal"].get<bool>());  // uncaught, before the switch
  EXPECT_TRUE(r[2]["fatal"].get<bool>());
}

// With collection off, RecordException returns false and doesn't even create the file.
TEST_F(CrashReporterTest, CollectionOffWritesNothing) {
  Build();
  crashes().SetCollectionEnabled(false);
  EXPECT_FALSE(crashes().RecordException("E", "m"));
  EXPECT_FALSE(std::filesystem::exists(folder / "crashes.jsonl"));
}

TEST_F(CrashReporterTest, SecretsAreRedactedFromKeysLogsAndMessages) {
  // Installs the test's settings as the current ones before anything is recorded, so the key set
  // below can be recognised as a secret.
  Settings::SetCurrent(&settings);
  const std::string secret = "fedcba9876543210fedcba9876543210";
  settings.Set("analytics.gameKey", secret);
  Build();
  // This value is in no setting and is replaced whole under its telling key name. In the other
  // texts only the secret part is replaced and the words around it stay.
  crashes().SetCustomKey("secret_token", std::string("hunter2-hunter2"));
  crashes().SetCustomKey("session", std::string("game key " + secret));
  crashes().Log("init with " + secret);
  crashes().RecordException("AuthError", "rejected " + secret);
  // Reset before the assertions, because a failing ASSERT returns early and would leave a pointer
  // to settings that die with the fixture.
  Settings::SetCurrent(nullptr);
  auto r = Reports();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0]["keys"]["secret_token"], "[redacted]");
  EXPECT_EQ(r[0]["keys"]["session"], "game key [redacted]");
  EXPECT_EQ(r[0]["logs"][0], "init with [redacted]");
  EXPECT_EQ(r[0]["message"], "rejected [redacted]");
  // Searching the whole serialized report also covers fields the checks above don't name.
  EXPECT_EQ(r[0].dump().find(secret), std::string::npos);
  EXPECT_EQ(r[0].dump().find("hunter2"), std::string::npos);
}

TEST_F(CrashReporterTest, AnUnwritableFolderIsReportedOnceAndNothingCrashes) {
  Build();
  std::filesystem::path blocker = folder / "blocker";
  // The temporary stream closes at the end of the statement, so a regular file now stands where a
  // folder would be needed and no path below it can be opened.
  std::ofstream(blocker) << "a file, not a folder";
  crashes().SetOutputFile(blocker / "crashes.jsonl");
  LogCapture log;
  EXPECT_FALSE(crashes().RecordException("E", "one"));
  EXPECT_FALSE(crashes().RecordException("E", "two"));
  // Both calls return false, but only the first failure is logged.
  EXPECT_EQ(log.Count("cannot append"), 1);
}

}  // namespace
}  // namespace engine
