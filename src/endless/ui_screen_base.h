#pragma once
// One screen of the endless run's own screen layer, opened or closed either by the player or by
// the game itself ("as the system").

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace EndlessRacer {

class UIScreenBase : public engine::Component {
 public:
  virtual void OpenScreenByUser() = 0;
  virtual void OpenScreenByCPU() = 0;
  virtual void CloseScreenByUser() = 0;
  virtual void CloseScreenByCPU() = 0;
  virtual void CloseScreen() { gameObject().SetActive(false); }
  virtual void ShowScreen() { gameObject().SetActive(true); }
  virtual void OnScreenStart() {}

  void Start() override { OnScreenStart(); }
};

}  // namespace EndlessRacer
