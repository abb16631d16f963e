/*
 * Runs the main menu's lessons one at a time, each centred on one button. ShowTutorialStep selects
 * the record and starts Highlight, which draws the ring, hand and hint and listens for a press.
 * TutorialButtonPressState ends the lesson, clicks the real button and hands control back to the
 * narration. Update watches for taps: they finish the typing early or, after a delay, end the
 * lesson for the player. These parts share current_, IsTutorialShowing and the tutorial timer.
 */
#include "ui/onboarding/main_menu_tutorial_manager.h"

#include <algorithm>

#include "data/economy_manager.h"
#include "data/user_prefs.h"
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
#include "platform/ui/mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "presentation/sound_manager.h"
#include "ui/menus/menu_common.h"
#include "ui/menus/ui_manager.h"
#include "ui/onboarding/narration_manager.h"
#include "ui/onboarding/onboarding_ui.h"

REGISTER_COMPONENT(MainMenuTutorialManager)

using Onboarding::Show;

namespace {

// A touch count above zero is enough, so a finger still held down counts as well as a new one.
bool Tapped() {
  return engine::Input::GetMouseButtonDown(0) || engine::Input::TouchCount() > 0;
}

// Null when the record has no button object or the object carries no Button, so callers check the
// result.
engine::Button* ButtonOf(const TutorialElement& record) {
  engine::GameObject* btn = record.Btn.Get();
  return btn ? btn->GetComponent<engine::Button>() : nullptr;
}

void SetInteractable(const TutorialElement& record, bool on) {
  if (engine::Button* b = ButtonOf(record)) b->SetInteractable(on);
}

// The lesson's pause before the narration goes on, or < 0 when it does not go on.
float PauseAfter(TutorialType type) {
  switch (type) {
    case TutorialType::CarBuy:
    case TutorialType::Tuning:
      return 2.f;
    case TutorialType::AccelerationUpgrade:
    case TutorialType::TopSpeedUpgrade:
    case TutorialType::HandlingUpgrade:
    case TutorialType::NitroUpgrade:
      return 2.5f;
    case TutorialType::PlayButton:
      return UserPrefs::NarrowFirstNarration ? -1.f : 1.f;
    case TutorialType::Modes:
    case TutorialType::LevelSelection:
      return 1.f;
    default:
      // CarSelect ends up here, so finishing that lesson does not call the narration.
      return -1.f;
  }
}

}  // namespace

void MainMenuTutorialManager::Awake() {
  instance = engine::Ref<MainMenuTutorialManager>(this);
  HideOverlays();
}

// An upgrade is free until the tutorial has moved past its lesson. The states are compared as
// integers, so the answer depends on the declared order of TutorialType, and reordering that enum
// changes which upgrades are free. Without a tutorial in the scene nothing is free.
bool MainMenuTutorialManager::MakesFree(TuneAttributes attribute) {
  const MainMenuTutorialManager* tutorial = instance.Get();
  if (!tutorial) return false;
  TutorialType lesson = TutorialType::AccelerationUpgrade;
  switch (attribute) {
    case TuneAttributes::Acceleration:
      lesson = TutorialType::AccelerationUpgrade;
      break;
    case TuneAttributes::TopSpeed:
      lesson = TutorialType::TopSpeedUpgrade;
      break;
    case TuneAttributes::Handling:
      lesson = TutorialType::HandlingUpgrade;
      break;
    case TuneAttributes::Nitro:
      lesson = TutorialType::NitroUpgrade;
      break;
  }
  return static_cast<int>(tutorial->CurrentTutorialState) <= static_cast<int>(lesson);
}

void MainMenuTutorialManager::OnDestroy() {
  // Cleared only while it still points here, so a manager that has registered since then keeps its
  // place.
  if (instance.Get() == this) instance = {};
}

