#pragma once
// An optional final timeline of a level, played by the player car's level-end sequence after its
// ending turn, with the objects that appear only for it. The car listens to
// `OnFinishSequenceEnded` and ends the level when the timeline has stopped. A timeline that is
// already showing (or missing) still ends: the level never waits for a sequence that cannot run.

#include <vector>

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/timeline/playable_director.h"

class FinishSequenceManager : public engine::Component {
 public:
  // The enabled one.
  static inline engine::Ref<FinishSequenceManager> Instance;

  engine::Event<> OnFinishSequenceEnded;
  engine::Ref<engine::PlayableDirector> finishSequence;
  std::vector<engine::Ref<engine::GameObject>> FinishingObjects;
  RECORD_FIELDS(finishSequence, FinishingObjects)

  void OnEnable() override;
  void OnDisable() override;

  void StartFinishSequence();
  void ShowFinishingObjects();
  void HideFinishingObjects();

 private:
  void FinishSequence_stopped(engine::PlayableDirector& director);
  void SequenceEnded(engine::PlayableDirector* director);
  void SetFinishingObjects(bool shown);
  bool listening_ = false;
};
