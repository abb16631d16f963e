#pragma once
// The pause screen: music and sound sliders, Resume, Retry and Quit. While it is up the game is
// frozen and the master level is silent.

#include "endless/ui_screen_base.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/event.h"
#include "platform/ui/slider.h"

namespace EndlessRacer {

class PauseScreen : public UIScreenBase {
 public:
  engine::Ref<engine::Slider> BGSlider;
  engine::Ref<engine::Slider> SoundSlider;
  RECORD_FIELDS(BGSlider, SoundSlider)

  engine::Event<> OnScreenClose;
  float soundLevel = 0;  // master level in dB from before the pause

  INVOKABLE(PauseScreen, OnResumePressed, OnRetryButtonPressed, OnQuitBtnPressed, OnMusicValChanged,
            OnSoundValChanged)
  void OpenScreenByUser() override { ShowScreen(); }
  void OpenScreenByCPU() override { ShowScreen(); }
  void CloseScreenByUser() override { CloseScreen(); }
  void CloseScreenByCPU() override { CloseScreen(); }
  void CloseScreen() override;
  void OnScreenStart() override;

  void OnResumePressed();
  void OnRetryButtonPressed();
  void OnQuitBtnPressed();
  void OnMusicValChanged();
  void OnSoundValChanged();

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace EndlessRacer
