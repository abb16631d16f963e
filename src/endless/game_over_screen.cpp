#include "endless/game_over_screen.h"

#include "endless/endless_ui_manager.h"
#include "endless/game_play_screen.h"
#include "endless/service_links.h"
#include "platform/assets/component_registry.h"
#include "platform/tween/tweens.h"
#include "services/ga_manager.h"

REGISTER_COMPONENT(EndlessRacer::GameOverScreen)

namespace EndlessRacer {

namespace {
constexpr int kEffectSource = 1;
constexpr int kUiSource = 2;
void DesignEvent(const char* name) {
  if (GAManager* ga = GAManager::Instance()) ga->NewDesignEvent(name);
}
}  // namespace

void GameOverScreen::Open() {
  ShowScreen();
  ServiceLinks::StopBackground();
  ServiceLinks::PlaySound("LevelComplete", kUiSource);
}

void GameOverScreen::SetDitanceTravelled(float z) {
  if (distanceTravelledText) distanceTravelledText->SetText(GamePlayScreen::KilometreText(z));
}

void GameOverScreen::AnimateDistanceTravelledText(float z, float delay) {
  if (!distanceTravelledText) return;
  engine::Tweens::TypeText(*distanceTravelledText, GamePlayScreen::KilometreText(z), 3.f, true,
                           engine::ScrambleMode::Numerals)
      .SetDelay(delay)
      .SetEase(engine::Ease::OutBack);
}

void GameOverScreen::HomeBtnClicked() {
  ServiceLinks::PlaySound("Click", kEffectSource);
  if (EndlessUIManager* ui = EndlessUIManager::Instance()) ui->OnHomeButtonClicked();
  DesignEvent("GamePlay:LevelComplete:MainMenu:Clicked");
}

void GameOverScreen::ReplayClicked() {
  ServiceLinks::PlaySound("Click", kEffectSource);
  if (EndlessUIManager* ui = EndlessUIManager::Instance()) ui->OnRetryButtonClicked();
  DesignEvent("GamePlay:LevelComplete:Retry:Clicked");
}

void GameOverScreen::NextBtnClicked() {
  ServiceLinks::PlaySound("Click", kEffectSource);
}

}  // namespace EndlessRacer
