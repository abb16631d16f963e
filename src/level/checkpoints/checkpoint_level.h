#pragma once
// What checkpoint progress reads from the running level: the game state, the mode, the lap type
// (for the race record's lap, which `IgnoreLaps` levels leave alone), the start of the player's
// checkpoint path, and how it ends the gameplay tutorial. The level
// controller registers itself for as long as it lives; with none registered the level has not
// started, so no lap counts and progress waits at its empty start.

#include <glm/vec3.hpp>

#include "data/enumerations.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

class WayPointCheckPoint;

class CheckpointLevel {
 public:
  virtual ~CheckpointLevel() = default;

  virtual GameState CheckpointGameState() const = 0;
  virtual Mode CheckpointMode() const = 0;
  virtual LapType CheckpointLapType() const = 0;
  // The checkpoint at the layout's player start index, and the player's start position.
  virtual WayPointCheckPoint* PlayerStartCheckPoint() const = 0;
  virtual glm::vec3 PlayerStartPosition() const = 0;
  // The gameplay tutorial's end checkpoint was crossed: the level is `Completed`.
  virtual void CompleteTutorialLevel() = 0;

  // The registered level (empty once its owner is destroyed).
  static CheckpointLevel* Current() { return current_.Get(); }
  // `owner` is the engine object whose life bounds the registration (the controller itself).
  static void Register(const engine::Object& owner, CheckpointLevel* level) {
    current_ = engine::Ref<CheckpointLevel>::Of(owner, level);
  }
  static void Unregister(const CheckpointLevel* level) {
    if (current_.Get() == level) current_.Clear();
  }

 private:
  static inline engine::Ref<CheckpointLevel> current_;
};
