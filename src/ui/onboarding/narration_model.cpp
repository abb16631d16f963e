/*
 * Plays one narration as a chain of coroutines on the manager's canvas. Each request for a step
 * goes through Go, which blocks the menu and raises generation_, then Begin, which waits and
 * fades, then ShowStep, which starts the routine for the step's type. When a step is done,
 * ActOnNextState goes on, ends the narration or waits. Each routine copies generation_ at its
 * start and compares it after its waits, so a routine overtaken by a newer step leaves the shared
 * UI alone. A new wait needs the same check after it.
 */
#include "ui/onboarding/narration_model.h"

#include "data/economy_manager.h"
#include "data/utility_class.h"
#include "platform/assets/component_registry.h"
#include "platform/core/clock.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/tween/tweens.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/text.h"
#include "presentation/sound_manager.h"
#include "ui/menus/menu_common.h"
#include "ui/onboarding/coin_move_effect.h"
#include "ui/onboarding/main_menu_tutorial_manager.h"
#include "ui/onboarding/narration_manager.h"
#include "ui/onboarding/onboarding_ui.h"

REGISTER_COMPONENT(NarrationModel)

using Onboarding::Show;

namespace {

NarrationManager* Manager() {
  return NarrationManager::instance.Get();
}

void PlayEffect(SoundNames name, float volume) {
  if (SoundManager* sound = SoundManager::Instance.Get())
    sound->PlaySound(name, SoundType::Effect, volume, false);
}

// A press of the mouse or any touch this frame.
bool Tapped() {
  return engine::Input::GetMouseButtonDown(0) || engine::Input::TouchCount() > 0;
}

}  // namespace

// Null before the first step and past the last one; ShowStep takes that as the end of the
// narration.
const Narration* NarrationModel::Current() const {
  if (CurrentOngoingStep < 0 || CurrentOngoingStep >= static_cast<int>(Narrations.size()))
    return nullptr;
  return &Narrations[CurrentOngoingStep];
}

// Turns the step counted from 1 into an index: step 1 sets CurrentOngoingStep to 0.
void NarrationModel::ShowNarration(int step, float delay, bool IgnoreFade) {
  CurrentOngoingStep = step - 1;
  Go(delay, IgnoreFade);
}

void NarrationModel::ShowNarration(float delay, bool IgnoreFade) {
  CurrentOngoingStep += 1;
  Go(delay, IgnoreFade);
}

void NarrationModel::Go(float delay, bool ignore_fade) {
  // Blocked here and not in Begin, so the menu takes no input during the delay either.
  NarrationManager::SetMenuInput(false);
  // The step on screen may be what asks for the next one (a gift that goes on when it is
  // given), so it is not stopped here: it sees it is stale and ends at its next wait.
  ++generation_;
  StartCoroutine(Begin(delay, ignore_fade));
}

engine::Routine NarrationModel::Begin(float delay, bool ignore_fade) {
  const int generation = generation_;
  if (delay > 0) co_await engine::WaitSeconds(delay);
  // Another step was asked for during the delay; that one has its own Begin, and going on here
  // would show a step twice.
  if (generation != generation_) co_return;
  NarrationManager* manager = Manager();
  if (!manager) co_return;
  NarrationUI& ui = manager->UIElements;
  Show(ui._Canvas, true);
  // Clears what the previous step left on the canvas before the fade, which darkens from 0 to 0.7
  // in 0.3 s.
  Show(ui._GirlImg, false);
  Show(ui._MessageBox, false);
  if (!ignore_fade) {
    if (engine::Image* fade = ui.FadeImg.Get()) {
      fade->gameObject().SetActive(true);
      fade->SetAlpha(0);
      const engine::Tween tween1 = engine::Tweens::Fade(*fade, 0.7f, 0.3f);
      co_await Onboarding::Finished(tween1);
      if (generation != generation_) co_return;
    }
  }
  ShowStep();
}

