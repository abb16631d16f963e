/*
 * Runs the lessons one after another. ShowTutorialStep picks the record for CurrentTutorial, hooks
 * its button, sets the clock and starts Highlight, which brings the button in once the hint is
 * typed. A press, real or made by TutorialFailed, arrives in TutorialButtonPressState, which
 * clears the highlight, applies the lesson's effect and restores the clock. IsTutorialShowing lets
 * a lesson end only once, and IsTutorialDone blocks further lessons. The throttle lesson also
 * starts a wheel spin that Update drives until OnGameStart.
 */
#include "ui/onboarding/tutorial_manager.h"

#include <algorithm>

#include "data/event_manager.h"
#include "level/car_properties.h"
#include "level/game_play_manager.h"
#include "level/intro/cutscene_cam_effects.h"
#include "level/vehicle/vxt_car_controller_v3.h"
#include "level/vehicle/vxt_game_link.h"
#include "level/vehicle/vxt_mobile_buttons.h"
#include "level/vehicle/vxt_ui_controller.h"
#include "level/vehicle/vxt_wheel_collider.h"
#include "platform/assets/component_registry.h"
#include "platform/audio/audio_source.h"
#include "platform/core/clock.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/render/particle_system.h"
#include "platform/tween/tweens.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "presentation/sound_manager.h"
#include "ui/hud/game_play_ui_manager.h"
#include "ui/menus/menu_common.h"
#include "ui/onboarding/onboarding_ui.h"

REGISTER_COMPONENT(TutorialManager)

using Onboarding::Show;

namespace {

// Triggers assign their own step numbers to CurrentTutorial, so these values must stay in line
// with the authored ones. The last two have no record and close the tutorial.
enum Step { kThrottle = 1, kLeft, kRight, kNitro, kDoubleNitro, kEnd, kEndAfterDrift };

void Play(SoundNames name, float volume, bool loop = false) {
  if (SoundManager* sound = SoundManager::Instance.Get())
    sound->PlaySound(name, SoundType::Effect, volume, loop);
}

engine::AudioSource* EffectsChannel() {
  SoundManager* sound = SoundManager::Instance.Get();
  return sound ? sound->EffectsSource.Get() : nullptr;
}

void Toast(const char* text) {
  if (GamePlayUiManager* hud = GamePlayUiManager::instance.Get())
    hud->ShowToast(ToastType::Good, text, false, 3.f, true, true);
}

// The start cut-scene's particles: the burnout smoke.
std::vector<engine::Ref<engine::ParticleSystem>> BurnoutParticles() {
  CarProperties* car = CarProperties::_CarProperties.Get();
  CamEffects* cuts = car ? car->Cutscenes.Get() : nullptr;
  IntroCutsceneModel* cut = cuts ? cuts->GetCurrentCutSceneModel() : nullptr;
  return cut ? cut->Particles : std::vector<engine::Ref<engine::ParticleSystem>>{};
}

}  // namespace

void TutorialManager::Awake() {
  // A duplicate destroys itself and returns before the link is set, so the first manager keeps
  // both the instance and the LevelTutorial link.
  if (instance && instance.Get() != this) {
    engine::Object::Destroy(&gameObject());
    return;
  }
  instance = engine::Ref<TutorialManager>(this);
  engine::WorldLink<LevelTutorial>::Set(*this, this);
}

void TutorialManager::ShowLesson(int step) {
  CurrentTutorial = step;
  ShowTutorialStep();
}

void TutorialManager::OnDestroy() {
  // A duplicate being destroyed must not clear the reference to the manager that is still
  // registered.
  if (instance.Get() == this) instance = {};
}

void TutorialManager::Start() {
  // The burnout spins the rear pair: the visible models of wheels 3 and 2.
  WheelModels.clear();
  if (VXT_CarControllerV3* car = Car()) {
    const auto& wheels = car->AllWheelColliders();
    for (int i : {3, 2}) {
      // A car with only three wheel colliders skips index 3 and still gets wheel 2.
      if (i >= static_cast<int>(wheels.size()) || !wheels[i]) continue;
      engine::GameObject* model = wheels[i]->wheelModel.Get();
      if (!model) continue;
      engine::Transform& t = model->transform();
      // The first child is spun when the model has one, otherwise the model itself.
      WheelModels.emplace_back(t.ChildCount() > 0 ? &t.Child(0)->gameObject() : model);
    }
  }
}

