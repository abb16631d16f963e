#pragma once
// The gameplay tutorial's lessons: throttle, steer left, steer right, nitro and double nitro, one
// at a time. A lesson highlights its on-screen button with a typed hint and a pointing hand on a
// slowed clock, and ends when the button is pressed (or pressed for the player when a track
// trigger finds the lesson missed). The throttle lesson is a burnout before the start.

#include <string>
#include <vector>

#include "level/level_tutorial.h"
#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/invoke_table.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/ui/pointer_events.h"
#include "ui/onboarding/tutorial_element.h"

class EventManager;
class IntroCutsceneModel;
class VXT_CarControllerV3;
class VXT_UIController;
namespace engine {
struct Collision;
}

class TutorialManager : public engine::Component, public LevelTutorial {
 public:
  static inline engine::Ref<TutorialManager> instance;

  int CurrentTutorial = 1;
  engine::Ref<engine::GameObject> ThrottleButton, RightButton, LeftButton, BrakeButton, DriftButton,
      NosButton;
  TutorialElement ThrottleButtonTutorialElement, LeftButtonTutorialElement,
      RightButtonTutorialElement, NitroButtonTutorialElement, DoubleNitroButtonTutorialElement,
      DriftButtonTutorialElement;
  bool IsTutorialShowing = false;
  bool IsTutorialDone = false;
  float OrignalSteerAngle = 0;
  int TutorialCounter = 1;
  std::string Nitrov2Sprite;
  bool IsThrottleButtonDown = false;
  bool StartWheelRotation = false;
  std::vector<engine::Ref<engine::GameObject>> WheelModels;
  float RotationCounter = 0;
  int MaxRotaitonCounter = 800;
  float RotationSpeed = 3;
  std::vector<engine::Ref<engine::GameObject>> ThingsToTurnOnOnGamePlayStart;
  float CollisionTimer = 0;
  RECORD_FIELDS(CurrentTutorial, ThrottleButton, RightButton, LeftButton, BrakeButton, DriftButton,
                NosButton, ThrottleButtonTutorialElement, LeftButtonTutorialElement,
                RightButtonTutorialElement, NitroButtonTutorialElement,
                DoubleNitroButtonTutorialElement, DriftButtonTutorialElement, IsTutorialShowing,
                IsTutorialDone, OrignalSteerAngle, TutorialCounter, Nitrov2Sprite,
                IsThrottleButtonDown, StartWheelRotation, WheelModels, RotationCounter,
                MaxRotaitonCounter, RotationSpeed, ThingsToTurnOnOnGamePlayStart, CollisionTimer)
  INVOKABLE(TutorialManager, ShowTutorialStep, TutorialButtonPressState, TutorialFailed,
            OnGameStart, ShowButtons, ThrottleButtonDown, ThrottleButtonUp, DelayedLevelFailed)

  // The fixed physics step at time scale 1.
  static constexpr float kFixedStep = 0.02f;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  void ShowTutorialStep();
  void TutorialButtonPressState();
  void TutorialFailed();
  void OnGameStart() override;
  void ShowButtons() override;
  void ShowLesson(int step) override;
  void ThrottleButtonDown();
  void ThrottleButtonUp();
  void DelayedLevelFailed();

  const TutorialElement* CurrentTutorialElement() const { return current_; }

 private:
  TutorialElement* RecordOf(int step);
  static VXT_CarControllerV3* Car();
  static VXT_UIController* ControllerOf(const engine::Ref<engine::GameObject>& button);
  void SetClock(float scale);
  // Keeps the control scheme from showing the buttons a lesson hides.
  void HoldButtons(bool hold);
  void EndTutorial(bool drift_lesson);
  void SetBurnout(bool on);
  void HoldSteer(const engine::Ref<engine::GameObject>& button, float seconds);
  void RemoveThrottleEntries();
  engine::Routine Highlight(TutorialElement* record);
  engine::Routine Release(engine::Ref<engine::GameObject> button, float seconds);
  void OnGameStartEvent();
  void OnCollisionPoint(const engine::Collision&) {}

  TutorialElement* current_ = nullptr;
  int shown_step_ = 0;
  struct Entry {
    engine::Ref<engine::PointerEvents> on;
    engine::PointerEvents::EntryId id = 0;
  };
  std::vector<Entry> press_entries_, throttle_entries_;
  engine::Ref<EventManager> hub_;
  engine::RoutineHandle highlight_;
  // The effects channel's volume before the burnout quietened it.
  float effects_volume_ = -1;
  std::vector<std::string> hints_;
};
