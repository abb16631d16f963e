/*
 * Puts a fallen player's car back on the track and, in two modes, counts the fall towards failing
 * the level; the trigger filters for the player and PlayerFell does the rest.
 */
#include "level/wreck/ground_reset.h"

#include "level/car_collider.h"
#include "level/game_play_manager.h"
#include "level/mode_flow.h"
#include "level/vehicle/vxt_car_controller_v3.h"
#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

REGISTER_COMPONENT(GroundReset)

void GroundReset::OnTriggerEnter(engine::Collider& other) {
  if (car_collider::IsPlayer(other)) PlayerFell();
}

bool GroundReset::PlayerFell() {
  GamePlayManager* level = ModeFlow::Level();
  // A decided level neither counts a fall against it nor moves the car any more.
  if (!level || !ModeFlow::LevelOngoing()) return false;
  const Mode mode = level->_OnGoingLevel.mode;
  bool failed = false;
  if ((mode == Mode::Arena || mode == Mode::AirBorne) && GamePlayManager::GroundResetTimer <= 0) {
    // The timer is static and so shared by the volumes: a fall into another one within the
    // cool-down still resets the car but is not counted.
    GamePlayManager::GroundResetTimer = kCoolDown;
    level->_OnGoingLevel.RetryCounts += 1;
    engine::Log::Info("RESET TRIGGER ON:" + gameObject().Name());
    gameObject().SetName("RESET TRIGGER OCCURED");
    if (level->_OnGoingLevel.RetryCounts > 1)
      failed = ModeFlow::EndLevel(LevelState::Failed, ModeFlow::LevelEnd::AtOnce);
  }
  // Asked again, since EndLevel may just have decided the level.
  if (ModeFlow::LevelOngoing())
    if (VXT_CarControllerV3* car = level->_CarController.Get()) car->ResetTheCar(false);
  return failed;
}