void TutorialManager::OnEnable() {
  if (EventManager* hub = EventManager::instance.Get()) {
    // The hub is remembered so that OnDisable removes the handlers from the one they were added
    // to, even if EventManager::instance has changed since.
    hub_ = engine::Ref<EventManager>(hub);
    hub->OnGameStart.Add(this, &TutorialManager::OnGameStartEvent);
    hub->OnCollisionPoint.Add(this, &TutorialManager::OnCollisionPoint);
  }
}

void TutorialManager::OnDisable() {
  if (EventManager* hub = hub_.Get()) {
    hub->OnGameStart.Remove(this, &TutorialManager::OnGameStartEvent);
    hub->OnCollisionPoint.Remove(this, &TutorialManager::OnCollisionPoint);
  }
  hub_ = {};
}

void TutorialManager::OnGameStartEvent() {
  if (engine::GameObject* throttle = ThrottleButton.Get()) engine::Tweens::Kill(*throttle);
}

VXT_CarControllerV3* TutorialManager::Car() {
  GamePlayManager* level = GamePlayManager::Instance.Get();
  return level ? level->_CarController.Get() : nullptr;
}

VXT_UIController* TutorialManager::ControllerOf(const engine::Ref<engine::GameObject>& button) {
  engine::GameObject* b = button.Get();
  return b ? b->GetComponent<VXT_UIController>() : nullptr;
}

TutorialElement* TutorialManager::RecordOf(int step) {
  switch (step) {
    case kThrottle:
      return &ThrottleButtonTutorialElement;
    case kLeft:
      return &LeftButtonTutorialElement;
    case kRight:
      return &RightButtonTutorialElement;
    case kNitro:
      return &NitroButtonTutorialElement;
    case kDoubleNitro:
      return &DoubleNitroButtonTutorialElement;
    // Unknown numbers give null, which ShowTutorialStep logs before clearing IsTutorialShowing
    // again. The drift record has no step that leads to it.
    default:
      return nullptr;
  }
}

// At scale 0.2 the step becomes 0.02 * 0.2 = 0.004, so a real second still holds 0.2 / 0.004 = 50
// steps. At scale 0 the step stays at 0.02 and is never set to zero.
void TutorialManager::SetClock(float scale) {
  engine::Time::SetTimeScale(scale);
  // The physics step follows the clock so the slowed car moves smoothly; a stopped clock
  // stops stepping on its own.
  engine::Time::SetFixedDeltaTime(scale > 0 ? kFixedStep * scale : kFixedStep);
}

