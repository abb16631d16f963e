// The settings panel in the main menu (the pause panel's use is tested with the level) and the
// rotating hints.

#include "data/scriptableobject_manager.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "ui/menus/hint_manager.h"
#include "ui/menus/menu_fixture.h"
#include "ui/menus/settings_manager.h"

namespace stuntcar::test {
namespace {

// Exercises the settings panel and the hints as the main menu shows them. A test acts through
// taps, sliders or SelectOption and then compares what was stored in the prefs, what a hub
// listener heard and which objects are active. Relaunch followed by OpenMenu separates what is
// kept in the prefs from what lived only in the running menu.
constexpr const char* kSettings = "Canvas/SettingsPanel";
constexpr const char* kControl = "Canvas/SettingsPanel/Sections/Option/Control/";

class SettingsAndHintsTest : public MenuFixture {
 protected:
  SettingsManager& Settings() { return Get<SettingsManager>(kSettings); }
  // The ASSERT returns from this helper only: a panel that fails to open is recorded, but the
  // calling test runs on.
  void OpenSettings() {
    Tap("Canvas/MainMenuPanel/SettingsBtn");
    ASSERT_TRUE(Active(kSettings));
  }
};

TEST_F(SettingsAndHintsTest, AControlSchemeIsStoredAndAnnounced) {
  OpenMenu();
  OpenSettings();
  std::vector<Controls> heard;
  Hub().OnControlsChangeEvent.Add(&At(kSettings), [&](Controls c) { heard.push_back(c); });
  Tap(std::string(kControl) + "TAPTOSTEER/Button");
  // The default of -1 tells a missing key from a stored scheme; TAPTOSTEER is stored as 3.
  EXPECT_EQ(prefs().GetInt("Controls", -1), 3);
  EXPECT_EQ(heard, (std::vector<Controls>{Controls::TAPTOSTEER}));
  EXPECT_EQ(Count("MainMenu:Settings:ControlsChange:TAPTOSTEER"), 1);
  EXPECT_TRUE(Active(std::string(kControl) + "TAPTOSTEER/Chosen"));
  EXPECT_FALSE(Active(std::string(kControl) + "TILETOSTEER/Chosen"));
  EXPECT_EQ(Count("GamePlay:Settings:Clicked"), 0) << "only the pause panel sends it";
}

TEST_F(SettingsAndHintsTest, SlidersStoreAndReachListenersThatCameLater) {
  OpenMenu();
  OpenSettings();
  // Subscribed after the panel bound its sliders: still heard.
  std::vector<float> music;
  Hub().OnMusicVolumeChangeEvent.Add(&At(kSettings), [&](float v) { music.push_back(v); });
  Settings().SelectOption(0);
  Frames(2);
  Get<engine::Slider>("Canvas/SettingsPanel/Sections/Option/Sound/MusicSlider").SetValue(0.3f);
  EXPECT_FLOAT_EQ(prefs().GetFloat("Music", -1), 0.3f);
  // Comparing the whole list also proves that one SetValue sends one event, not a repeat per
  // listener or frame.
  EXPECT_EQ(music, (std::vector<float>{0.3f}));
  Get<engine::Slider>("Canvas/SettingsPanel/Sections/Option/Control/Sensitivity").SetValue(0.7f);
  EXPECT_FLOAT_EQ(prefs().GetFloat("Sensitivity", -1), 0.7f);

  // The panel and its sliders are looked up again after this, so the value read below can only
  // come from the stored prefs.
  Relaunch();
  OpenMenu();
  OpenSettings();
  Settings().SelectOption(0);
  EXPECT_FLOAT_EQ(
      Get<engine::Slider>("Canvas/SettingsPanel/Sections/Option/Sound/MusicSlider").Value(), 0.3f)
      << "the stored value comes back after a restart";
}

TEST_F(SettingsAndHintsTest, SectionsOpenOnOptionAndTheFirstTabDoesNothing) {
  OpenMenu();
  OpenSettings();
  EXPECT_EQ(Settings().CurrentPanelIndex, 2);
  EXPECT_TRUE(Active("Canvas/SettingsPanel/Sections/Option"));
  // Outside a level only the Option tab shows: Resume, Restart and Race act on a running level
  // (the menu's Restart left a loading panel up for good).
  for (const char* tab : {"Resume", "Restart", "Race"})
    EXPECT_FALSE(Active(std::string("Canvas/SettingsPanel/Tabs/") + tab)) << tab;
  EXPECT_TRUE(Active("Canvas/SettingsPanel/Tabs/Option/Label"));
  EXPECT_TRUE(Active("Canvas/SettingsPanel/Tabs/Option/Selected"));
  // Over the menu the panel is opaque (the menu's title and buttons read through its shade) and
  // the lone tab stands in the middle.
  EXPECT_FLOAT_EQ(Get<engine::Image>(kSettings).Alpha(), 1.f);
  EXPECT_FLOAT_EQ(Get<engine::RectTransform>("Canvas/SettingsPanel/Tabs/Option").anchoredPosition.x,
                  0.f);
  Settings().OpenPanel(0);
  EXPECT_EQ(Settings().CurrentPanelIndex, 2);
  Settings().OpenPanel(1);
  EXPECT_EQ(Settings().CurrentPanelIndex, 1);
  EXPECT_TRUE(Active("Canvas/SettingsPanel/Sections/Restart"));
  EXPECT_FALSE(Active("Canvas/SettingsPanel/Sections/Option"));
  // Every tab keeps its label, whichever child comes first; only the open one shows its mark.
  EXPECT_TRUE(Active("Canvas/SettingsPanel/Tabs/Option/Label"));
  EXPECT_FALSE(Active("Canvas/SettingsPanel/Tabs/Option/Selected"));
}

TEST_F(SettingsAndHintsTest, RestartMarksTheWayBackToTheGarage) {
  OpenMenu();
  OpenSettings();
  bool restarted = false;
  Hub().OnGameRestartEvent.Add(&At(kSettings), [&] { restarted = true; });
  Settings().OpenPanel(1);
  Tap("Canvas/SettingsPanel/Sections/Restart/RestartBtn");
  EXPECT_TRUE(restarted);
  EXPECT_TRUE(ScriptableobjectManager::Keys().IsHomeButtonClicked);
  EXPECT_TRUE(Active("Canvas/SettingsPanel/Loading"));
}

TEST_F(SettingsAndHintsTest, HintsHideOnTheFirstRunAndRotateAfter) {
  OpenMenu();
  EXPECT_FALSE(Active("Canvas/MainMenuPanel/Hints"));
  // Opening the menu once stores 0, which is what lets the hints appear after the relaunch.
  EXPECT_EQ(prefs().GetInt("IsFirstTime", -1), 0);

  Relaunch();
  OpenMenu();
  ASSERT_TRUE(Active("Canvas/MainMenuPanel/Hints"));
  HintManager& hints = Get<HintManager>("Canvas/MainMenuPanel/Hints");
  // A single entry leaves the rotation no different hint to move to. As the list is replaced after
  // the menu opened, the text matches only if the list is read again during the wait.
  hints.hints = {"only one"};
  Seconds(3.5f);
  EXPECT_EQ(TextAt("Canvas/MainMenuPanel/Hints/HintText"), "only one");
}

// Back from a level that could not be built, the menu says so in the hints' place (even on the
// first run, when the hints are otherwise put away), once.
TEST_F(SettingsAndHintsTest, ALevelThatCouldNotLoadIsToldInTheHintsPlace) {
  ScriptableobjectManager::Keys().LevelLoadFailure = "That level could not be loaded.";
  OpenMenu();
  ASSERT_TRUE(Active("Canvas/MainMenuPanel/Hints"));
  EXPECT_EQ(TextAt("Canvas/MainMenuPanel/Hints/HintText"), "That level could not be loaded.");
  EXPECT_EQ(ScriptableobjectManager::Keys().LevelLoadFailure, "");
  Relaunch();
  OpenMenu();
  EXPECT_NE(TextAt("Canvas/MainMenuPanel/Hints/HintText"), "That level could not be loaded.");
}

}  // namespace
}  // namespace stuntcar::test
