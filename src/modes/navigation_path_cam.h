#pragma once
// Keeps the route camera's field of view on the player camera's.

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/render/camera.h"

class NavigationPathCam : public engine::Component {
 public:
  engine::Ref<engine::Camera> _PlayerCam, _NavigationCam;
  RECORD_FIELDS(_PlayerCam, _NavigationCam)

  void Start() override;
  void Update() override;
};
