/*
 * Moves one icon through three phases: out to a scatter point, a short wait, then on to the
 * target. OnStart sets the phase state, and Update picks the phase from isReachedStartPos and
 * delay, so a reused icon must go through OnStart again.
 */
#include "ui/onboarding/effect_item.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "platform/assets/component_registry.h"
#include "platform/core/clock.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/transform.h"

REGISTER_COMPONENT(EffectItem)

void EffectItem::OnStart(glm::vec3 start, glm::vec3 to, bool isscattered,
                         std::function<void(EffectItem&)> onDisableEffect) {
  engine::Random& random = engine::Random::Global();
  // In seconds, added to delayToMove. With the default 0.001 an icon waits between 0.051 and 0.151
  // s, so icons of one burst do not leave together.
  randomExtra = random.Range(0.05f, 0.15f);
  const glm::vec3 u = random.InsideUnitSphere();
  transform().SetPosition(start);
  target = to;
  const float radius = static_cast<float>(scatteredRadious);
  if (isscattered) {
    // With radius 150 and u = (0.5, -0.2) the icon goes to 75 in x and -30 in y from the start.
    // Depth is kept.
    startTarget = glm::vec3(start.x + u.x * radius, start.y + u.y * radius, start.z);
  } else {
    // Without scatter it heads a tenth of the way to the target, with half the radius as spread.
    startTarget = start + 0.1f * (to - start) + glm::vec3(u.x, u.y, 0.f) * radius * 0.5f;
  }
  gameObject().SetActive(true);
  delay = 0;
  isReachedStartPos = false;
  currentMoveSpeed = moveSpeed * random.Range(0.9f, 1.f);
  OnDisableEffect = std::move(onDisableEffect);
}

void EffectItem::Update() {
  // A share of the remaining distance, so the icon slows as it nears its goal. The clamp to 1
  // stops a long frame from overshooting.
  const float fraction = std::clamp(engine::Time::deltaTime() * currentMoveSpeed, 0.f, 1.f);
  const glm::vec3 p = transform().Position();
  if (!isReachedStartPos) {
    transform().SetPosition(p + (startTarget - p) * fraction);
    if (glm::distance(p, startTarget) < 1.f) isReachedStartPos = true;
    return;
  }
  if (delay < delayToMove + randomExtra) {
    delay += engine::Time::deltaTime();
    return;
  }
  // Arrival is judged by this step's length, under about 0.32 units. At a fraction of 0.1 that
  // means roughly 3.2 units from the target.
  const glm::vec3 step = (target - p) * fraction;
  transform().SetPosition(p + step);
  // A frame without time (a paused game) moves nothing and is not an arrival.
  if (fraction > 0.f && glm::dot(step, step) < 0.1f) {
    // Taken out first: the callback may launch this icon again at once.
    auto arrived = std::move(OnDisableEffect);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    OnDisableEffect = nullptr;
    if (arrived) arrived(*this);
    gameObject().SetActive(false);
  }
}
