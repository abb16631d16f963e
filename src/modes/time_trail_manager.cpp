/*
 * Counts a level's time down and turns its end, or the last lap, into a result. Initialize reads
 * the duration and type from the level model and picks the handlers for OnTimerComplete; Update
 * then ticks through ModeProcessing while the game is running. When the time runs out the event is
 * raised: the interval handler restarts the countdown, while the fixed one fails the level, except
 * in a chase. Timer is the shared state, feeding the display, the warning and the place earned on
 * completion. IgnoreLapsComplete switches off the lap and prize handling and leaves the countdown.
 */
#include "modes/time_trail_manager.h"

#include <fmt/format.h>

#include <cmath>

#include "data/event_manager.h"
#include "data/level_model.h"
#include "level/game_play_manager.h"
#include "level/level_hud.h"
#include "level/mode_flow.h"
#include "platform/assets/component_registry.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/ui/text.h"
#include "presentation/sound_manager.h"

REGISTER_COMPONENT(TimeTrailManager)

namespace {

void StopEffectSound() {
  if (SoundManager* sound = SoundManager::Instance.Get()) sound->StopSound(SoundType::Effect);
}

engine::Text* TimerText() {
  LevelHud* hud = LevelHud::Get();
  return hud ? hud->Widgets().TimerTxt : nullptr;
}

}  // namespace

int TimeTrailManager::Duration() const {
  GamePlayManager* level = ModeFlow::Level();
  return level && level->_LevelModel ? level->_LevelModel->TimerData.TimeDuration : 0;
}

TimeType TimeTrailManager::Type() const {
  GamePlayManager* level = ModeFlow::Level();
  return level && level->_LevelModel ? level->_LevelModel->TimerData._TimeType : TimeType::None;
}

bool TimeTrailManager::InChase() const {
  GamePlayManager* level = ModeFlow::Level();
  return level && level->_OnGoingLevel.mode == Mode::Chase;
}

void TimeTrailManager::OnEnable() {
  Subscribe(true);
}

void TimeTrailManager::OnDisable() {
  Subscribe(false);
}

void TimeTrailManager::Subscribe(bool on) {
  hub_.Set(on, [this](EventManager& hub, bool on) {
    // The handlers for OnTimerComplete and the one for OnLevelFail are not added here, because
    // they depend on the level's timer type; Initialize adds them.
    if (on) {
      hub.OnGameStart.Add(this, &TimeTrailManager::OnGameStart);
      hub.OnLevelComplete.Add(this, &TimeTrailManager::OnLevelComplete);
      hub.OnPlayerLapComplete.Add(this, &TimeTrailManager::LapCompleted);
      hub.OnStartCutScenePlay.Add(this, &TimeTrailManager::OnCutSceneStart);
      hub.OnStartCutSceneEnd.Add(this, &TimeTrailManager::OnCutSceneEnd);
      return;
    }
    // Everything this component may have attached, by the set-up's flags or not.
    hub.OnGameStart.Remove(this, &TimeTrailManager::OnGameStart);
    hub.OnLevelComplete.Remove(this, &TimeTrailManager::OnLevelComplete);
    hub.OnPlayerLapComplete.Remove(this, &TimeTrailManager::LapCompleted);
    hub.OnStartCutScenePlay.Remove(this, &TimeTrailManager::OnCutSceneStart);
    hub.OnStartCutSceneEnd.Remove(this, &TimeTrailManager::OnCutSceneEnd);
    hub.OnTimerComplete.Remove(this, &TimeTrailManager::OnFixedTimeIntervalComplete);
    hub.OnTimerComplete.Remove(this, &TimeTrailManager::TimeUpFailure);
    hub.OnLevelFail.Remove(this, &TimeTrailManager::OnLevelFailed);
  });
}

void TimeTrailManager::OnCutSceneStart() {
  ModeFlow::SetPlayerControl(false);
}

void TimeTrailManager::OnCutSceneEnd() {
  ModeFlow::SetPlayerControl(true);
}

void TimeTrailManager::Initialize() {
  EventManager* hub = EventManager::instance.Get();
  run_out_ = false;
  switch (Type()) {
    case TimeType::Interval:
      Timer = static_cast<float>(Duration());
      // Despite its name, this handler belongs to the Interval type: it starts the next countdown.
      if (hub) hub->OnTimerComplete.Add(this, &TimeTrailManager::OnFixedTimeIntervalComplete);
      CountDownWarningTimer = 10;
      break;
    case TimeType::Fixed:
      Timer = static_cast<float>(Duration());
      // In a chase this component attaches no failure of its own, so running out of time only
      // raises the event.
      if (hub && !InChase()) {
        hub->OnTimerComplete.Add(this, &TimeTrailManager::TimeUpFailure);
        hub->OnLevelFail.Add(this, &TimeTrailManager::OnLevelFailed);
      }
      CountDownWarningTimer = 20;
      break;
    case TimeType::None:
      break;
  }
  if (IgnoreLapsComplete) RemoveLapCompleteEvent();
  ShowTimer();
}

void TimeTrailManager::ShowTimer() {
  engine::Text* text = TimerText();
  if (!text) return;
  text->gameObject().SetActive(true);
  // The parent is switched on as well, because a text under an inactive parent would stay hidden.
  if (engine::Transform* parent = text->transform().Parent()) parent->gameObject().SetActive(true);
  // This is the plain number of seconds, and it stands until the first running frame: 90 first
  // reads 90, then 00:01:29 once a fraction has been taken off.
  text->SetText(fmt::format("{}", Timer));
}

