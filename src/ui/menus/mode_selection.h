#pragma once
// The mode panel: one button per mode with its played/total counter, popping in one after
// another. Choosing a mode stores it and goes on to level selection, or straight to the level
// information for the single-level modes (Arena, Endless).

#include <vector>

#include "data/enumerations.h"
#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/invoke_table.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace engine {
class GameObject;
class ScrollRect;
class Text;
}  // namespace engine

class ModeSelection : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> ModesButtons;
  // Indexed by Mode value.
  std::vector<engine::Ref<engine::Text>> NormalModeLevelsTxt;
  engine::Ref<engine::ScrollRect> Scrollbar;
  engine::Ref<engine::GameObject> NextBtn;
  int CurrentSelectedModeNumber = -1;
  float OrignalHorizontalBarValue = 0;
  RECORD_FIELDS(ModesButtons, NormalModeLevelsTxt, Scrollbar, NextBtn, CurrentSelectedModeNumber,
                OrignalHorizontalBarValue)
  INVOKABLE(ModeSelection, StartMode)

  void SelectMode(Mode ModeNumber);
  void StartMode();
  void SetModeInterectableStatus(bool status);
  void SetScrollValue(float value);

  void Awake() override;
  void Start() override;
  void OnEnable() override;

 private:
  engine::Routine PopIn();
  engine::RoutineHandle pop_in_;
};