void NarrationModel::ShowStep() {
  NarrationManager* manager = Manager();
  const Narration* step = Current();
  if (!manager) return;
  if (!step) {
    engine::Log::Errorf("Narration {}: there is no step {}; the narration ends",
                        manager->OngoingNarrationNumber + 1, CurrentOngoingStep + 1);
    // Running past the last step still has to give the menu back, since Go has already turned its
    // input off.
    manager->EndNarration();
    return;
  }
  Menu::DesignEvent("MainMenu:Narration:" + std::to_string(manager->OngoingNarrationNumber + 1) +
                    ":" + std::to_string(CurrentOngoingStep + 1));
  NarrationUI& ui = manager->UIElements;
  Show(ui._Canvas, true);
  switch (step->Type) {
    case NarrationType::Message:
      // The text is passed by value, so the routine owns its copy for as long as it waits.
      StartCoroutine(ShowMessage(step->Message));
      break;
    case NarrationType::Input:
      StartCoroutine(ShowInput(step->_Input));
      break;
    case NarrationType::Tutorial: {
      MainMenuTutorialManager* tutorial = manager->_MainMenuTutorial.Get();
      if (!tutorial) {
        engine::Log::Error("Narration: a tutorial step without a main-menu tutorial; it ends");
        manager->EndNarration();
        return;
      }
      // The lesson takes place on the real menu, so the narration's canvas must be out of the way
      // first.
      Show(ui._Canvas, false);
      tutorial->ShowTutorialStep(step->_Tutorial);
      break;
    }
  }
}

// Brings the girl in, opens the message box by filling it from 0 to 1 and hands the text to
// TypeMessage. A step with a reward turns off to GiveReward before that, and its message is never
// typed.
engine::Routine NarrationModel::ShowMessage(std::string message) {
  const int generation = generation_;
  NarrationManager* manager = Manager();
  if (!manager) co_return;
  NarrationUI& ui = manager->UIElements;
  Show(ui._Overlay, true);
  Show(ui._MessageBox, false);
  if (engine::Text* text = ui.MessageText.Get()) text->SetText("");
  if (engine::GameObject* girl = ui._GirlImg.Get()) {
    girl->transform().SetLocalScale(glm::vec3(1.f));
    girl->SetActive(true);
  }
  PlayEffect(SoundNames::GirlAppearingSound, 0.4f);
  const Narration* step = Current();
  if (step && step->Reward != NarrationReward::None) {
    // Handed over through the member; GiveReward copies it at once, so a later step cannot change
    // the gift while it waits.
    reward_step_ = *step;
    co_await GiveReward();
    co_return;
  }
  co_await engine::WaitRealSeconds(0.35f);
  if (generation != generation_) co_return;
  Show(ui._GirlImg, true);
  Show(ui._MessageBox, true);
  if (engine::Image* box = ui.MessageBoxImg.Get()) {
    box->SetFillAmount(0);
    const engine::Tween tween2 = engine::Tweens::Fill(*box, 1.f, 0.37f).SetRealTime();
    co_await Onboarding::Finished(tween2);
    if (generation != generation_) co_return;
  }
  typing_ = std::move(message);
  co_await TypeMessage();
}

