#pragma once
// The operations every mode component of a level offers; a mode leaves the ones it does not need
// empty. The level set-up creates the components and keeps the race one behind this interface.

class IModeInterface {
 public:
  virtual ~IModeInterface() = default;
  virtual void Initialize() = 0;
  virtual void InitializeStartingAndEndingPoint() = 0;
  virtual void OnGameStart() = 0;
  virtual void OnLevelComplete() = 0;
  virtual void OnLevelFailed() = 0;
  virtual void ModeProcessing() = 0;
};
