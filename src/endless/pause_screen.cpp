#include "endless/pause_screen.h"

#include "data/economy_manager.h"
#include "endless/endless_sounds.h"
#include "endless/endless_ui_manager.h"
#include "endless/service_links.h"
#include "endless/sounds_controller.h"
#include "platform/assets/component_registry.h"
#include "platform/core/clock.h"
#include "services/ga_manager.h"

REGISTER_COMPONENT(EndlessRacer::PauseScreen)

namespace EndlessRacer {

namespace {
void DesignEvent(const char* name) {
  if (GAManager* ga = GAManager::Instance()) ga->NewDesignEvent(name);
}
void Click() {
  EndlessSounds::Click();
}
}  // namespace

void PauseScreen::OnEnable() {
  SoundsController* sounds = SoundsController::Instance.Get();
  if (sounds) {
    soundLevel = sounds->GetMasterVol();
    sounds->SetMasterVolumeFromSettings(-80.f);
  }
  engine::Time::SetTimeScale(0.f);
}

void PauseScreen::OnDisable() {
  if (SoundsController* sounds = SoundsController::Instance.Get())
    sounds->SetMasterVolumeFromSettings(soundLevel);
}

void PauseScreen::OnScreenStart() {
  if (EconomyManager* profile = EconomyManager::instance.Get()) {
    if (SoundSlider) SoundSlider->SetValueWithoutNotify(profile->SoundVolume());
    if (BGSlider) BGSlider->SetValueWithoutNotify(profile->MusicVolume());
  }
}

void PauseScreen::CloseScreen() {
  UIScreenBase::CloseScreen();
  if (OnScreenClose) OnScreenClose.Invoke();
}

void PauseScreen::OnResumePressed() {
  Click();
  CloseScreen();
  // The countdown starts once the ad is over (at once when none shows), so the player sees the
  // whole countdown before the run moves again.
  engine::Ref<PauseScreen> self = this;
  ServiceLinks::ShowInterstitial("MenuIADs", [self] {
    if (!self) return;
    if (EndlessUIManager* ui = EndlessUIManager::Instance()) ui->OnResumeClicked();
  });
  DesignEvent("GamePlay:Settings:Resume:Clicked");
}

void PauseScreen::OnRetryButtonPressed() {
  engine::Time::SetTimeScale(1.f);
  Click();
  if (EndlessUIManager* ui = EndlessUIManager::Instance()) ui->OnRetryButtonClicked();
  DesignEvent("GamePlay:Settings:Restart:Clicked");
}

void PauseScreen::OnQuitBtnPressed() {
  engine::Time::SetTimeScale(1.f);
  Click();
  CloseScreen();
  if (EndlessUIManager* ui = EndlessUIManager::Instance()) ui->OnHomeButtonClicked();
  DesignEvent("GamePlay:Settings:Quit:Clicked");
}

// The sliders keep the player's choice the way the settings panel does.
void PauseScreen::OnMusicValChanged() {
  if (!BGSlider) return;
  const float v = BGSlider->Value();
  if (EconomyManager* profile = EconomyManager::instance.Get()) profile->SetMusicVolume(v);
  if (SoundsController* sounds = SoundsController::Instance.Get())
    sounds->SetBGSoundFromSettings(v);
}

void PauseScreen::OnSoundValChanged() {
  if (!SoundSlider) return;
  const float v = SoundSlider->Value();
  if (EconomyManager* profile = EconomyManager::instance.Get()) profile->SetSoundVolume(v);
  // What the slider sets is the level the run goes back to when the pause ends.
  soundLevel = SoundsController::ToDecibels(v);
  if (SoundsController* sounds = SoundsController::Instance.Get())
    sounds->SetOtherSoundsFromSettings(v);
}

}  // namespace EndlessRacer