// Types the message piece by piece, then shows the proceed button. A tap sets SpeedUpWriting
// through Update, and the next turn of the loop ends the typing with the whole text on screen.
engine::Routine NarrationModel::TypeMessage() {
  std::string message = std::move(typing_);
  const int generation = generation_;
  NarrationManager* manager = Manager();
  if (!manager) co_return;
  NarrationUI& ui = manager->UIElements;
  EconomyManager* economy = Menu::Economy();
  // The name is escaped so that markup typed by the player shows as text and does not act as a tag
  // inside the message.
  const std::string name =
      "<color=yellow>" + engine::EscapeRichText(economy ? economy->PlayerName() : "") + "</color>";
  // The search resumes behind the inserted name, so a name that itself contains "$NAME" is not
  // replaced again without end. For "Al" the five characters become the 24 of
  // "<color=yellow>Al</color>", and the search goes on 24 further.
  for (std::size_t at = message.find("$NAME"); at != std::string::npos;
       at = message.find("$NAME", at + name.size()))
    message.replace(at, 5, name);

  const engine::Ref<engine::Text> text = ui.MessageText;
  if (text) text->SetText("");
  PlayEffect(SoundNames::NarrationWritingSound, 1.f);
  IsWritingText = true;
  // Reset for each message, or a tap during the last one would skip this one too.
  SpeedUpWriting = false;
  const float writing_delay = manager->NarrationWritingDelay;
  const float next_step_delay = manager->NarrationNextStepDelay;
  const engine::Ref<engine::GameObject> proceed = ui.ProceedButton;
  std::string shown;
  for (std::size_t i = 0; i < message.size();) {
    if (SpeedUpWriting) {
      shown = message;
      break;
    }
    // A tag appears whole; a '<' that opens no tag is a letter like any other.
    const std::size_t tag = engine::RichTextTagLength(message, i);
    const std::size_t entity = tag ? 0 : engine::RichTextEntityLength(message, i);
    // The step is a whole tag, a whole entity or one whole UTF-8 character, so the text on screen
    // never ends in half of one.
    const std::size_t length = tag ? tag : entity ? entity : Onboarding::Utf8Length(message, i);
    const std::string piece = message.substr(i, length);
    shown += piece;
    i += length;
    if (text) text->SetText(shown);
    // The opening yellow tag, the one put before the player's name, waits twice; every other piece
    // waits once.
    const int pauses = tag && piece.find("yellow") != std::string::npos ? 2 : 1;
    for (int p = 0; p < pauses; ++p) co_await Onboarding::PauseReal(writing_delay);
    if (generation != generation_) co_return;
  }
  // Needed after an early end of the loop, where the label still shows just the part typed so far.
  if (text) text->SetText(message);
  // The writing sound was started for the typing and is cut off with it, however early a tap ended
  // it.
  if (SoundManager* sound = SoundManager::Instance.Get()) sound->StopSound(SoundType::Effect);
  IsWritingText = false;
  co_await engine::WaitSeconds(next_step_delay);
  if (generation != generation_) co_return;
  Show(proceed, true);
}

engine::Routine NarrationModel::ShowInput(InputType input) {
  const int generation = generation_;
  NarrationManager* manager = Manager();
  if (!manager) co_return;
  NarrationUI& ui = manager->UIElements;
  Show(ui._GirlImg, false);
  Show(ui._Overlay, true);
  Show(ui._MessageBox, false);
  if (engine::Text* text = ui.MessageText.Get()) text->SetText("");
  Show(ui._OKBtnObj, false);
  if (engine::GameObject* box = ui._InputBox.Get()) {
    box->SetActive(true);
    // Starts from nothing and grows to full size in 0.15 s.
    box->transform().SetLocalScale(glm::vec3(0.f));
    const engine::Tween tween3 = engine::Tweens::Scale(*box, 1.f, 0.15f).SetRealTime();
    co_await Onboarding::Finished(tween3);
    if (generation != generation_) co_return;
  }
  // HideInput shrinks the panel to 0, so without this a second prompt would open with an invisible
  // panel.
  if (engine::GameObject* panel = ui._InputPanel.Get())
    panel->transform().SetLocalScale(glm::vec3(1.f));
  engine::Button* ok = ui.OkButton.Get();
  // Drops the listeners of an earlier prompt; otherwise one press of OK would run
  // ForceInputProceed once for each prompt shown.
  if (ok) ok->onClick.RemoveAllListeners();
  if (input == InputType::Name) {
    // Arms ClearInputBox, which removes the suggestion when the field is first selected. The
    // suggestion is also kept in the manager, to fall back on if the player then leaves the field
    // blank.
    manager->ClearInputBoxOnSelect = true;
    manager->suggestedName = UtilityClass::GenerateRandomName();
    if (engine::InputField* field = ui.InputField.Get()) field->SetText(manager->suggestedName);
    Show(ui._OKBtnObj, true);
    if (ok) ok->onClick.AddListener(this, &NarrationModel::ForceInputProceed);
  }
}

