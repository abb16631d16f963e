/*
 * Switches the level's shared EnvironmentBoundaries object when the player's car enters; without a
 * running level or a boundary object, entering has no effect.
 */
#include "level/props/boundary_toogler.h"

#include "level/game_play_manager.h"
#include "level/props/track_car.h"
#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"

REGISTER_COMPONENT(BoundaryToogler)

void BoundaryToogler::OnTriggerEnter(engine::Collider& other) {
  if (!TrackCar::IsPlayer(other)) return;
  GamePlayManager* level = GamePlayManager::Instance.Get();
  engine::GameObject* walls = level ? level->EnvironmentBoundaries.Get() : nullptr;
  if (!walls) return;
  if (In) walls->SetActive(false);
  // With both flags set the walls end up shown, because Out is applied last.
  if (Out) walls->SetActive(true);
}
