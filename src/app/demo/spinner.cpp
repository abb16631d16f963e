/*
 * Adds each frame's turn to both the transform and a running total, so the total keeps growing
 * past 360 instead of wrapping like an angle.
 */
#include "app/demo/spinner.h"

#include <cmath>

#include "platform/assets/component_registry.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"

namespace stuntcar {

REGISTER_COMPONENT(Spinner)

void Spinner::Update() {
  const float step = DegreesPerSecond * engine::Time::deltaTime();
  transform().Rotate({0.f, step, 0.f});
  turned_ += step;
}

void Spinner::LogTurn() {
  engine::Log::Infof("Spinner: turned {} degrees", std::lround(turned_));
}

}  // namespace stuntcar