TutorialElement* MainMenuTutorialManager::RecordOf(TutorialType type) {
  switch (type) {
    case TutorialType::CarBuy:
      return &GarageTutorialElement;
    case TutorialType::CarSelect:
      return &CarSelectTutorialElement;
    case TutorialType::Tuning:
      return &TuningTutorialElement;
    case TutorialType::AccelerationUpgrade:
      return &AccelerationUpgradeElement;
    case TutorialType::TopSpeedUpgrade:
      return &MaxSpeedUpgradeElement;
    case TutorialType::HandlingUpgrade:
      return &HandlingUpgradeElement;
    case TutorialType::NitroUpgrade:
      return &NitroUpgradeElement;
    case TutorialType::PlayButton:
      return &PlayButtonTutorialElement;
    case TutorialType::Modes:
      return &ModeSelectionTutorialElement;
    case TutorialType::LevelSelection:
      return &LevelSelectTutorialElement;
    default:
      // A type without a record of its own keeps the record in use, which may be null;
      // ShowTutorialStep checks for that.
      return current_;
  }
}

// Every lesson's ring, hint box and hand start hidden; a lesson shows its own.
void MainMenuTutorialManager::HideOverlays() {
  for (TutorialElement* r :
       {&PlayButtonTutorialElement, &ModeSelectionTutorialElement, &LevelSelectTutorialElement,
        &GarageTutorialElement, &CarSelectTutorialElement, &TuningTutorialElement,
        &AccelerationUpgradeElement, &NitroUpgradeElement, &HandlingUpgradeElement,
        &MaxSpeedUpgradeElement}) {
    if (r->CircleImg) r->CircleImg->gameObject().SetActive(false);
    if (r->ContainerImg) r->ContainerImg->gameObject().SetActive(false);
    Show(r->HandImg, false);
  }
}

// Does nothing once IsTutorialDone is set. Modes and LevelSelection are exempt from the visibility
// check below because their buttons are prepared later in this method: Modes opens its panel
// there, and LevelSelection takes its button from the list.
void MainMenuTutorialManager::ShowTutorialStep(TutorialType Type) {
  if (IsTutorialDone) return;
  // A lesson for a button the player cannot see (PLAY while the garage is open after a level
  // left through Home) would wait for ever: the story goes on without it.
  if (TutorialElement* record = RecordOf(Type);
      record && record->Btn && !record->Btn->ActiveInHierarchy() && Type != TutorialType::Modes &&
      Type != TutorialType::LevelSelection) {
    engine::Log::Infof("MainMenuTutorial: the {} button is not on screen; the lesson is skipped",
                       UtilityClass::GetEnumName(Type));
    // A negative pause is raised to 0 here, so a skipped lesson calls the narration even where a
    // finished one would not. CurrentTutorialState has not been touched yet and keeps its former
    // value.
    const float pause = PauseAfter(Type);
    if (NarrationManager* narration = NarrationManager::instance.Get())
      narration->ShowNarration(std::max(pause, 0.f), false);
    return;
  }
  CurrentTutorialState = Type;
  Menu::PlayEffect(SoundNames::ToastBad);
  Menu::DesignEvent("MainMenu:Tutorial:Step" + std::string(UtilityClass::GetEnumName(Type)) +
                    "Start");
  IsTutorialShowing = true;
  TutorialTimer = 0;
  // The timer stays stopped until Highlight has drawn the ring and typed the hint, so the
  // tap-anywhere ending cannot come before the player has seen them.
  AllowTutorialTimerIncrease = false;
  current_ = RecordOf(Type);
  UIManager* menu = UIManager::instance.Get();
  if (Type == TutorialType::Modes) {
    engine::Log::Info("Into Modes");
    if (NarrationManager* narration = NarrationManager::instance.Get())
      Show(narration->UIElements._Canvas, false);
    if (menu) {
      // The panels are switched directly, not through OpenPanel, so this must hide the garage
      // itself.
      Menu::SetActive(menu->GaragePanel, false);
      Menu::SetActive(menu->ModePanel, true);
    }
  } else if (Type == TutorialType::LevelSelection) {
    // The lesson points at the first level card; the others wait.
    engine::ScrollRect* list = LevelSelectionScrollBar.Get();
    engine::RectTransform* content = list ? list->content.Get() : nullptr;
    engine::Transform* cards = content ? &content->transform() : nullptr;
    for (int i = 0; cards && i < cards->ChildCount(); ++i) {
      engine::GameObject& card = cards->Child(i)->gameObject();
      if (i == 0) {
        // The cards are children of the list, so the lesson's button is set at run time, not taken
        // from the record's stored value.
        LevelSelectTutorialElement.Btn = engine::Ref<engine::GameObject>(&card);
        if (!card.GetComponent<engine::PointerEvents>()) card.AddComponent<engine::PointerEvents>();
      } else if (engine::Button* b = card.GetComponent<engine::Button>()) {
        b->SetInteractable(false);
      }
    }
    // Scrolling is locked so the first card stays under the ring and hand, which are placed once.
    // The lesson's end unlocks it.
    if (list) list->horizontal = false;
  }
  NarrationManager::SetMenuInput(true);
  if (!current_ || !current_->Btn) {
    engine::Log::Errorf("MainMenuTutorial: the {} lesson has no button; it ends",
                        UtilityClass::GetEnumName(Type));
    // With the flag down, Update has no lesson to end and a press is ignored.
    IsTutorialShowing = false;
    NarrationManager::SetMenuInput(true);
    return;
  }
  // One highlight runs at a time, because it works on shared members such as entry_ and typing_.
  StopCoroutine(highlight_);
  highlight_ = StartCoroutine(Highlight());
}

