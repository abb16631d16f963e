#pragma once
// Scrolls a material's main texture down at 0.1 x `speed` a second (tunnel walls, the portal's
// tunnel surface).

#include "platform/assets/fields.h"
#include "platform/core/component.h"
#include "platform/render/material.h"
#include "platform/render/render_codecs.h"

class OffsetMove : public engine::Component {
 public:
  static constexpr const char* MainTex = "_MainTex";
  engine::SharedMaterial mymat;
  float speed = 1.f;
  RECORD_FIELDS(mymat, speed)

  void Update() override;
};