void TutorialManager::ShowTutorialStep() {
  if (IsTutorialDone) return;
  Menu::PlayEffect(SoundNames::Click);
  Menu::DesignEvent("GamePlay:Tutorial:Step" + std::to_string(TutorialCounter) + "Start");
  IsTutorialShowing = true;
  if (GamePlayUiManager* hud = GamePlayUiManager::instance.Get()) hud->HideToast();
  // The end steps are handled before the record lookup, which would return null for them and log
  // an error.
  if (CurrentTutorial == kEnd || CurrentTutorial == kEndAfterDrift) {
    EndTutorial(CurrentTutorial == kEndAfterDrift);
    return;
  }
  TutorialElement* record = RecordOf(CurrentTutorial);
  if (!record || !record->Btn) {
    engine::Log::Errorf("TutorialManager: no lesson {} to show", CurrentTutorial);
    IsTutorialShowing = false;
    return;
  }
  // A lesson shown again replaces its press entry instead of adding a second one.
  for (Entry& e : press_entries_)
    if (engine::PointerEvents* on = e.on.Get()) on->Remove(e.id);
  press_entries_.clear();
  // Both are kept for the press handler, because CurrentTutorial is public and a trigger may
  // change it while this lesson is still on screen.
  current_ = record;
  shown_step_ = CurrentTutorial;
  std::vector<engine::Ref<engine::GameObject>> targets{record->Btn};
  // Only the throttle lesson accepts presses on further objects; the others end through their own
  // button alone.
  if (shown_step_ == kThrottle)
    targets.insert(targets.end(), record->AdditionalBtnsForTapping.begin(),
                   record->AdditionalBtnsForTapping.end());
  for (const auto& target : targets) {
    engine::GameObject* b = target.Get();
    if (!b) continue;
    engine::PointerEvents* events = b->GetComponent<engine::PointerEvents>();
    if (!events) events = b->AddComponent<engine::PointerEvents>();
    press_entries_.push_back({engine::Ref<engine::PointerEvents>(events),
                              events->Add(engine::PointerEventKind::Down, this,
                                          &TutorialManager::TutorialButtonPressState)});
  }
  record->ApplyShowLists();
  SetClock(record->TimeScaleValue);

  VXT_CarControllerV3* car = Car();
  switch (shown_step_) {
    case kThrottle:
      // The car stays out of the player's control until OnGameStart, so pressing the throttle
      // spins the wheels without driving off.
      if (car) car->canControl = false;
      HoldButtons(true);
      Show(ThrottleButton, true);
      Show(RightButton, false);
      Show(LeftButton, false);
      Show(BrakeButton, false);
      break;
    case kLeft:
      if (car) {
        OrignalSteerAngle = car->orgSteerAngle;
        // Stays set through the left lesson and is cleared by the press that ends the right one.
        car->IgnoreSteerAngleChange = true;
      }
      break;
    case kNitro:
      if (VXT_UIController* nitro = ControllerOf(NosButton)) nitro->ButtonVersionThreshold = 1;
      Show(DriftButton, false);
      break;
    case kDoubleNitro:
      if (car) car->NoS += 20;
      if (VXT_UIController* nitro = ControllerOf(NosButton)) nitro->ButtonVersionThreshold = 2;
      break;
    default:
      break;
  }
  // An earlier highlight must stop first, or two routines would write to the same hint text and
  // button.
  StopCoroutine(highlight_);
  highlight_ = StartCoroutine(Highlight(record));
}