// Draws the lesson in order: press handler, ring, hand and hint positions, box, typed text, ring
// fill, and last the hand. The tweens and waits run in real time.
engine::Routine MainMenuTutorialManager::Highlight() {
  TutorialElement* record = current_;
  engine::GameObject* btn = record->Btn.Get();
  if (!btn) co_return;
  engine::PointerEvents* events = btn->GetComponent<engine::PointerEvents>();
  if (!events) events = btn->AddComponent<engine::PointerEvents>();
  entry_target_ = engine::Ref<engine::PointerEvents>(events);
  // Hooked up before any drawing, so pressing the button ends the lesson even while the hint is
  // still being typed. The handle is kept so the lesson's end can remove exactly this entry.
  entry_ = events->Add(engine::PointerEventKind::Down, this,
                       &MainMenuTutorialManager::TutorialButtonPressState);
  record->ApplyShowLists();
  // The button never clicks by itself during a lesson: the lesson's end clicks it, once.
  SetInteractable(*record, false);
  const bool boxed = static_cast<bool>(record->ContainerImg);

  // The ring (and the hole it cuts in the overlay) and the hand go where the button is.
  const glm::vec3 at = btn->transform().Position();
  if (engine::Image* ring = record->CircleImg.Get()) {
    ring->gameObject().SetActive(true);
    ring->transform().SetPosition(at);
    ring->SetFillAmount(0);
    // The ring (and the hole) hugs the button: wide buttons get an oval.
    engine::RectTransform* button_rect = btn->GetComponent<engine::RectTransform>();
    engine::RectTransform* ring_rect = ring->gameObject().GetComponent<engine::RectTransform>();
    // 70 units are added to both sides: a 200 by 80 button gets a 270 by 150 ring.
    if (button_rect && ring_rect) ring_rect->SetSize(button_rect->Size() + glm::vec2(70.f, 70.f));
  }
  if (engine::GameObject* hand = record->HandImg.Get()) {
    hand->SetActive(true);
    // Just under the button, pointing up at it.
    const engine::Rect button = engine::ScreenRectOf(*btn);
    // Measured before the scale drops to zero below, since a hand scaled to nothing would have no
    // height to place it by.
    const engine::Rect size = engine::ScreenRectOf(*hand);
    hand->transform().SetPosition(
        {button.x + button.width / 2, button.y - size.height * 0.45f, at.z});
    // Read before the scale is zeroed, because the closing tween grows the hand back to this size.
    // A lesson without a box uses the value already held.
    if (boxed) OrignalHandSize = hand->transform().LocalScale();
    hand->transform().SetLocalScale(glm::vec3(0.f));
  }
  // The hint stands just above the button (below it when there is no room), on screen.
  if (engine::Image* box = record->ContainerImg.Get()) {
    const engine::Rect button = engine::ScreenRectOf(*btn);
    const engine::Rect hint = engine::ScreenRectOf(box->gameObject());
    const glm::vec2 screen = engine::ScreenSizeOf(btn->world());
    // Example: a button at y 300, 100 high, with a hint 200 high gives a gap of 80 and a centre at
    // 580, so the top is at 680. On a screen 600 high that does not fit, and the centre moves to
    // 300 - 80 - 100 = 120.
    const float gap = hint.height * 0.4f;
    float y = button.y + button.height + gap + hint.height / 2;
    if (y + hint.height / 2 > screen.y) y = button.y - gap - hint.height / 2;
    // Half the hint's width is kept free on either side. The max keeps the upper bound from
    // falling below the lower one, which std::clamp does not allow; a hint wider than the screen
    // then starts at the left edge.
    const float x = std::clamp(button.x + button.width / 2, hint.width / 2,
                               std::max(hint.width / 2, screen.x - hint.width / 2));
    box->transform().SetPosition({x, y, box->transform().Position().z});
  }
  std::string hint;
  if (engine::Text* txt = record->Txt.Get()) {
    // The text is stored the first time only. It is blanked just below, so reading it again on a
    // repeat could store an empty or half-typed hint.
    if (!hints_.count(record)) hints_[record] = txt->Raw();
    hint = hints_[record];
    txt->SetText("");
  }
  if (boxed) {
    engine::Image* box = record->ContainerImg.Get();
    box->gameObject().SetActive(true);
    box->SetFillAmount(0);
    const engine::Tween tween1 = engine::Tweens::Fill(*box, 1.f, 0.35f).SetRealTime();
    co_await Onboarding::Finished(tween1);
    // TypeHint takes no argument and picks its text up from this member.
    typing_ = hint;
    co_await TypeHint();
  }
  if (record->CircleImg) {
    const engine::Tween tween2 = engine::Tweens::Fill(*record->CircleImg, 1.f, 0.2f).SetRealTime();
    co_await Onboarding::Finished(tween2);
  }
  // From here Update counts towards the tap-anywhere ending.
  AllowTutorialTimerIncrease = true;
  if (engine::GameObject* hand = record->HandImg.Get())
    engine::Tweens::Scale(*hand, OrignalHandSize, 0.65f)
        .SetEase(engine::Ease::InOutElastic)
        .SetRealTime();
  co_await engine::WaitRealSeconds(0.1f);
  // The mask is built again so the hole follows the ring to its new place.
  if (engine::Image* ring = record->CircleImg.Get()) {
    if (engine::Mask* mask = ring->gameObject().GetComponent<engine::Mask>()) {
      mask->SetEnabled(false);
      mask->SetEnabled(true);
    }
  }
}

