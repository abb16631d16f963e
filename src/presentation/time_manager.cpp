#include "presentation/time_manager.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/component_registry.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/core/world_link.h"
#include "platform/sdk/sdk_system.h"

REGISTER_COMPONENT(TimeManager)

void TimeManager::OnEnable() {
  if (EventManager* hub = EventManager::instance.Get()) {
    hub_ = hub;
    hub->OnGamePaused.Add(this, &TimeManager::OnGamePause);
    hub->OnGameResumeEvent.Add(this, &TimeManager::OnGameResume);
  }
}

void TimeManager::OnDisable() {
  if (EventManager* hub = hub_.Get()) {
    hub->OnGamePaused.Remove(this, &TimeManager::OnGamePause);
    hub->OnGameResumeEvent.Remove(this, &TimeManager::OnGameResume);
  }
  hub_.Clear();
  // Leaving the level mid slow motion (restart or quit from the pause panel) must not leave the
  // next scene with a tiny physics step. The time scale is the holder's to restore when held.
  if (isSlowMotion) {
    isSlowMotion = false;
    engine::Time::SetFixedDeltaTime(kFixedStep);
    if (!IsRecoveryHeld()) engine::Time::SetTimeScale(1);
  }
}

bool TimeManager::IsRecoveryHeld() const {
  if (game_paused_) return true;
  if (const SlowMotionLink* link = Link())
    if (std::optional<bool> open = link->IsFullScreenAdOpen()) return *open;
  // Without the ads layer's word, the ad service itself knows whether one covers the screen.
  engine::World* world = engine::World::Current();
  engine::SdkSystem* sdks = world ? world->GetSystem<engine::SdkSystem>() : nullptr;
  return sdks && sdks->ads().ShowingAd().has_value();
}

void TimeManager::DoSlowmotion(SlowMotionScenario Scenario, float slowdownFactor,
                               float slowdownLength) {
  if (isSlowMotion) return;
  if (!std::isfinite(slowdownFactor) || !std::isfinite(slowdownLength)) {
    engine::Log::Errorf("slow motion with factor {} over {} s is not a number; ignored",
                        slowdownFactor, slowdownLength);
    return;
  }
  CurrentSlowMotionScenario = Scenario;
  this->slowdownFactor = slowdownFactor;
  this->slowdownLength = slowdownLength;
  isSlowMotion = true;
  engine::Time::SetTimeScale(std::clamp(slowdownFactor, 0.f, 1.f));
  engine::Time::SetFixedDeltaTime(engine::Time::timeScale() * kFixedStep);
  if (Scenario == SlowMotionScenario::Wreckage)
    if (SlowMotionLink* link = Link()) link->ChangeWreckageState(true);
}

void TimeManager::Update() {
  if (!isSlowMotion || IsRecoveryHeld()) return;
  // A length of 0 or less recovers at once rather than dividing by it.
  const float step =
      slowdownLength > 0.f ? engine::Time::unscaledDeltaTime() / slowdownLength : 1.f;
  const float scale = std::clamp(engine::Time::timeScale() + step, 0.f, 1.f);
  engine::Time::SetTimeScale(scale);
  engine::Time::SetFixedDeltaTime(scale * kFixedStep);
  if (scale >= 1.f) Restore();
}

void TimeManager::Restore() {
  isSlowMotion = false;
  engine::Log::Info("TIME RESTORED");
  engine::Time::SetTimeScale(1);
  engine::Time::SetFixedDeltaTime(kFixedStep);
  SlowMotionLink* link = Link();
  if (!link) return;
  if (CurrentSlowMotionScenario == SlowMotionScenario::Wreckage) link->ChangeWreckageState(false);
  link->ShowFullDashboard();
}

SlowMotionLink* TimeManager::Link() const {
  return engine::WorldLink<SlowMotionLink>::Get(&gameObject().world());
}
