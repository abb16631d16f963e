/*
 * Counts Update calls over half-second windows of real time and writes the resulting rate to the
 * Text on the same object.
 */
#include "level/dev/fps_display.h"

#include <fmt/format.h>

#include "platform/assets/component_registry.h"
#include "platform/core/clock.h"

REGISTER_COMPONENT(FPSDisplay)

void FPSDisplay::Start() {
  engine::Time::SetTimeScale(1.f);
  m_FpsNextPeriod = engine::Time::realtimeSinceStartup() + fpsMeasurePeriod;
  m_Text = gameObject().GetComponent<engine::Text>();
}

void FPSDisplay::Update() {
  ++m_FpsAccumulator;
  const double now = engine::Time::realtimeSinceStartup();
  if (now < m_FpsNextPeriod) return;
  // 31 frames counted in a 0.5 s window read as 62.
  m_CurrentFps = static_cast<int>(m_FpsAccumulator / fpsMeasurePeriod);
  m_FpsAccumulator = 0;
  m_FpsNextPeriod += fpsMeasurePeriod;
  if (engine::Text* text = m_Text.Get()) text->SetText(fmt::format("{} FPS", m_CurrentFps));
}