engine::Routine MainMenuTutorialManager::TypeHint() {
  // The text and the Text reference are taken into locals, so the typing does not depend on
  // typing_ or current_ after this point.
  const std::string hint = std::move(typing_);
  const engine::Ref<engine::Text> txt = current_ ? current_->Txt : engine::Ref<engine::Text>();
  IsWritingText = true;
  // Reset so that a tap made during an earlier hint does not cut this one short.
  SpeedUpWriting = false;
  if (txt) txt->SetText("");
  Menu::PlayEffect(SoundNames::NarrationWritingSound);
  std::string shown;
  for (std::size_t i = 0; i < hint.size() && !SpeedUpWriting;) {
    // Advances by whole UTF-8 characters; cutting by bytes would show broken text midway through
    // an accented letter.
    const std::size_t n = Onboarding::Utf8Length(hint, i);
    shown += hint.substr(i, n);
    i += n;
    if (txt) txt->SetText(shown);
    co_await Onboarding::PauseReal(0.01f);
  }
  // Covers the tap that leaves the loop early: the full hint appears at once.
  if (txt) txt->SetText(hint);
  IsWritingText = false;
  if (SoundManager* sound = SoundManager::Instance.Get()) sound->StopSound(SoundType::Effect);
}

// While a hint is typing, a tap just completes it and goes no further, so the same tap does not
// also end the lesson.
void MainMenuTutorialManager::Update() {
  if (IsWritingText) {
    if (Tapped()) SpeedUpWriting = true;
    return;
  }
  if (IsTutorialShowing && TutorialTimer > kTapAnywhereDelay) {
    if (Tapped() && current_ && current_->Btn) {
      // Zeroed before the press so that a finger held down does not trigger it again in the next
      // frame.
      TutorialTimer = 0;
      AllowTutorialTimerIncrease = false;
      PressForPlayer();
    }
    return;
  }
  // Counts game time, while the highlight runs in real time, so a paused game does not bring the
  // tap-anywhere ending closer.
  if (AllowTutorialTimerIncrease) TutorialTimer += engine::Time::deltaTime();
}

