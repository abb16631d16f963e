#pragma once
// Shared by the track zones that act on the player car: its CarProperties when `other` is the
// player car, and the level's chase camera.

namespace engine {
class Collider;
}
class CarProperties;
class VXT_Camera;

class PlayerZone {
 public:
  static CarProperties* Player(engine::Collider& other);
  static VXT_Camera* ChaseCamera();
  // The chase camera unlocked and pulled out for a side-on view, or back to normal.
  static void SetSideWayCamera(VXT_Camera& camera, bool side_way);
};
