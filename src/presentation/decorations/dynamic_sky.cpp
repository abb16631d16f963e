/*
 * Derives the sky's texture offset from the total running time instead of adding it up, so Update
 * keeps no state between frames, and then moves the sky to the player.
 */
#include "presentation/decorations/dynamic_sky.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include "platform/assets/component_registry.h"
#include "platform/core/clock.h"
#include "platform/core/transform.h"
#include "platform/render/shader.h"

REGISTER_COMPONENT(DynamicSky)

void DynamicSky::Awake() {
  ssgVector = glm::vec2(0.f);
}

void DynamicSky::Update() {
  const float t = engine::Time::time();
  if (sky2d) {
    engine::Shader::SetGlobalFloat("_SkyShaderUvZ", t * 0.01f * ssgUvRotateSpeed);
  } else {
    const glm::quat turn = glm::angleAxis(glm::radians(t * ssgUvRotateSpeed), glm::vec3(0, 0, 1));
    // The start vector (1, 1) has length 1.41, so the circle's radius is 1.41 x
    // `ssgUvRotateDistance`.
    const glm::vec3 v = turn * glm::vec3(1, 1, 0);
    ssgVector = glm::vec2(v.x, v.y) * ssgUvRotateDistance;
    engine::Shader::SetGlobalFloat("_SkyShaderUvX", ssgVector.x);
    engine::Shader::SetGlobalFloat("_SkyShaderUvZ", ssgVector.y);
  }
  if (player) {
    const glm::vec3 p = player->transform().Position();
    // The sky keeps its own height.
    transform().SetPosition(glm::vec3(p.x, transform().Position().y, p.z));
  }
}
