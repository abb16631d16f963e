#pragma once
// The stunt spots' models of a stunt level as the level sees them (StuntManager): shown when the
// cut-scene is skipped. Found with FindObjectOfType<StuntModels>.

class StuntModels {
 public:
  virtual ~StuntModels() = default;
  virtual void TurnOnStuntModels() = 0;
};
