/*
 * Drives the prefs command in-process through RunPrefsCommand, with string streams in place of the
 * terminal and a temporary folder in place of the user's data. Each test passes its command lines
 * to the fixture's Run, then checks the exit code and what was printed. Commands within a test
 * share one store on disk, so later ones see what earlier ones wrote. Code 0 means done, 1 means
 * the key isn't there, and 2 means the command line was refused.
 */
#include "app/prefs_command.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>

#include "platform/prefs/data_folder.h"
#include "platform/prefs/prefs_store.h"

namespace stuntcar {
namespace {

namespace fs = std::filesystem;

class PrefsCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "stuntcar-prefs-cmd-XXXXXX").string();
    // mkdtemp replaces the X's inside the string it is given, so the path can be copied only after
    // the call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    // Only named here, not created, so a test can tell whether a command made the store.
    folder_ = root_ / "data";
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code form doesn't throw, so a failed clean-up can't turn a passing test into a
    // failing one.
    fs::remove_all(root_, ec);
  }

  // Clears both streams first, so out_ and err_ hold the output of the latest command only.
  int Run(std::vector<std::string> args) {
    out_.str("");
    err_.str("");
    return RunPrefsCommand(folder_, args, out_, err_);
  }

  fs::path root_, folder_;
  std::ostringstream out_, err_;
};

TEST_F(PrefsCommandTest, SetGetListDeleteRoundTrip) {
  EXPECT_EQ(Run({"list"}), 0);
  EXPECT_EQ(out_.str(), "");
  EXPECT_FALSE(fs::exists(folder_)) << "reading must not create the store";

  EXPECT_EQ(Run({"set", "Coins", "10500"}), 0);
  EXPECT_EQ(Run({"set", "Volume", "0.25"}), 0);
  EXPECT_EQ(Run({"set", "Name", "Ace\tDriver"}), 0);
  EXPECT_EQ(Run({"get", "Coins"}), 0);
  EXPECT_EQ(out_.str(), "10500\n");
  EXPECT_EQ(Run({"get", "Name"}), 0);
  EXPECT_EQ(out_.str(), "Ace\tDriver\n");

  EXPECT_EQ(Run({"list"}), 0);
  // A list row is split by tabs, so a tab inside a value is written as \t. The get above prints
  // the same value raw.
  EXPECT_EQ(out_.str(), "Coins\tint\t10500\nName\tstring\tAce\\tDriver\nVolume\tfloat\t0.25\n");

  EXPECT_EQ(Run({"delete", "Coins"}), 0);
  EXPECT_EQ(Run({"get", "Coins"}), 1);
  EXPECT_EQ(out_.str(), "");
  // Deleting a key that is already gone is reported with code 1, just like getting it.
  EXPECT_EQ(Run({"delete", "Coins"}), 1);

  // The game sees what the shell wrote.
  std::string error;
  auto store = engine::PrefsStore::Open(engine::PrefsFileIn(folder_), &error);
  ASSERT_TRUE(store) << error;
  // 0.25 has an exact binary form, so an exact comparison holds even after the trip through text
  // and disk.
  EXPECT_EQ(store->GetFloat("Volume"), 0.25f);
  EXPECT_FALSE(store->HasKey("Coins"));
}

TEST_F(PrefsCommandTest, GetOfAMissingKeyPrintsNothing) {
  EXPECT_EQ(Run({"get", "Coins"}), 1);  // no store yet
  EXPECT_EQ(out_.str(), "");
  EXPECT_EQ(Run({"set", "coins", "1"}), 0);
  EXPECT_EQ(Run({"get", "Coins"}), 1);  // keys are case-sensitive
  EXPECT_EQ(out_.str(), "");
  // The exit code alone tells a script that the key is missing.
  EXPECT_EQ(err_.str(), "");
}

TEST_F(PrefsCommandTest, SetPicksTheType) {
  struct Case {
    std::vector<std::string> args;
    engine::PrefsStore::Type type;
    std::string value;
  };
  using T = engine::PrefsStore::Type;
  // A whole number within int32 becomes an int, another finite number a float, and the rest a
  // string. 2147483648 is one past the int32 limit; it prints as 2147483600, which reads back as
  // the same float because floats just below 2^31 are 128 apart. A leading space or "nan" makes a
  // string. The key is the same throughout, so each set must also replace the previous type.
  const Case cases[] = {
      {{"set", "k", "42"}, T::Int, "42"},
      {{"set", "k", "-2147483648"}, T::Int, "-2147483648"},
      {{"set", "k", "2147483648"}, T::Float, "2147483600"},  // past int32
      {{"set", "k", "2.5"}, T::Float, "2.5"},
      {{"set", "k", "1e3"}, T::Float, "1000"},
      {{"set", "k", "12abc"}, T::String, "12abc"},
      {{"set", "k", " 7"}, T::String, " 7"},
      {{"set", "k", "nan"}, T::String, "nan"},
      {{"set", "k", ""}, T::String, ""},
      {{"set", "--string", "k", "42"}, T::String, "42"},
      {{"set", "--float", "k", "3"}, T::Float, "3"},
      {{"set", "--int", "k", "-7"}, T::Int, "-7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[c.args.size() - 1]);
    ASSERT_EQ(Run(c.args), 0) << err_.str();
    ASSERT_EQ(Run({"list"}), 0);
    EXPECT_EQ(out_.str(),
              "k\t" + std::string(engine::PrefsStore::TypeName(c.type)) + "\t" + c.value + "\n");
  }
}

TEST_F(PrefsCommandTest, BadCommandLinesPrintUsageAndLeaveTheStoreAlone) {
  ASSERT_EQ(Run({"set", "Coins", "5"}), 0);
  // Without an option, "1.5" would be stored as a float and "abc" as a string. A forced type has
  // no such fallback and refuses them.
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"frobnicate"},
      {"list", "extra"},
      {"get"},
      {"get", "a", "b"},
      {"delete"},
      {"set", "Coins"},
      {"set", "Coins", "1", "2"},
      {"set", "--int", "Coins", "1.5"},
      {"set", "--float", "Coins", "abc"},
      {"set", "--double", "Coins", "1"},
  };
  for (const auto& args : bad) {
    SCOPED_TRACE(::testing::PrintToString(args));
    EXPECT_EQ(Run(args), 2);
    EXPECT_NE(err_.str(), "");
    EXPECT_EQ(out_.str(), "");
  }
  // The refused commands above include several that name Coins, so the old value shows that none
  // of them wrote before failing.
  ASSERT_EQ(Run({"get", "Coins"}), 0);
  EXPECT_EQ(out_.str(), "5\n");
}

}  // namespace
}  // namespace stuntcar
