// The main menu's onboarding pieces on the shipped scene: the reward icons' burst and pool, the
// name the prompt keeps, and narration steps that must never leave the menu without input.

#include "platform/core/clock.h"
#include "platform/ui/canvas.h"
#include "ui/menus/menu_fixture.h"
#include "ui/onboarding/coin_move_effect.h"
#include "ui/onboarding/effect_item.h"
#include "ui/onboarding/main_menu_tutorial_manager.h"
#include "ui/onboarding/narration_manager.h"
#include "ui/onboarding/narration_model.h"

namespace stuntcar::test {
namespace {

// Exercises the reward burst, the name clean-up, the narration and the upgrade lessons, mostly
// through objects found in the opened menu. OpenMenu therefore comes before any lookup, including
// the singleton instances. Bursts are judged by counting the children under one parent, narration
// by whether the menu's canvas still takes raycasts. Narration tests swap in their own steps and
// start them by hand, so the outcome depends on just those steps.
constexpr const char* kIcons = "RewardEffect/Icons";

class OnboardingTest : public MenuFixture {
 protected:
  int Icons() { return At(kIcons).transform().ChildCount(); }
  // Arrived icons stay children of the same parent but are inactive, so Icons() counts every icon
  // made so far and Flying() only those in use.
  int Flying() {
    int n = 0;
    engine::Transform& icons = At(kIcons).transform();
    for (int i = 0; i < icons.ChildCount(); ++i) n += icons.Child(i)->gameObject().ActiveSelf();
    return n;
  }
  bool MenuTakesInput() { return Get<engine::Canvas>("Canvas").raycastsEnabled; }
};

TEST_F(OnboardingTest, ABurstLaunchesOneIconThenFiveAFrameAndReusesArrivedIcons) {
  OpenMenu();
  CoinMoveEffect& effect = *CoinMoveEffect::Instance.Get();
  effect.StartAnimation(RewardItemType::Gems, 35, 0.f);
  std::vector<int> launched{Icons()};  // the frame it starts in
  for (int frame = 1; frame < 8; ++frame) {
    Frames(1);
    launched.push_back(Icons());
  }
  // One icon at the call, then five a frame: 1 + 6 * 5 = 31 after six frames, and the seventh adds
  // only the 4 that are left of 35.
  EXPECT_EQ(launched, (std::vector<int>{1, 6, 11, 16, 21, 26, 31, 35}));

  // While those fly, a second burst has to make its own icons.
  effect.StartAnimation(RewardItemType::Gems, 10, 0.f);
  Frames(3);
  // None of the 35 is free yet, so the second burst adds its full 10.
  EXPECT_EQ(Icons(), 45);
  Seconds(6);
  EXPECT_EQ(Flying(), 0) << "every icon arrived and went back to the pool";
  effect.StartAnimation(RewardItemType::Gems, 35, 0.f);
  Frames(8);
  EXPECT_EQ(Icons(), 45) << "arrived icons are used again";
  EXPECT_EQ(Flying(), 35);

  effect.StartAnimation(RewardItemType::booster, 5, 0.f);
  Frames(3);
  EXPECT_EQ(Icons(), 45) << "a kind without an entry shows nothing";
}

// Blanks are trimmed before the empty check, so a name of spaces also falls back to the
// suggestion. The cap is 20 bytes, not characters, and never splits a UTF-8 character: 19 letters
// plus a two-byte one make 21 bytes, so that last character is dropped whole and 19 remain.
TEST(NarrationName, IsTrimmedCappedAndNeverEmpty) {
  struct Case {
    std::string typed, stored;
  } cases[] = {
      {"  Ava  ", "Ava"},
      {"", "Suggested"},
      {"   ", "Suggested"},
      {"<b>x", "<b>x"},
      {"Abcdefghijklmnopqrstuvwxyz", "Abcdefghijklmnopqrst"},
      {"Ab\xC3\xA9", "Ab\xC3\xA9"},
      {std::string(19, 'a') + "\xC3\xA9", std::string(19, 'a')},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NarrationManager::CleanName(c.typed, "Suggested"), c.stored) << c.typed;
}

// A step list the shipped narration is swapped for.
void Replace(NarrationModel& model, std::vector<Narration> steps) {
  model.Narrations = std::move(steps);
}

TEST_F(OnboardingTest, NoNarrationOnceTheOnboardingIsCompleted) {
  OpenMenu(120);
  EXPECT_FALSE(Active("NarrationCanvas"));
  EXPECT_TRUE(MenuTakesInput());
  // The event count also catches a narration that opened and closed again before the checks.
  EXPECT_EQ(Count("MainMenu:Narration:1:1"), 0);
}

TEST_F(OnboardingTest, ATokenGiftOrAWaitingStepGivesTheMenuBack) {
  OpenMenu();
  NarrationManager& manager = Get<NarrationManager>("Narration");
  NarrationModel& model = Get<NarrationModel>("Narration/Narration1");
  manager.OngoingNarrationNumber = 0;
  Narration token;
  token.Reward = NarrationReward::Token;
  token.RewardQuantity = 3;
  token.NextState = NarrationState::Close;
  Replace(model, {token});
  // The token step carries a quantity of 3, which must not end up in the gem balance.
  const int gems = Profile().Gems();
  model.ShowNarration(1, 0.f, true);
  Seconds(2);
  EXPECT_TRUE(MenuTakesInput());
  EXPECT_FALSE(Active("Narration")) << "the token step went on to its Close";
  EXPECT_FALSE(Active("NarrationCanvas")) << "nothing of the narration covers the menu";
  EXPECT_EQ(Profile().Gems(), gems);

  // The Close of the first step left this object inactive, so it is switched on again before the
  // next narration.
  At("Narration").SetActive(true);
  Narration waiting;
  waiting.Message = "Hold on";
  waiting.NextState = NarrationState::None;
  Replace(model, {waiting});
  model.ShowNarration(1, 0.f, true);
  Seconds(2);
  EXPECT_TRUE(Active("NarrationCanvas/ProceedBtn"));
  // With None as the next state there is no step to go on to, so Proceed itself has to hand input
  // back and take the canvas away.
  manager.Proceed();
  Frames(2);
  EXPECT_TRUE(MenuTakesInput()) << "a step that waits leaves the menu usable";
  EXPECT_FALSE(Active("NarrationCanvas"));
}

TEST_F(OnboardingTest, AnUpgradeLessonFreesEachRowUntilItsOwnLessonIsPassed) {
  OpenMenu();
  MainMenuTutorialManager& tutorial = *MainMenuTutorialManager::instance.Get();
  using T = TutorialType;
  using A = TuneAttributes;
  // A row is free from the start of the lessons up to and including its own. Acceleration is free
  // during Tuning and AccelerationUpgrade, but costs again at TopSpeedUpgrade; Nitro is still free
  // at HandlingUpgrade and no longer at PlayButton.
  struct Case {
    T lesson;
    A row;
    bool free;
  } cases[] = {
      {T::Tuning, A::Acceleration, true},
      {T::AccelerationUpgrade, A::Acceleration, true},
      {T::TopSpeedUpgrade, A::Acceleration, false},
      {T::TopSpeedUpgrade, A::TopSpeed, true},
      {T::HandlingUpgrade, A::TopSpeed, false},
      {T::HandlingUpgrade, A::Nitro, true},
      {T::PlayButton, A::Nitro, false},
  };
  for (const Case& c : cases) {
    tutorial.CurrentTutorialState = c.lesson;
    EXPECT_EQ(MainMenuTutorialManager::MakesFree(c.row), c.free)
        << static_cast<int>(c.lesson) << "/" << static_cast<int>(c.row);
  }
}

}  // namespace
}  // namespace stuntcar::test
