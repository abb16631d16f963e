#pragma once
// The developer frame-rate label: frames counted over each half second of real time, shown as
// "{0} FPS". Starting it puts the time scale back to 1 and asks for 60 frames a second.

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/text.h"

class FPSDisplay : public engine::Component {
 public:
  static constexpr float fpsMeasurePeriod = 0.5f;
  static constexpr const char* display = "{0} FPS";

  int m_FpsAccumulator = 0;
  double m_FpsNextPeriod = 0;
  int m_CurrentFps = 0;
  engine::Ref<engine::Text> m_Text;
  RECORD_FIELDS(m_CurrentFps)

  void Start() override;
  void Update() override;
};
