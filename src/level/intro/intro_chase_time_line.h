#pragma once
// The chase levels' intro: models of the player's car, a second police car and the fleeing car
// take the places of the timeline's placeholders, the timeline plays, and its end starts the game.

#include <string>

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"

namespace engine {
class PlayableDirector;
}

class ChaseTimeLine : public engine::Component {
 public:
  engine::Ref<engine::PlayableDirector> _timelineDirector;
  engine::Ref<engine::GameObject> TimelinePlayerCar;
  engine::Ref<engine::GameObject> TimeLinePlayerCar2;
  engine::Ref<engine::GameObject> TimeLineAICAR;
  RECORD_FIELDS(_timelineDirector, TimelinePlayerCar, TimeLinePlayerCar2, TimeLineAICAR)

  void Start() override;
  void OnTimeLend(engine::PlayableDirector& director);

 private:
  void Build();
  void End();
  // The model of car `index` in the placeholder's place; the placeholder itself when there is
  // none. False when the model is missing.
  bool PlaceModel(engine::GameObject& placeholder, int index, bool siren);
  bool ended_ = false;
};