// Sends a made-up pointer press through the same PointerEvents a finger would reach, so both ways
// of ending a lesson run TutorialButtonPressState.
void MainMenuTutorialManager::PressForPlayer() {
  if (engine::PointerEvents* events = entry_target_.Get()) {
    engine::PointerData press;
    press.hit = press.pressed = &events->gameObject();
    events->OnPointerDown(press);
  }
}

void MainMenuTutorialManager::Click() const {
  if (!current_) return;
  // Runs the button's handlers directly, without a pointer event.
  if (engine::Button* b = ButtonOf(*current_)) b->onClick.Invoke();
}

void MainMenuTutorialManager::TutorialButtonPressState() {
  // The flag is lowered below before the click, so a second press on the same lesson stops here.
  if (!IsTutorialShowing || !current_) return;
  if (SoundManager* sound = SoundManager::Instance.Get())
    sound->PlaySound(SoundNames::ToastGood, SoundType::Effect, 0.5f, false);
  // Copied because the click below runs the button's own handlers, which could start another
  // lesson and change CurrentTutorialState. The steps after the click must still refer to this
  // one.
  const TutorialType type = CurrentTutorialState;
  Menu::DesignEvent("MainMenu:Tutorial:Step" + std::string(UtilityClass::GetEnumName(type)) +
                    "End");
  IsTutorialShowing = false;
  AllowTutorialTimerIncrease = false;
  // Stopped before the overlays are hidden, or the coroutine could go on and show them again.
  StopCoroutine(highlight_);
  if (engine::PointerEvents* events = entry_target_.Get()) events->Remove(entry_);
  entry_target_ = {};
  // A reference for the same reason as the copied type: the cleanup stays with this record.
  TutorialElement& record = *current_;
  record.ApplyDoneLists();
  if (record.CircleImg) record.CircleImg->gameObject().SetActive(false);
  if (record.ContainerImg) record.ContainerImg->gameObject().SetActive(false);
  Show(record.HandImg, false);
  // The hint may be blank or half typed at this point, so the stored text is put back.
  if (engine::Text* txt = record.Txt.Get())
    if (hints_.count(&record)) txt->SetText(hints_[&record]);
  // Undoes the lock set by Highlight before the click, so the handlers find the button usable.
  SetInteractable(record, true);

  if (type == TutorialType::Modes) {
    if (ModeSelectionScrollBar) ModeSelectionScrollBar->horizontal = true;
  } else if (type == TutorialType::LevelSelection) {
    if (LevelSelectionScrollBar) LevelSelectionScrollBar->horizontal = true;
  }
  // The one click of the lesson, made after the cleanup so the handlers run with the overlays gone
  // and the scroll lists free.
  Click();
  if (type == TutorialType::Modes) {
    if (EconomyManager* economy = Menu::Economy()) economy->IsForecullyAssignedMode = true;
  } else if (type == TutorialType::TopSpeedUpgrade) {
    if (UIManager* menu = UIManager::instance.Get()) menu->ClosePanel("Tuning");
  }
  // Zero or more passes the story on after that many seconds: 2.5 after TopSpeedUpgrade, for
  // example. A negative value leaves the narration alone.
  const float pause = PauseAfter(type);
  if (pause >= 0)
    if (NarrationManager* narration = NarrationManager::instance.Get())
      narration->ShowNarration(pause, false);
}