// The order is: hide the button, fill the hint box, type the hint, fill the ring, bring the button
// back, grow the hand. The waits and tweens run in real time because the lesson may have slowed or
// stopped the game clock. The routine can be stopped at any wait, and TutorialButtonPressState
// then puts the button back itself.
engine::Routine TutorialManager::Highlight(TutorialElement* record) {
  // Held as a reference and resolved again after the waits, rather than kept as a raw pointer
  // across them.
  const engine::Ref<engine::GameObject> btn = record->Btn;
  const bool throttle = record == &ThrottleButtonTutorialElement;
  const bool double_nitro = record == &DoubleNitroButtonTutorialElement;
  const bool drift = record == &DriftButtonTutorialElement;
  const auto first_child = [&btn]() -> engine::GameObject* {
    engine::GameObject* b = btn.Get();
    return b && b->transform().ChildCount() > 0 ? &b->transform().Child(0)->gameObject() : nullptr;
  };
  if (engine::GameObject* b = btn.Get()) {
    b->SetActive(false);
    b->transform().SetLocalScale(glm::vec3(0.f));
  }
  if (!throttle)
    if (engine::GameObject* child = first_child()) child->SetActive(false);
  // The button's controller is off while the hint is typed and is enabled again below. The
  // throttle and double nitro lessons leave theirs alone here.
  if (!double_nitro && !drift && !throttle)
    if (VXT_UIController* c = ControllerOf(btn)) c->SetEnabled(false);
  if (engine::GameObject* hand = record->HandImg.Get()) {
    hand->SetActive(true);
    hand->transform().SetLocalScale(glm::vec3(0.f));
  }
  if (engine::Image* ring = record->CircleImg.Get()) {
    ring->gameObject().SetActive(true);
    ring->SetFillAmount(0);
  }
  std::string hint;
  const engine::Ref<engine::Text> txt = record->Txt;
  if (txt) {
    const std::size_t index = static_cast<std::size_t>(record - &ThrottleButtonTutorialElement);
    if (hints_.size() <= index) hints_.resize(index + 1);
    // The authored text is stored the first time only. A lesson shown again after its typing was
    // cut short would otherwise read the half-typed label as its hint.
    if (hints_[index].empty()) hints_[index] = txt->Raw();
    hint = hints_[index];
    txt->SetText("");
  }
  if (engine::Image* box = record->ContainerImg.Get()) {
    box->gameObject().SetActive(true);
    box->SetFillAmount(0);
    const engine::Tween tween1 = engine::Tweens::Fill(*box, 1.f, 0.35f).SetRealTime();
    co_await Onboarding::Finished(tween1);
  }
  std::string shown;
  // One character is added per frame, so a 30-character hint takes about half a second at 60
  // frames per second. Stepping by whole characters keeps the label from showing part of a
  // multi-byte one.
  for (std::size_t i = 0; i < hint.size();) {
    const std::size_t n = Onboarding::Utf8Length(hint, i);
    shown += hint.substr(i, n);
    i += n;
    if (txt) txt->SetText(shown);
    co_await Onboarding::PauseReal(0.f);
  }
  if (record->CircleImg) {
    const engine::Tween tween2 = engine::Tweens::Fill(*record->CircleImg, 1.f, 0.2f).SetRealTime();
    co_await Onboarding::Finished(tween2);
  }
  if (engine::GameObject* b = btn.Get()) {
    b->SetActive(true);
    b->transform().SetLocalScale(glm::vec3(1.f));
  }
  if (double_nitro) {
    GamePlayUiManager* hud = GamePlayUiManager::instance.Get();
    // The image is swapped only when a sprite is named; an empty name leaves the present one.
    if (hud && hud->NitroImage && !Nitrov2Sprite.empty()) hud->NitroImage->sprite = Nitrov2Sprite;
  }
  if (!drift) {
    if (!throttle)
      if (engine::GameObject* child = first_child()) child->SetActive(true);
    if (VXT_UIController* c = ControllerOf(btn)) c->SetEnabled(true);
  }
  // Nothing waits for this tween, so the routine ends while the hand is still growing.
  if (engine::GameObject* hand = record->HandImg.Get())
    engine::Tweens::Scale(*hand, 1.f, 0.65f).SetEase(engine::Ease::InOutElastic).SetRealTime();
}

void TutorialManager::TutorialButtonPressState() {
  // Several objects can report a press and TutorialFailed calls in too; after the first call the
  // flag is down and the rest do nothing.
  if (!IsTutorialShowing || !current_) return;
  Play(SoundNames::ToastGood, 0.5f);
  // Sent before the counter goes up, so both events of a lesson share a number: Step1Start,
  // Step1End, then Step2Start.
  Menu::DesignEvent("GamePlay:Tutorial:Step" + std::to_string(TutorialCounter) + "End");
  IsTutorialShowing = false;
  ++TutorialCounter;
  // Stopped before the button is restored, so the routine cannot go on typing or change the button
  // afterwards.
  StopCoroutine(highlight_);
  for (Entry& e : press_entries_)
    if (engine::PointerEvents* on = e.on.Get()) on->Remove(e.id);
  press_entries_.clear();
  TutorialElement& record = *current_;
  record.ApplyDoneLists();
  if (record.CircleImg) record.CircleImg->gameObject().SetActive(false);
  if (record.ContainerImg) record.ContainerImg->gameObject().SetActive(false);
  Show(record.HandImg, false);
  // The highlight may have been cut short: the button is back in full.
  if (engine::GameObject* b = record.Btn.Get()) {
    b->SetActive(true);
    b->transform().SetLocalScale(glm::vec3(1.f));
    if (VXT_UIController* c = b->GetComponent<VXT_UIController>()) c->SetEnabled(true);
  }

  VXT_CarControllerV3* car = Car();
  switch (shown_step_) {
    case kThrottle: {
      // Clearing first keeps a repeated throttle lesson from adding a second pair of handlers.
      RemoveThrottleEntries();
      if (engine::GameObject* b = ThrottleButton.Get()) {
        engine::PointerEvents* events = b->GetComponent<engine::PointerEvents>();
        if (!events) events = b->AddComponent<engine::PointerEvents>();
        const engine::Ref<engine::PointerEvents> on(events);
        // From here the throttle turns the burnout on and off through its own Down and Up
        // handlers, until OnGameStart removes them.
        throttle_entries_.push_back({on, events->Add(engine::PointerEventKind::Down, this,
                                                     &TutorialManager::ThrottleButtonDown)});
        throttle_entries_.push_back({on, events->Add(engine::PointerEventKind::Up, this,
                                                     &TutorialManager::ThrottleButtonUp)});
      }
      VXT_GameLink::Presentation().PlayFuelParticles(true);
      // This press ended the lesson, so it sets the burnout state directly instead of relying on
      // the handlers just added.
      StartWheelRotation = true;
      IsThrottleButtonDown = true;
      SetBurnout(true);
      break;
    }
    case kLeft:
      HoldSteer(LeftButton, 0.25f);
      break;
    case kRight:
      HoldSteer(RightButton, 0.017f);
      Toast("Cool");
      // Ends the steering override that the left lesson began.
      if (car) car->IgnoreSteerAngleChange = false;
      break;
    case kDoubleNitro:
      if (VXT_UIController* nitro = ControllerOf(NosButton)) nitro->pressing = true;
      if (car) car->NoS += 10;
      break;
    default:
      break;
  }
  // Every lesson's slowed clock returns to normal here, so an early return added above would leave
  // the game slow.
  SetClock(1.f);
}

