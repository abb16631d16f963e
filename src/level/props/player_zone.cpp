/*
 * Helpers through which track zones reach the player car's properties and the chase camera. A zone
 * first asks Player whether the collider counts, then changes the camera if the level has one.
 * Both lookups can return nullptr, so callers check each.
 */
#include "level/props/player_zone.h"

#include "level/car_properties.h"
#include "level/game_play_manager.h"
#include "level/props/track_car.h"
#include "level/vxt_camera.h"

CarProperties* PlayerZone::Player(engine::Collider& other) {
  if (!TrackCar::IsPlayer(other)) return nullptr;
  // The properties found on the car itself come first; a collider that is tagged as the player but
  // leads to none falls back to the registered player car.
  if (CarProperties* props = TrackCar::PlayerCar(TrackCar::Body(other))) return props;
  return CarProperties::_CarProperties.Get();
}

VXT_Camera* PlayerZone::ChaseCamera() {
  GamePlayManager* level = GamePlayManager::Instance.Get();
  return level ? level->ChaseCamera() : nullptr;
}

void PlayerZone::SetSideWayCamera(VXT_Camera& cam, bool side_way) {
  // The locks are the inverse of the side view, so one flag sets both states and false undoes
  // everything true has set.
  cam.TPSLockX = cam.TPSLockY = !side_way;
  cam.InSideWayDistanceFactor = side_way ? 8.f : 0.f;
  cam.TPSAutoReverse = cam.TPSCollision = cam.useOrbitInTPSCameraMode = !side_way;
}
