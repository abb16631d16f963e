// Launch and consent preferences: first launch across two runs, consent status, typed access,
// and what application pause and quit write.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/user_prefs.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"

namespace stuntcar::test {
namespace {

// A store on disk, as the game has.
class UserPrefsTest : public ::testing::Test {
 protected:
  // Builds an empty store and makes it current before the world exists, so components created
  // later find it. The process id and test name keep test processes running at the same time out
  // of each other's directories.
  UserPrefsTest() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("stuntcar-userprefs-" + std::to_string(::getpid()) + "-" + info->name());
    // Leftovers of an earlier run with the same name would make the first launch look like a later
    // one.
    std::filesystem::remove_all(dir_);
    std::string error;
    store_ = engine::PrefsStore::Open(dir_ / "prefs.db", &error);
    EXPECT_NE(store_, nullptr) << error;
    engine::PrefsStore::SetCurrent(store_.get());
    UserPrefs::ResetRunState();
    world_ = std::make_unique<engine::World>();
  }
  // Takes things down in reverse: the world goes while the store is still current, then the store
  // is closed, and its directory is deleted last.
  ~UserPrefsTest() override {
    world_.reset();
    engine::PrefsStore::SetCurrent(nullptr);
    store_.reset();
    std::filesystem::remove_all(dir_);
  }
  // Imitates restarting the game: the store keeps its contents, while the world and the static run
  // state start afresh. The old world is released first so that two worlds do not exist side by
  // side.
  void NextRun() {
    world_.reset();
    world_ = std::make_unique<engine::World>();
    UserPrefs::ResetRunState();
  }
  engine::PrefsStore& prefs() { return *store_; }
  engine::World& world() { return *world_; }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<engine::PrefsStore> store_;
  std::unique_ptr<engine::World> world_;
};

TEST_F(UserPrefsTest, FirstLaunchLastsTheWholeFirstRunWhileTheStoreAlreadySaysZero) {
  UserPrefs* prefs_component = UserPrefs::Instance();
  ASSERT_NE(prefs_component, nullptr);
  EXPECT_TRUE(prefs_component->isFirstLaunch);
  // The default of -1 tells a stored 0 from a missing key.
  EXPECT_EQ(prefs().GetInt("isFirstLaunch", -1), 0);
  world().Frame(1.f / 60);
  EXPECT_TRUE(UserPrefs::Instance()->isFirstLaunch);

  NextRun();
  EXPECT_FALSE(UserPrefs::Instance()->isFirstLaunch);
}

TEST_F(UserPrefsTest, ConsentStatusIsUndecidedUntilStored) {
  // Called for its side effect: creating the component loads the static consent status, which is
  // -1 while the key is missing.
  UserPrefs::Instance();
  EXPECT_EQ(UserPrefs::GDPRConsentStatus, -1);
  prefs().SetInt("Is_gdpr_consent_Set", 1);
  // The stored status is picked up when the next run creates its component, so the key has to be
  // written before this.
  NextRun();
  UserPrefs::Instance();
  EXPECT_EQ(UserPrefs::GDPRConsentStatus, 1);
}

TEST_F(UserPrefsTest, InstanceIsCreatedOnceAndKeptAcrossLoads) {
  UserPrefs* a = UserPrefs::Instance();
  UserPrefs* b = UserPrefs::Instance();
  EXPECT_EQ(a, b);
  EXPECT_EQ(world().FindObjectsOfType<UserPrefs>().size(), 1u);
  EXPECT_EQ(a->gameObject().Name(), "UserPrefs");
  world().DestroySceneObjects();
  EXPECT_EQ(UserPrefs::instance.Peek(), a);
}

TEST_F(UserPrefsTest, TypedValues) {
  prefs().SetInt("vibration", 2);
  // A stored 2 reads as false, so GetBool is not a plain non-zero test. The default of 1 applies
  // just to the missing key.
  EXPECT_FALSE(UserPrefs::GetBool("vibration", 1));
  EXPECT_TRUE(UserPrefs::GetBool("missing", 1));
  UserPrefs::SetValue("flag", true);
  UserPrefs::SetValue("label", "text");
  UserPrefs::SetValue("ratio", 0.5f);
  // The type of the default chooses how the key is read: int here, then text, then float. A bool
  // is stored as the integer 1.
  EXPECT_EQ(UserPrefs::GetValue("flag", 0), 1);
  EXPECT_EQ(UserPrefs::GetValue("label", ""), "text");
  EXPECT_FLOAT_EQ(UserPrefs::GetValue("ratio", 0.f), 0.5f);
}

TEST_F(UserPrefsTest, PauseWritesTheLaunchKeysThenANewSession) {
  // These keys must be in the store before Instance(), which loads them into the fields checked
  // below.
  prefs().SetInt("vibration", 0);
  prefs().SetInt("levelIndex", 4);
  prefs().SetInt("isNewSession", 0);
  UserPrefs* p = UserPrefs::Instance();
  EXPECT_FALSE(p->vibration);
  EXPECT_FALSE(p->isNewSession);
  // Creating the component already stored this key, so it is removed to prove that the pause
  // writes it again.
  prefs().DeleteKey("isFirstLaunch");
  world().NotifyPause(false);  // resuming writes nothing
  // The test stores no coins itself, which makes this key a sign of whether a save has happened.
  EXPECT_FALSE(prefs().HasKey("coins"));
  world().NotifyPause(true);
  for (const char* key : {"levelIndex", "coins", "gems", "vibration", "SOUND", "isFirstLaunch",
                          "canShowWelcomeBackPanel", "isNewSession"})
    EXPECT_TRUE(prefs().HasKey(key)) << key;
  // Written as 0 although this run is still the first launch, so the next run will not count as
  // one.
  EXPECT_EQ(prefs().GetInt("isFirstLaunch", -1), 0);
  EXPECT_EQ(prefs().GetInt("levelIndex"), 4);  // written back unchanged
  EXPECT_EQ(prefs().GetInt("vibration", -1), 0);
  EXPECT_EQ(prefs().GetInt("SOUND", -1), 1);
  EXPECT_EQ(prefs().GetInt("canShowWelcomeBackPanel"), 1);
  // It was 0 before the pause, so the save marks the next start as a new session instead of
  // writing back the loaded value.
  EXPECT_EQ(prefs().GetInt("isNewSession"), 1);
}

TEST_F(UserPrefsTest, ASecondCopyStaysButWritesNothingOfItsOwn) {
  prefs().SetInt("vibration", 0);
  UserPrefs* instance = UserPrefs::Instance();
  UserPrefs* copy = world().CreateObject("StartupPrefs").AddComponent<UserPrefs>();
  EXPECT_EQ(UserPrefs::instance.Get(), instance);
  // If the copy saved too, quitting would turn the stored 0 into 1.
  copy->vibration = true;  // never loaded: its values must not reach the store
  world().NotifyQuit();
  EXPECT_EQ(prefs().GetInt("vibration", -1), 0);
  EXPECT_EQ(world().FindObjectsOfType<UserPrefs>().size(), 2u);
}

}  // namespace
}  // namespace stuntcar::test
