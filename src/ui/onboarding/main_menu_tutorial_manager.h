#pragma once
// The guided main-menu lessons the narration hands over: one button at a time is highlighted
// through a hole in a dark overlay, with a typed hint and a pointing hand. Pressing it (or, once
// the highlight has stood 0.7 s, a tap anywhere) does what the button does, once, and gives the
// story back to the narration after the lesson's pause.

#include <map>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "data/enumerations.h"
#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/invoke_table.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/ui/pointer_events.h"
#include "ui/onboarding/tutorial_element.h"
#include "ui/onboarding/tutorial_type.h"

namespace engine {
class ScrollRect;
}

class MainMenuTutorialManager : public engine::Component {
 public:
  static inline engine::Ref<MainMenuTutorialManager> instance;

  int CurrentTutorial = 1;
  TutorialType CurrentTutorialState = TutorialType::None;
  TutorialElement PlayButtonTutorialElement, ModeSelectionTutorialElement,
      LevelSelectTutorialElement, GarageTutorialElement, CarSelectTutorialElement,
      StartRaceTutorialElement, TuningTutorialElement, AccelerationUpgradeElement,
      NitroUpgradeElement, HandlingUpgradeElement, MaxSpeedUpgradeElement;
  bool IsTutorialShowing = false;
  float TutorialTimer = 0;
  bool AllowTutorialTimerIncrease = false;
  std::vector<int> UnusedSteps;
  bool IsTutorialDone = false;
  engine::Ref<engine::ScrollRect> ModeSelectionScrollBar, LevelSelectionScrollBar;
  glm::vec3 OrignalHandSize{1.f};
  bool IsWritingText = false;
  bool SpeedUpWriting = false;
  RECORD_FIELDS(CurrentTutorial, CurrentTutorialState, PlayButtonTutorialElement,
                ModeSelectionTutorialElement, LevelSelectTutorialElement, GarageTutorialElement,
                CarSelectTutorialElement, StartRaceTutorialElement, TuningTutorialElement,
                AccelerationUpgradeElement, NitroUpgradeElement, HandlingUpgradeElement,
                MaxSpeedUpgradeElement, IsTutorialShowing, TutorialTimer,
                AllowTutorialTimerIncrease, UnusedSteps, IsTutorialDone, ModeSelectionScrollBar,
                LevelSelectionScrollBar, OrignalHandSize, IsWritingText, SpeedUpWriting)
  INVOKABLE(MainMenuTutorialManager, TutorialButtonPressState)

  // Seconds the highlight must stand before a tap anywhere presses the button.
  static constexpr float kTapAnywhereDelay = 0.7f;

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  // During the upgrade lessons a tuning row is free until the lesson on screen has gone past
  // its own (acceleration up to AccelerationUpgrade, top speed up to TopSpeedUpgrade, ...).
  static bool MakesFree(TuneAttributes attribute);

  void ShowTutorialStep(TutorialType Type);
  void TutorialButtonPressState();
  const TutorialElement* CurrentTutorialElement() const { return current_; }

 private:
  TutorialElement* RecordOf(TutorialType type);
  void HideOverlays();
  engine::Routine Highlight();
  // Takes the hint from `typing_`: values made inside a co_await expression are not safe across
  // its waits with this compiler.
  engine::Routine TypeHint();
  std::string typing_;
  void PressForPlayer();
  void Click() const;

  TutorialElement* current_ = nullptr;
  engine::PointerEvents::EntryId entry_ = 0;
  engine::Ref<engine::PointerEvents> entry_target_;
  engine::RoutineHandle highlight_;
  // Each lesson's hint as authored (its text is typed out from empty).
  std::map<const TutorialElement*, std::string> hints_;
};