void NarrationModel::ForceInputProceed() {
  NarrationManager* manager = Manager();
  if (!manager) return;
  NarrationUI& ui = manager->UIElements;
  engine::InputField* field = ui.InputField.Get();
  const std::string name =
      NarrationManager::CleanName(field ? field->text : "", manager->suggestedName);
  // Stored before the prompt closes, so the next message already puts the new name in place of
  // "$NAME".
  if (EconomyManager* economy = Menu::Economy()) economy->SetPlayerName(name);
  StartCoroutine(HideInput());
}

// Shrinks the panel, hides the box and only then moves on, so the next step does not start over a
// prompt still closing.
engine::Routine NarrationModel::HideInput() {
  const int generation = generation_;
  NarrationManager* manager = Manager();
  if (!manager) co_return;
  NarrationUI& ui = manager->UIElements;
  if (engine::GameObject* panel = ui._InputPanel.Get()) {
    const engine::Tween tween4 = engine::Tweens::Scale(*panel, 0.f, 0.16f).SetRealTime();
    co_await Onboarding::Finished(tween4);
  }
  if (generation != generation_) co_return;
  Show(ui._InputBox, false);
  ActOnNextState();
}

// Plays the icons with the canvas hidden, grants the gift after a second, and brings the dark
// canvas back before moving on.
engine::Routine NarrationModel::GiveReward() {
  const Narration step = reward_step_;
  const int generation = generation_;
  NarrationManager* manager = Manager();
  if (!manager) co_return;
  NarrationUI& ui = manager->UIElements;
  Show(ui._MessageBox, false);
  Show(ui._GirlImg, false);
  if (step.Reward != NarrationReward::Gems) {
    // Tokens are not a currency of this game: the step gives nothing and the story goes on, so
    // the menu is never left waiting on it.
    engine::Log::Warningf("Narration step {}: a {} reward gives nothing; going on",
                          CurrentOngoingStep + 1, UtilityClass::GetEnumName(step.Reward));
    ActOnNextState();
    co_return;
  }
  Show(ui._Canvas, false);
  // The number of icons is for show and is not the amount given: a reward of 20 flies 50 gem and
  // 50 coin icons, while GiveGift gets 20.
  const int icons = step.RewardQuantity + 30;
  if (CoinMoveEffect* effect = CoinMoveEffect::Instance.Get()) {
    effect->StartAnimation(RewardItemType::Gems, icons, 0.f);
    effect->StartAnimation(RewardItemType::Coins, icons, 0.f);
  }
  co_await engine::WaitSeconds(1.f);
  // Stands before the gift on purpose of order: a step overtaken during the first second gives
  // nothing, while one overtaken later has already given its gift.
  if (generation != generation_) co_return;
  Onboarding::GiveGift(step.RewardQuantity);
  Show(ui._MessageBox, false);
  Show(ui._GirlImg, false);
  co_await engine::WaitSeconds(1.2f);
  if (generation != generation_) co_return;
  Show(ui._Canvas, true);
  if (engine::Image* fade = ui.FadeImg.Get()) {
    fade->gameObject().SetActive(true);
    fade->SetAlpha(0);
    const engine::Tween tween5 = engine::Tweens::Fade(*fade, 0.7f, 0.5f);
    co_await Onboarding::Finished(tween5);
    if (generation != generation_) co_return;
  }
  ActOnNextState();
}

// With Show the next step begins at once, with the fade. With None CurrentOngoingStep stays where
// it is, so a later ShowNarration(delay) from the menu continues with the step after this one.
void NarrationModel::ActOnNextState() {
  NarrationManager* manager = Manager();
  const Narration* step = Current();
  if (!manager || !step) return;
  switch (step->NextState) {
    case NarrationState::Show:
      ShowNarration(0.f, false);
      break;
    case NarrationState::Close:
      manager->EndNarration();
      break;
    case NarrationState::None:
      // Waits for the menu to go on with it; until then the menu is usable.
      Show(manager->UIElements._Canvas, false);
      NarrationManager::SetMenuInput(true);
      break;
  }
}

// Taps count only while text is being typed, so one made earlier does not skip the next message.
void NarrationModel::Update() {
  if (IsWritingText && Tapped()) SpeedUpWriting = true;
}