// Holds full steering input for a moment after the press, so that even a short tap turns the car.
// Release must clear the same three fields set here.
void TutorialManager::HoldSteer(const engine::Ref<engine::GameObject>& button, float seconds) {
  VXT_UIController* c = ControllerOf(button);
  if (!c) return;
  c->ForcedPressing = true;
  c->pressing = true;
  c->input = 1;
  StartCoroutine(Release(button, seconds));
}

// The button is taken by value so that the routine owns its copy across the wait.
engine::Routine TutorialManager::Release(engine::Ref<engine::GameObject> button, float seconds) {
  co_await engine::WaitSeconds(seconds);
  if (VXT_UIController* c = ControllerOf(button)) {
    c->ForcedPressing = false;
    c->pressing = false;
    c->input = 0;
  }
}

void TutorialManager::EndTutorial(bool drift_lesson) {
  // The drift lesson has no record in this game; its end is the plain end.
  (void)drift_lesson;
  IsTutorialDone = true;
  IsTutorialShowing = false;
  // Nitro is enabled on the car here, along with all six control buttons below.
  if (VXT_CarControllerV3* car = Car()) car->useNOS = true;
  Toast("Great! Now complete the lap");
  for (const auto* b :
       {&ThrottleButton, &RightButton, &LeftButton, &BrakeButton, &DriftButton, &NosButton})
    Show(*b, true);
}

void TutorialManager::TutorialFailed() {
  if (IsTutorialDone || !current_) return;
  // A missed lesson follows the same path as a pressed one. If the forced press has already ended
  // it, the IsTutorialShowing check makes the call below do nothing.
  if (VXT_UIController* c = ControllerOf(current_->Btn)) c->ForcePressEnter();
  TutorialButtonPressState();
}

void TutorialManager::RemoveThrottleEntries() {
  for (Entry& e : throttle_entries_)
    if (engine::PointerEvents* on = e.on.Get()) on->Remove(e.id);
  throttle_entries_.clear();
}

// Switching off stops the particles only. The looping burnout sound is handled by ThrottleButtonUp
// and OnGameStart.
void TutorialManager::SetBurnout(bool on) {
  for (const auto& p : BurnoutParticles()) {
    if (!p) continue;
    // Set before Play or Stop, so that a burnout keeps emitting for as long as the throttle is
    // held.
    p->main.loop = on;
    if (on)
      p->Play();
    else
      p->Stop();
  }
  if (on) Play(SoundNames::CarBurnOutSound, 0.35f, true);
}

