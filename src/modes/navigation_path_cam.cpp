/*
 * Copies the player camera's field of view to the camera on this object every frame, so a zoom
 * shows in both.
 */
#include "modes/navigation_path_cam.h"

#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"

REGISTER_COMPONENT(NavigationPathCam)

void NavigationPathCam::Start() {
  // This replaces any reference loaded from the scene data.
  _NavigationCam = gameObject().GetComponent<engine::Camera>();
}

void NavigationPathCam::Update() {
  engine::Camera* player = _PlayerCam.Get();
  engine::Camera* own = _NavigationCam.Get();
  if (player && own) own->fieldOfView = player->fieldOfView;
}
