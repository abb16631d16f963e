// Mode selection with its lock rules, the level strip with its next, ad and locked cards, and the
// level information panel.

#include "data/mode_model.h"
#include "data/modes_scriptable_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "ui/menus/level_card.h"
#include "ui/menus/level_info_manager.h"
#include "ui/menus/menu_fixture.h"
#include "ui/menus/mode_lock_model.h"
#include "ui/menus/mode_selection.h"
#include "ui/menus/new_level_selection_manager.h"
#include "ui/menus/touch_swipe_detection.h"

namespace stuntcar::test {
namespace {

// Ends in a slash so that a card's name can follow. It is wrapped in std::string at each use
// because two character pointers can't be added.
constexpr const char* kModes = "Canvas/ModePanel/Scroll/Content/";

class ModesAndLevelsTest : public MenuFixture {
 protected:
  ModeModel& ModeOf(Mode m) { return *Store().GetMode(static_cast<int>(m)); }
  // Stars the first `count` levels and leaves the rest as they are: a second call can extend the
  // run but doesn't clear it. More levels than the mode has makes at() throw. The change is made
  // to the loaded data, with no save here.
  void Star(Mode m, int count, int stars = 1) {
    for (int i = 0; i < count; ++i) ModeOf(m).LevelsData.at(i).CompletedStarsCount = stars;
  }
  EconomyManager& Profile() { return *EconomyManager::instance.Get(); }
  void OpenModes() {
    Nav().OpenPanel("ModeSelection");
    // Gives the panel time to finish opening, so that a tap afterwards meets cards that have
    // settled.
    Seconds(1.5f);
  }
  void OpenLevels(Mode m) {
    // The strip shows the selected mode's levels, so the mode must be chosen before the panel
    // opens.
    Profile().SetSelectedMode(static_cast<int>(m));
    Nav().OpenPanel("LevelSelection");
    Seconds(1.f);
  }
  LevelCard& Card(int i) {
    // The object's name counts from zero while the number on the card counts from one: "LEVEL
    // NUMBER:0" shows "01".
    return Get<LevelCard>("Canvas/LevelSelectionPanel/Scroll/Content/LEVEL NUMBER:" +
                          std::to_string(i));
  }
};

TEST_F(ModesAndLevelsTest, TheRacingButtonPlaysTheNextUnfinishedMode) {
  OpenMenu();
  struct Case {
    int racing, chase, elimination;
    Mode expected;
  };
  // With 14 racing levels starred racing is still next, and the fifteenth moves the choice on to
  // Chase. The third row shows that 3 levels don't finish Elimination, and the last that finishing
  // the three modes leads to TimeTrail.
  for (const Case& c : {Case{14, 0, 0, Mode::Racing}, Case{15, 0, 0, Mode::Chase},
                        Case{15, 15, 3, Mode::Elimination}, Case{15, 15, 15, Mode::TimeTrail}}) {
    // Star() doesn't clear anything, so the rows would build on each other without this reset.
    for (Mode m : {Mode::Racing, Mode::Chase, Mode::Elimination})
      for (auto& level : ModeOf(m).LevelsData) level.CompletedStarsCount = 0;
    Star(Mode::Racing, c.racing);
    Star(Mode::Chase, c.chase);
    Star(Mode::Elimination, c.elimination);
    EXPECT_EQ(ModeLockModel::NextNormalMode(), c.expected) << c.racing << "/" << c.chase;
  }
}

TEST_F(ModesAndLevelsTest, LocksFollowProgressAndTheArenaAd) {
  OpenMenu();
  // Two counters are set one short of five: the starred racing levels, which Chase's text refers
  // to, and the levels won in total. Both have to be in place before the panel opens.
  Star(Mode::Racing, 4);
  Profile().SetLevelsWon(4);
  OpenModes();
  EXPECT_TRUE(Get<ModeLockModel>(std::string(kModes) + "Chase").IsLocked);
  EXPECT_TRUE(Active(std::string(kModes) + "Chase/Lock"));
  EXPECT_EQ(TextAt(std::string(kModes) + "Chase/LockDesc"), "Clear 5 racing mode levels to Unlock");
  EXPECT_FALSE(Get<engine::Button>(std::string(kModes) + "Stunts").IsInteractable());
  EXPECT_EQ(TextAt(std::string(kModes) + "Stunts/LockDesc"), "Complete 5  levels to Unlock");
  EXPECT_TRUE(Get<ModeLockModel>(std::string(kModes) + "Arena").IsLocked);

  // The panel is closed and opened again so that the cards work out their locks from the new
  // counts.
  Nav().ClosePanel("ModeSelection");
  Star(Mode::Racing, 5);
  Profile().SetLevelsWon(5);
  Nav().OpenPanel("ModeSelection");
  Frames(2);
  EXPECT_FALSE(Get<ModeLockModel>(std::string(kModes) + "Chase").IsLocked);
  EXPECT_TRUE(Get<engine::Button>(std::string(kModes) + "Stunts").IsInteractable());

  // The reward handler is called directly, as if the ad had been watched. It has to store the
  // unlock, select the mode with its environment and open the information panel.
  Get<ModeLockModel>(std::string(kModes) + "Arena").AdsManager_rewardUser(RewardsType::ModeUnlock);
  EXPECT_EQ(prefs().GetInt("IsArenaModeUnlocked", 0), 1);
  EXPECT_EQ(Profile().SelectedMode(), static_cast<int>(Mode::Arena));
  EXPECT_EQ(Profile().SelectedEnvironment(), static_cast<int>(EnvironmentType::Stunt));
  EXPECT_TRUE(Active("Canvas/LevelInfo"));
}

TEST_F(ModesAndLevelsTest, EndlessGoesStraightToItsLevel) {
  OpenMenu();
  OpenModes();
  Tap(std::string(kModes) + "Endless");
  EXPECT_EQ(Profile().SelectedMode(), static_cast<int>(Mode::Endless));
  EXPECT_EQ(Profile().SelectedEnvironment(), 6);
  EXPECT_EQ(Profile().SelectedLevel(), 0);
  EXPECT_TRUE(Active("Canvas/LevelInfo"));
  EXPECT_EQ(Count("MainMenu:ModeSelection:Endless:Clicked"), 1);
}

TEST_F(ModesAndLevelsTest, FreshCountersReadNoneOfAll) {
  OpenMenu();
  OpenModes();
  // The total comes from the loaded data, so the test holds when the number of racing levels
  // changes.
  const int total = Store().GetTotalLevels(static_cast<int>(Mode::Racing));
  EXPECT_EQ(TextAt(std::string(kModes) + "Racing/Footer/FooterText"), "0/" + std::to_string(total));
}

TEST_F(ModesAndLevelsTest, AFreshModeHasANextCardAnAdCardAndLocks) {
  OpenMenu();
  OpenLevels(Mode::Racing);
  EXPECT_TRUE(Active("Canvas/LevelSelectionPanel/Scroll/Content/LEVEL NUMBER:0/Highlight"));
  EXPECT_FALSE(Card(0).IsLocked);
  EXPECT_TRUE(Card(1)._isRadLevel);
  EXPECT_TRUE(Active("Canvas/LevelSelectionPanel/Scroll/Content/LEVEL NUMBER:1/AdBanner"));
  // The cards follow a fixed order: the next level is open, the one after it is offered for an ad,
  // and those behind are locked.
  for (int i = 2; i < 6; ++i) EXPECT_TRUE(Card(i).IsLocked) << i;
  EXPECT_EQ(TextAt("Canvas/LevelSelectionPanel/Scroll/Content/LEVEL NUMBER:0/Number"), "01");
  // Index 9 becomes number 10 and needs no padding, unlike index 0, which reads "01".
  EXPECT_EQ(LevelCard::CardNumber(9), "10");
}

TEST_F(ModesAndLevelsTest, StarredLevelsMoveTheNextCardOn) {
  OpenMenu();
  Star(Mode::Racing, 3, 3);  // 9 stars: enough to open level 3
  OpenLevels(Mode::Racing);
  EXPECT_FALSE(Card(3).IsLocked);
  EXPECT_TRUE(Active("Canvas/LevelSelectionPanel/Scroll/Content/LEVEL NUMBER:3/Highlight"));
  // The same order as in a fresh mode, moved on by three: card 3 is next, card 4 has the ad and
  // card 5 is locked.
  EXPECT_TRUE(Card(4)._isRadLevel);
  EXPECT_TRUE(Card(5).IsLocked);
}

TEST_F(ModesAndLevelsTest, TheAdCardStarsEarlierLevelsAndOpensItsInformation) {
  OpenMenu();
  OpenLevels(Mode::Racing);
  Card(1).AdsManager_rewardUser(RewardsType::LevelUnlock);
  Frames(2);
  // Unlocking level 1 by ad gives the unfinished level 0 a single star, so no gap is left before
  // it. Level 1 itself is marked as unlocked by an ad.
  EXPECT_EQ(ModeOf(Mode::Racing).LevelsData[0].CompletedStarsCount, 1);
  EXPECT_TRUE(ModeOf(Mode::Racing).LevelsData[1].IsRadUnlocked);
  EXPECT_TRUE(prefs().HasKey("LevelsData"));
  EXPECT_EQ(Profile().SelectedLevel(), 1);
  EXPECT_TRUE(Active("Canvas/LevelInfo"));
  // rfind with position 0 matches at the start alone, so this is a prefix check that leaves the
  // environment's name open.
  EXPECT_EQ(TextAt("Canvas/LevelInfo/Title").rfind("LEVEL 2/", 0), 0u);
}

TEST_F(ModesAndLevelsTest, InformationTextsDescribeTheLevel) {
  OpenMenu();
  Profile().SetSelectedMode(static_cast<int>(Mode::Racing));
  Profile().SetSelectedLevel(2);
  // A reference into the loaded data, so the edits below are what the panel reads. They must be
  // made before it opens.
  LevelModel& level = ModeOf(Mode::Racing).LevelsData[2];
  level.Environment = EnvironmentType::Desert;
  level.LapData = {LapType::Finite, 3};
  level.AIData.AICARS.resize(5);
  // Out of range on purpose, for the map check at the end. The title still reads Desert, so it
  // takes the level's own environment and not the selected one.
  Profile().SetSelectedEnvironment(99);
  Nav().OpenPanel("LevelInfo");
  EXPECT_EQ(TextAt("Canvas/LevelInfo/Title"), "LEVEL 3/Desert");
  EXPECT_EQ(TextAt("Canvas/LevelInfo/Laps"), "LAPS:3");
  EXPECT_EQ(TextAt("Canvas/LevelInfo/Racers"), "RACERS:5");
  EXPECT_EQ(TextAt("Canvas/LevelInfo/Car"), "ZR_" + Store().CurrentCar()->name);
  EXPECT_EQ(TextAt("Canvas/LevelInfo/Objective1"),
            "<color=white>Complete the race with position: </color><color=#FFE900>1st</color>");
  EXPECT_EQ(Get<engine::Image>("Canvas/LevelInfo/Map").sprite, "map_endless")
      << "an environment past the sprites shows the last";
}

TEST_F(ModesAndLevelsTest, SwipesNeedAHundredUnits) {
  struct Case {
    glm::vec2 d;
    Direction expected;
  };
  // 99 units fall short of the limit of 100. Beyond it the longer axis decides: (150, 20) is Right
  // and (10, 120) is Up, so positive y points upwards.
  for (const Case& c : {Case{{99, 0}, Direction::None}, Case{{150, 20}, Direction::Right},
                        Case{{-150, 20}, Direction::Left}, Case{{10, 120}, Direction::Up},
                        Case{{0, -120}, Direction::Down}})
    EXPECT_EQ(TouchSwipeDetection::Classify(c.d, 100), c.expected) << c.d.x << "," << c.d.y;
}

}  // namespace
}  // namespace stuntcar::test
