#pragma once
// The run's gameplay screen: coin count, distance and the two lane buttons.

#include "endless/ui_screen_base.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/game_object.h"
#include "platform/ui/text.h"

namespace EndlessRacer {

class GamePlayScreen : public UIScreenBase {
 public:
  engine::Ref<engine::Text> CoinsText;
  engine::Ref<engine::Text> DistanceText;
  engine::Ref<engine::GameObject> DistanceBar;
  engine::Ref<engine::GameObject> CoinsBar;
  engine::Ref<engine::GameObject> ControlBtnLeft;
  engine::Ref<engine::GameObject> ControlBtnRight;
  RECORD_FIELDS(CoinsText, DistanceText, DistanceBar, CoinsBar, ControlBtnLeft, ControlBtnRight)

  void OpenScreenByUser() override { ShowScreen(); }
  void OpenScreenByCPU() override;
  // Closing by the player is never asked for.
  void CloseScreenByUser() override {}
  void CloseScreenByCPU() override { CloseScreen(); }

  void RefreshCoinsText(int coins);
  void RefreshDistanceText(float z);
  void AnimateReveal();

  // "1.23 km" for z = 1234.
  static std::string KilometreText(float z);
};

}  // namespace EndlessRacer