void TutorialManager::ThrottleButtonDown() {
  IsThrottleButtonDown = true;
  SetBurnout(true);
}

void TutorialManager::ThrottleButtonUp() {
  SetBurnout(false);
  if (engine::AudioSource* effects = EffectsChannel()) {
    // A third of the level it had before the burnout, however often it is released.
    if (effects_volume_ < 0) effects_volume_ = effects->volume;
    // With a stored level of 0.9 each release sets 0.3; dividing the current volume instead would
    // give 0.1 the second time.
    effects->volume = effects_volume_ / 3.f;
    effects->loop = false;
  }
  Play(SoundNames::CarIdleEngineSound, 0.8f, true);
  IsThrottleButtonDown = false;
}

// Undoes what the throttle lesson set up: it gives control back, stops the wheel spin and the
// effect sound, restores the volume, lets go of the buttons and removes the burnout handlers.
void TutorialManager::OnGameStart() {
  VXT_CarControllerV3* car = Car();
  if (car) car->canControl = true;
  StartWheelRotation = false;
  if (SoundManager* sound = SoundManager::Instance.Get()) sound->StopSound(SoundType::Effect);
  if (engine::AudioSource* effects = EffectsChannel(); effects && effects_volume_ >= 0) {
    effects->volume = effects_volume_;
    // A negative value means nothing is stored, so the next release records the level afresh.
    effects_volume_ = -1;
  }
  Menu::DesignEvent("GamePlay:Tutorial:Start");
  HoldButtons(false);
  // The nitro button is left out; a nitro trigger on the track shows it later.
  for (const auto* b : {&ThrottleButton, &RightButton, &LeftButton, &BrakeButton, &DriftButton})
    Show(*b, true);
  for (const auto& o : ThingsToTurnOnOnGamePlayStart) Show(o, true);
  if (car) car->StartEngine();
  // From here on, pressing the throttle no longer starts the burnout effects.
  RemoveThrottleEntries();
}

// The component is looked up on the direct parent of the throttle button. If the button moves
// under another parent, the call quietly does nothing.
void TutorialManager::HoldButtons(bool hold) {
  engine::GameObject* throttle = ThrottleButton.Get();
  engine::Transform* canvas = throttle ? throttle->transform().Parent() : nullptr;
  if (VXT_MobileButtons* buttons =
          canvas ? canvas->gameObject().GetComponent<VXT_MobileButtons>() : nullptr)
    buttons->holdButtons = hold;
}

// Unlike OnGameStart, this keeps the drift button hidden and leaves the car and the sound
// untouched.
void TutorialManager::ShowButtons() {
  HoldButtons(false);
  Show(ThrottleButton, true);
  Show(RightButton, true);
  Show(LeftButton, true);
  Show(BrakeButton, true);
  Show(DriftButton, false);
}

void TutorialManager::DelayedLevelFailed() {
  Menu::PlayEffect(SoundNames::LevelFailure);
  if (GamePlayUiManager* hud = GamePlayUiManager::instance.Get()) hud->OnLevelFailed();
}

void TutorialManager::Update() {
  // Must stay above the early return, so the timer also runs down when no wheels are spinning.
  if (CollisionTimer > 0) CollisionTimer -= engine::Time::deltaTime();
  if (!StartWheelRotation) return;
  const float dt = engine::Time::deltaTime();
  for (const auto& wheel : WheelModels) {
    engine::GameObject* w = wheel.Get();
    if (!w) continue;
    // At the full counter of 800, speed 3 and a 0.02 s frame, the turn is 800 * 0.02 * 3 = 48
    // about x.
    w->transform().Rotate(glm::vec3(RotationCounter * dt * RotationSpeed, 0.f, 0.f));
  }
  // The change is per frame: from 0 the counter reaches the 800 limit in 10 frames of holding, and
  // from 800 it is back at 0 in 9 frames after release. The clamp stops the wheels from turning
  // backwards.
  RotationCounter += IsThrottleButtonDown ? 80.5f : -95.f;
  RotationCounter = std::clamp(RotationCounter, 0.f, static_cast<float>(MaxRotaitonCounter));
}
