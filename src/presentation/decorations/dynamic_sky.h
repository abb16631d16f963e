#pragma once
// A sky that turns: its texture coordinates circle (or, for a flat sky, slide) through the
// global sky shader values, and the sky object follows the player across the ground.

#include <glm/vec2.hpp>

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"

class DynamicSky : public engine::Component {
 public:
  float ssgUvRotateSpeed = 1.f;
  float ssgUvRotateDistance = 1.f;
  engine::Ref<engine::GameObject> player;
  bool sky2d = false;
  glm::vec2 ssgVector{0.f};
  RECORD_FIELDS(ssgUvRotateSpeed, ssgUvRotateDistance, player, sky2d)

  void Awake() override;
  void Update() override;
};
