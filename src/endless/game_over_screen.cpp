/*
 * Presents the end of a run: opening it stops the background sound and plays the completion sound,
 * and the distance is either written at once or typed out. The buttons pass their requests to the
 * UI manager singleton, which does the scene changes, and report a design event.
 */
#include "endless/game_over_screen.h"

#include "endless/endless_sounds.h"
#include "endless/endless_ui_manager.h"
#include "endless/game_play_screen.h"
#include "endless/service_links.h"
#include "platform/assets/component_registry.h"
#include "platform/tween/tweens.h"
#include "services/ga_manager.h"

REGISTER_COMPONENT(EndlessRacer::GameOverScreen)

namespace EndlessRacer {

namespace {
void DesignEvent(const char* name) {
  if (GAManager* ga = GAManager::Instance()) ga->NewDesignEvent(name);
}
}  // namespace

void GameOverScreen::Open() {
  ShowScreen();
  EndlessSounds::Stop(SoundType::BackGround);
  EndlessSounds::Play(SoundNames::LevelComplete, SoundType::UISource);
}

void GameOverScreen::SetDitanceTravelled(float z) {
  if (distanceTravelledText) distanceTravelledText->SetText(GamePlayScreen::KilometreText(z));
}

void GameOverScreen::AnimateDistanceTravelledText(float z, float delay) {
  if (!distanceTravelledText) return;
  // The typing lasts 3 seconds after the delay, so with a delay of 1 the final distance stands
  // after 4 seconds.
  engine::Tweens::TypeText(*distanceTravelledText, GamePlayScreen::KilometreText(z), 3.f, true,
                           engine::ScrambleMode::Numerals)
      .SetDelay(delay)
      .SetEase(engine::Ease::OutBack);
}

void GameOverScreen::HomeBtnClicked() {
  EndlessSounds::Click();
  if (EndlessUIManager* ui = EndlessUIManager::Instance()) ui->OnHomeButtonClicked();
  // The event is sent even when there is no UI manager to act on the click.
  DesignEvent("GamePlay:LevelComplete:MainMenu:Clicked");
}

void GameOverScreen::ReplayClicked() {
  EndlessSounds::Click();
  if (EndlessUIManager* ui = EndlessUIManager::Instance()) ui->OnRetryButtonClicked();
  DesignEvent("GamePlay:LevelComplete:Retry:Clicked");
}

void GameOverScreen::NextBtnClicked() {
  EndlessSounds::Click();
}

}  // namespace EndlessRacer
