/*
 * Listens to the event hub while enabled and reacts to the level's end, while `Update` runs down
 * the shared fall cool-down. Completion pays the prize and failure removes the car.
 */
#include "modes/open_course_mode.h"

#include "data/event_manager.h"
#include "level/game_play_manager.h"
#include "modes/mode_flow.h"
#include "platform/core/clock.h"
#include "platform/core/game_object.h"
#include "presentation/sound_manager.h"

void OpenCourseMode::OnEnable() {
  Subscribe(true);
}

void OpenCourseMode::OnDisable() {
  Subscribe(false);
}

void OpenCourseMode::Subscribe(bool on) {
  hub_.Set(on, [this](EventManager& hub, bool on) {
    hub.OnLevelComplete.Bind(on, this, &OpenCourseMode::OnLevelComplete);
    hub.OnLevelFail.Bind(on, this, &OpenCourseMode::OnLevelFailed);
  });
}

void OpenCourseMode::Update() {
  ModeProcessing();
}

void OpenCourseMode::ModeProcessing() {
  // From 0.01 a frame of 0.02 s leaves -0.01, and the timer then rests there until it is set
  // again.
  if (GamePlayManager::GroundResetTimer >= 0)
    GamePlayManager::GroundResetTimer -= engine::Time::deltaTime();
}

void OpenCourseMode::OnLevelComplete() {
  // The flag is set before paying, so a repeated completion event cannot pay twice.
  if (paid_) return;
  paid_ = true;
  if (SoundManager* sound = SoundManager::Instance.Get()) sound->StopSound(SoundType::Effect);
  ModeFlow::PayPlacePrize(1, 3);
  ModeFlow::Design(":CompletePosition1");
}

void OpenCourseMode::OnLevelFailed() {
  if (GamePlayManager* level = ModeFlow::Level())
    if (level->_Car) level->_Car->SetActive(false);
  GamePlayManager::SetDashboardDisplay(false);
}
