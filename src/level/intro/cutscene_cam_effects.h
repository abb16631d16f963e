#pragma once
// The start and end cut-scene cameras of a car, one set per mode: picks the set of the level's
// mode (the first set when the mode has none) and switches its cameras on and off.

#include <vector>

#include "data/enumerations.h"
#include "data/game_enum.h"
#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"

namespace engine {
class ParticleSystem;
}

GAME_ENUM(CutSceneType, Start, End)

class IntroCutsceneModel {
 public:
  Mode ModeType = Mode::TimeTrail;
  // The start cut-scene (carries an IntroCamModel) and the level-end camera.
  engine::Ref<engine::GameObject> StartingCam;
  engine::Ref<engine::GameObject> EndingCam;
  std::vector<engine::Ref<engine::ParticleSystem>> Particles;
  RECORD_FIELDS(ModeType, StartingCam, EndingCam, Particles)
};

class CamEffects : public engine::Component {
 public:
  std::vector<IntroCutsceneModel> CutScenesCamera;
  RECORD_FIELDS(CutScenesCamera)

  void Start() override;
  void SetCutScene(CutSceneType Type, bool Status);
  // The set chosen by the last SetCutScene (nullptr before one, or without sets).
  IntroCutsceneModel* GetCurrentCutSceneModel();
  void StopCutScene() {}

  // The set for `mode`: its own, else the first; -1 without sets.
  int IndexFor(Mode mode) const;

 private:
  int current_ = -1;
};
