#pragma once
// A volume on the tutorial track, fired once by the player's car: it chooses the next lesson
// (shown `ShowDelay` seconds later when set), hands out the nitro of the nitro lesson, moves
// the car, or presses the lesson's button for the player when the lesson was missed.

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/invoke_table.h"
#include "platform/core/ref.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

class TutorialTrigger : public engine::Component {
 public:
  bool IsProcessed = false;
  int TutorialStep = 0;
  bool IsMissedCheck = false;
  bool IsNitroStep = false;
  engine::Ref<engine::GameObject> AssociatedNitro;
  bool SetForcePostiion = false;
  engine::Ref<engine::GameObject> ForceCarPositionSet;
  // Seconds after the car enters until the chosen lesson shows; below 0 it waits to be shown.
  float ShowDelay = -1;
  RECORD_FIELDS(IsProcessed, TutorialStep, IsMissedCheck, IsNitroStep, AssociatedNitro,
                SetForcePostiion, ForceCarPositionSet, ShowDelay)
  INVOKABLE(TutorialTrigger, DelayedShowTutorial)

  void OnTriggerEnter(engine::Collider& other) override;
  void DelayedShowTutorial();

 private:
  void PlaceCar() const;
};
