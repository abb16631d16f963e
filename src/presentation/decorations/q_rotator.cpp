/*
 * Start draws one random amount per axis from the world's generator and adds it to the authored
 * speed; Update then turns the object by that speed times the frame's length.
 */
#include "presentation/decorations/q_rotator.h"

#include "platform/assets/component_registry.h"
#include "platform/core/clock.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"

REGISTER_COMPONENT(Q_Rotator)

void Q_Rotator::Start() {
  engine::Random& random = gameObject().world().random();
  for (int axis = 0; axis < 3; ++axis)
    rotSpeed[axis] += random.Range(-randVariance[axis], randVariance[axis]);
}

void Q_Rotator::Update() {
  transform().Rotate(rotSpeed * engine::Time::deltaTime());
}
