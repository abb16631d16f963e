#pragma once
// Slides a material's main texture sideways with time (`speed` x seconds since the start).

#include "platform/assets/fields.h"
#include "platform/core/component.h"
#include "platform/render/material.h"
#include "platform/render/render_codecs.h"

class UVMOVE : public engine::Component {
 public:
  static constexpr const char* MainTex = "_MainTex";
  engine::SharedMaterial mymat;
  float speed = 1.f;
  RECORD_FIELDS(mymat, speed)

  void Update() override;
};
