/*
 * Declares a screen on which both ways of opening lead to one private Open, so the player and the
 * game get the same result.
 */
#pragma once
// The game-over screen: the distance run, Home, Replay and Next.

#include "endless/ui_screen_base.h"
#include "platform/assets/ref_codec.h"
#include "platform/ui/text.h"

namespace EndlessRacer {

class GameOverScreen : public UIScreenBase {
 public:
  engine::Ref<engine::Text> distanceTravelledText;
  RECORD_FIELDS(distanceTravelledText)

  INVOKABLE(GameOverScreen, HomeBtnClicked, ReplayClicked, NextBtnClicked)
  void OpenScreenByUser() override { Open(); }
  void OpenScreenByCPU() override { Open(); }
  // Both close calls do nothing: Home and Replay leave this screen by loading a scene.
  void CloseScreenByUser() override {}
  void CloseScreenByCPU() override {}

  void SetDitanceTravelled(float z);
  void AnimateDistanceTravelledText(float z, float delay);
  void HomeBtnClicked();
  void ReplayClicked();
  void NextBtnClicked();

 private:
  void Open();
};

}  // namespace EndlessRacer
