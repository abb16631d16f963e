/*
 * Checks that settings from several sources merge into one set of dotted keys, later layers
 * winning, and that values are read by type with a fallback. The fixture gives each test its own
 * temporary directory, made before the body and deleted after it. Write puts JSON there for the
 * file loaders, while other cases pass text or single values straight in. Error texts and captured
 * log lines are checked as well as values.
 */
#include "platform/core/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/core/log.h"

namespace engine {
namespace {

class SettingsTest : public ::testing::Test {
 protected:
  std::filesystem::path Write(const std::string& name, const std::string& text) {
    auto path = dir_ / name;
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // loader opens the path.
    std::ofstream(path) << text;
    return path;
  }
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("settings_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(SettingsTest, LayersDefaultsFileAndEnvironmentInThatOrder) {
  Settings s;
  std::string error;
  ASSERT_TRUE(s.LoadDefaults(
      Write("d.json", R"({"web": {"privacyPolicyUrl": "https://a"}, "ads.fill": true, "n": 3})"),
      &error))
      << error;
  ASSERT_TRUE(s.LoadOverridesText(R"({"web.privacyPolicyUrl": "https://b"})", "user", &error));
  std::map<std::string, std::string> env{{"STUNTCAR_ADS_FILL", "off"}};
  // A null result means the variable is not set. The pointer reaches into env, which must stay
  // unchanged while the settings read it.
  s.ApplyEnvironment([&](const char* name) -> const char* {
    auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  });
  EXPECT_EQ(s.GetString("web.privacyPolicyUrl"), "https://b");
  EXPECT_FALSE(s.GetBool("ads.fill", true));
  EXPECT_EQ(s.GetInt("n"), 3);
  EXPECT_EQ(s.GetInt("missing", 7), 7);
  EXPECT_EQ(Settings::EnvironmentName("web.privacyPolicyUrl"), "STUNTCAR_WEB_PRIVACYPOLICYURL");
}

TEST_F(SettingsTest, AMalformedFileIsRejectedWholeAndNamesFileAndLine) {
  Settings s;
  std::string error;
  ASSERT_TRUE(s.LoadOverridesText(R"({"a": 1})", "first", &error));
  // "a": 2 is well formed and comes before the error, yet a stays 1: nothing is applied unless the
  // whole file parses.
  EXPECT_FALSE(s.LoadOverrides(Write("bad.json", "{\n \"a\": 2,\n \"b\": }"), &error));
  EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
  EXPECT_NE(error.find("line 3"), std::string::npos) << error;
  EXPECT_EQ(s.GetInt("a"), 1);
  EXPECT_FALSE(s.LoadOverridesText(R"({"a": {"b": [1, 2]}})", "nested", &error));
  EXPECT_EQ(s.GetInt("a"), 1);
}

TEST_F(SettingsTest, SecretsInTheDefaultsAreDroppedAndNeverLogged) {
  LogCapture log;
  Settings s;
  std::string error;
  ASSERT_TRUE(s.LoadDefaults(Write("d.json", R"({"analytics": {"gameKey": "abc123",
      "secretKey": ""}, "x": "not-a-number"})"),
                             &error));
  EXPECT_EQ(s.GetString("analytics.gameKey"), "");
  EXPECT_TRUE(log.Contains("analytics.gameKey"));
  s.Set("analytics.secretKey", "hunter2");
  // Set accepts a secret that LoadDefaults would drop; the text is no number, so the fallback 5
  // comes back.
  EXPECT_EQ(s.GetInt("analytics.secretKey", 5), 5);  // warns without the value
  EXPECT_EQ(s.GetInt("x", 4), 4);
  for (const auto& line : log.Lines()) {
    EXPECT_EQ(line.text.find("abc123"), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("hunter2"), std::string::npos) << line.text;
  }
  EXPECT_TRUE(Settings::IsSecret("analytics.GameKey"));
  EXPECT_FALSE(Settings::IsSecret("web.privacyPolicyUrl"));
}

TEST_F(SettingsTest, ValuesReadAsTheTypeAsked) {
  Settings s;
  s.Set("b", "yes");
  s.Set("i", "12");
  s.Set("f", "0.25");
  s.Set("l", "a, b ,c");
  EXPECT_TRUE(s.GetBool("b"));
  EXPECT_EQ(s.GetInt("i"), 12);
  EXPECT_FLOAT_EQ(s.GetFloat("f"), 0.25f);
  EXPECT_EQ(s.GetStringList("l"), (std::vector<std::string>{"a", "b", "c"}));
  // "0.25" is not cut down to 0: text that is no whole number gives the fallback.
  EXPECT_EQ(s.GetInt("f", -1), -1);
}

}  // namespace
}  // namespace engine
