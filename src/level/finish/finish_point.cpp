/*
 * Ends the running level as completed when the player's car enters the trigger or, if enabled,
 * hits the solid collider.
 */
#include "level/finish/finish_point.h"

#include "level/car_collider.h"
#include "level/mode_flow.h"
#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"

REGISTER_COMPONENT(FinishPoint)

void FinishPoint::OnTriggerEnter(engine::Collider& other) {
  if (!car_collider::IsPlayer(other) || !ModeFlow::LevelOngoing()) return;
  engine::Log::Info("NAMEPASSED:" + other.gameObject().Name());
  gameObject().SetName("PASSED FINISH POINT");
  ModeFlow::EndLevel(LevelState::Completed);
}

void FinishPoint::OnCollisionEnter(const engine::Collision& collision) {
  if (!isOnCollider || !collision.collider) return;
  if (!car_collider::IsPlayer(*collision.collider) || !ModeFlow::LevelOngoing()) return;
  gameObject().SetName("PASSED FINISH POINT");
  ModeFlow::EndLevel(LevelState::Completed);
  // The solid gate is switched off so that it no longer stands in the car's way; a trigger blocks
  // nothing and stays active.
  gameObject().SetActive(false);
}