void TimeTrailManager::RemoveLapCompleteEvent() {
  if (EventManager* hub = EventManager::instance.Get()) {
    hub->OnPlayerLapComplete.Remove(this, &TimeTrailManager::LapCompleted);
    hub->OnLevelComplete.Remove(this, &TimeTrailManager::OnLevelComplete);
  }
  // The flag backs up the removal: OnEnable attaches both handlers again, and they then return
  // early because of it.
  IgnoreLapsComplete = true;
}

void TimeTrailManager::Start() {
  InitializeStartingAndEndingPoint();
}

void TimeTrailManager::InitializeStartingAndEndingPoint() {
  ModeFlow::MarkStartAndEnd(false);
}

void TimeTrailManager::Update() {
  ModeProcessing();
}

// Fractions are cut off, not rounded: 3725.9 seconds give 1 hour, 2 minutes and 5 seconds, shown
// as 01:02:05.
std::string TimeTrailManager::FormatTime(float timer) {
  // The display stops at zero; the remainder would otherwise read 00:00:-1.
  const float t = std::max(timer, 0.f);
  const float h = std::trunc(t / 3600.f);
  const float m = std::trunc(std::fmod(t, 3600.f) / 60.f);
  const float s = std::trunc(std::fmod(t, 60.f));
  return fmt::format("{:02}:{:02}:{:02}", static_cast<int>(h), static_cast<int>(m),
                     static_cast<int>(s));
}

void TimeTrailManager::ModeProcessing() {
  GamePlayManager* level = ModeFlow::Level();
  // Time stands still in any state other than RUNNING, so pauses and cut scenes outside that state
  // cost the player nothing.
  if (!level || level->CurrentGameState != GameState::RUNNING) return;
  Timer -= engine::Time::deltaTime();
  const float shown = std::max(Timer, 0.f);
  hours = std::trunc(shown / 3600.f);
  minutes = std::trunc(std::fmod(shown, 3600.f) / 60.f);
  seconds = std::trunc(std::fmod(shown, 60.f));
  if (engine::Text* text = TimerText()) text->SetText(FormatTime(Timer));
  // The flag limits this to one warning per countdown, and an interval clears it on restarting. A
  // duration shorter than the threshold warns on the first running frame.
  if (!IsCountDownWarningShown && Timer < static_cast<float>(CountDownWarningTimer)) {
    if (SoundManager* sound = SoundManager::Instance.Get())
      sound->PlaySound(SoundNames::ClockTicking, SoundType::Effect, 1, true);
    IsCountDownWarningShown = true;
    const std::string warning =
        std::to_string(CountDownWarningTimer) + " seconds are Left in Elimination!";
    engine::Log::Info(warning);
    if (LevelHud* hud = LevelHud::Get())
      hud->ShowToast(ToastType::Bad, warning, false, 3.f, true, true);
  }
  if (Timer > 0.f || run_out_) return;
  // One run-out per countdown: an interval restarts inside the raise, a fixed timer stays at 0.
  run_out_ = true;
  // Zeroed before the event is raised, because the interval handler refills Timer inside that
  // call; zeroing afterwards would wipe out the new countdown.
  Timer = 0.f;
  if (Type() == TimeType::Fixed) ModeFlow::Design(":TimeUp");
  StopEffectSound();
  if (EventManager* hub = EventManager::instance.Get()) hub->OnTimerComplete.Invoke();
}

void TimeTrailManager::OnFixedTimeIntervalComplete() {
  IsCountDownWarningShown = false;
  // Each interval starts from the full duration; the part of a frame by which the last one overran
  // is not carried over.
  Timer = static_cast<float>(Duration());
  run_out_ = false;
}

void TimeTrailManager::TimeUpFailure() {
  ModeFlow::EndLevel(LevelState::Failed);
}

void TimeTrailManager::OnLevelFailed() {
  StopEffectSound();
}

void TimeTrailManager::LapCompleted() {
  if (IgnoreLapsComplete) return;
  GamePlayManager* level = ModeFlow::Level();
  if (!level) return;
  level->_OnGoingLevel.CurrentLapNumber += 1;
  // The level model's lap total wins over the one in the ongoing level, which serves only when
  // there is no model.
  const int total =
      level->_LevelModel ? level->_LevelModel->LapData.TotalLaps : level->_OnGoingLevel.TotalLaps;
  // The number must exceed the total, since it names the lap being driven: counting from 1 in a
  // race of 3 laps, the third completion makes it 4 and ends the level.
  if (level->_OnGoingLevel.CurrentLapNumber > total) ModeFlow::EndLevel(LevelState::Completed);
}

int TimeTrailManager::PlaceForTimeLeft(float timer, float duration) {
  // Written as a negated comparison so that a NaN duration also earns third place, and the
  // division below never sees zero.
  if (!(duration > 0.f)) return 3;
  // With 120 seconds allowed, 60 left is 50 percent and earns first place, 30 left is 25 percent
  // and earns second, and 12 left is 10 percent and earns third.
  const float p = timer / duration * 100.f;
  if (p >= 30.f) return 1;
  if (p >= 20.f) return 2;
  return 3;
}

void TimeTrailManager::OnLevelComplete() {
  if (IgnoreLapsComplete) return;
  StopEffectSound();
  const int place = PlaceForTimeLeft(Timer, static_cast<float>(Duration()));
  // The second argument falls as the place number rises: places 1, 2 and 3 give 3, 2 and 1.
  ModeFlow::PayPlacePrize(place, 4 - place);
  GamePlayManager* level = ModeFlow::Level();
  ModeFlow::Design(":CompletePosition" +
                   std::to_string(level ? level->_OnGoingLevel.PrizePosition : place));
}
