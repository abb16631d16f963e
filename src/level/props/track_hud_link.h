#pragma once
// What the track props ask of the in-level HUD: a stats line ("Nitro Increased by 5%") and the
// coins bar that collected coins fly to. The HUD registers one implementation while it lives; with
// none the calls are skipped.

#include <string>

namespace engine {
class Object;
class RectTransform;
}  // namespace engine

class TrackHudLink {
 public:
  virtual ~TrackHudLink() = default;
  virtual bool Exists() const { return false; }
  virtual void ShowStatsText(int status, const std::string& text, int seconds) {}
  virtual engine::RectTransform* CoinsBar() const { return nullptr; }
  // The HUD's nitro button released (as the player letting go) and the drift button hidden.
  virtual void ReleaseNitroButton() {}
  virtual void HideDriftButton() {}

  static TrackHudLink& Hud();
  static void Set(const engine::Object& owner, TrackHudLink* link);
};
