#pragma once
// A finish-line cut-scene that runs when something raises `OnFinishPointCutScenePlay`: the level
// counts as completed, the player's car model from the showroom stands in the timeline (or the
// timeline's own placeholder car when the model is missing), and when the timeline stops the car
// and its controls come back and the level-end cut-scene starts.

#include "data/hub_subscription.h"
#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/timeline/playable_director.h"

class FinishPointManager : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Cutscene;
  engine::Ref<engine::GameObject> TimelinePlayerCar;
  engine::Ref<engine::GameObject> Camera;
  engine::Ref<engine::PlayableDirector> _timelineDirector;
  RECORD_FIELDS(Cutscene, TimelinePlayerCar, Camera, _timelineDirector)

  void OnEnable() override;
  void OnDisable() override;

  void OnFinishPointCutScenePlay();

  // The showroom model template of a car: ModelPrefabPath + "/" + name; empty for a name that
  // is not one plain file name (a separator or "..").
  static std::string ModelPath(const std::string& folder, const std::string& car_name);

 private:
  void OnCutsceneEnd(engine::PlayableDirector& director);
  void EndCutscene();
  void Subscribe(bool on);
  HubSubscription hub_;
  bool listening_ = false;
};
