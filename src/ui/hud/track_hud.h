#pragma once
// The in-level HUD as the track props see it (TrackHudLink): the stats line, the coins bar and
// the nitro and drift buttons.

#include "level/props/track_hud_link.h"

class GamePlayUiManager;

class TrackHud : public TrackHudLink {
 public:
  explicit TrackHud(GamePlayUiManager& hud) : hud_(hud) {}
  bool Exists() const override { return true; }
  void ShowStatsText(int status, const std::string& text, int seconds) override;
  engine::RectTransform* CoinsBar() const override;
  void ReleaseNitroButton() override;
  void HideDriftButton() override;

 private:
  GamePlayUiManager& hud_;
};
