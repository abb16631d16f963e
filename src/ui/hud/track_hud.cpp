/*
 * Passes calls from the track props to the HUD that owns this object, looking widgets up at each
 * call and skipping missing buttons.
 */
#include "ui/hud/track_hud.h"

#include "level/vehicle/vxt_ui_controller.h"
#include "ui/hud/game_play_ui_manager.h"

void TrackHud::ShowStatsText(int status, const std::string& text, int seconds) {
  hud_.ShowStatsText(status, text, seconds);
}

engine::RectTransform* TrackHud::CoinsBar() const {
  return hud_.CoinsBarRectTransform.Get();
}

void TrackHud::ReleaseNitroButton() {
  if (engine::GameObject* button = hud_.NitroBtn.Get())
    if (auto* control = button->GetComponent<VXT_UIController>()) control->SetToogleInput(false);
}

// Leaves the HUD's drift_button_put_away_ flag untouched.
void TrackHud::HideDriftButton() {
  if (engine::GameObject* button = hud_.DriftBtn.Get()) button->SetActive(false);
}
