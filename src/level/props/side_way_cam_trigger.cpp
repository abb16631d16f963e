/*
 * Turns the side-on camera on and off as the player car enters and leaves, and mirrors that state
 * in flags on the car. Other colliders are ignored in both directions.
 */
#include "level/props/side_way_cam_trigger.h"

#include "level/car_properties.h"
#include "level/props/player_zone.h"
#include "level/vxt_camera.h"
#include "platform/assets/component_registry.h"

REGISTER_COMPONENT(SideWayCamTrigger)

void SideWayCamTrigger::OnTriggerEnter(engine::Collider& other) {
  CarProperties* props = PlayerZone::Player(other);
  if (!props) return;
  // The camera is optional, but the car's flags are set either way, so they follow the zone even
  // in a level without a chase camera.
  if (VXT_Camera* cam = PlayerZone::ChaseCamera()) PlayerZone::SetSideWayCamera(*cam, true);
  props->IsSideWayCam = true;
  props->IsForceSetCam = IsForceSet;
}

void SideWayCamTrigger::OnTriggerExit(engine::Collider& other) {
  CarProperties* props = PlayerZone::Player(other);
  if (!props) return;
  if (VXT_Camera* cam = PlayerZone::ChaseCamera()) PlayerZone::SetSideWayCamera(*cam, false);
  // Only this flag is cleared; IsForceSetCam keeps the value the enter call gave it.
  props->IsSideWayCam = false;
}
