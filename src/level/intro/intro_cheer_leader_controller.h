#pragma once
// The cheerleader act some layouts open with: the player car stands still while its
// timeline plays, then the start cut-scene follows.

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"

namespace engine {
class PlayableDirector;
}

class CheerLeaderController : public engine::Component {
  INVOKABLE(CheerLeaderController, Skip, StartCheerLeaderCutscene)

 public:
  engine::Ref<engine::GameObject> CutScene;
  engine::Ref<engine::PlayableDirector> _timelineDirector;
  engine::Ref<engine::GameObject> _CheerLeaderAnimator;
  RECORD_FIELDS(CutScene, _timelineDirector, _CheerLeaderAnimator)

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void StartCheerLeaderCutscene();
  void OnTimeLineEnd(engine::PlayableDirector& director);
  void Skip();

 private:
  void SetCarKinematic(bool kinematic);
  void EndCutscene();
  bool hooked_ = false;
};
