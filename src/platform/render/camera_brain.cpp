/*
 * Each LateUpdate copies the live shot's pose and field of view onto this object and its Camera,
 * if it has one.
 */
#include "platform/render/camera_brain.h"

#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/virtual_camera.h"

namespace engine {

REGISTER_COMPONENT(CameraBrain)

void CameraBrain::LateUpdate() {
  VirtualCamera* shot = VirtualCamera::Live(&gameObject().world());
  // Stored before the null check, so activeCamera() turns null once no shot is live.
  active_ = shot;
  if (!shot) return;
  const Transform& from = shot->transform();
  transform().SetPose(from.Position(), from.Rotation());
  if (Camera* camera = gameObject().GetComponent<Camera>()) camera->fieldOfView = shot->fieldOfView;
}

}  // namespace engine
