#pragma once
// What the track props ask of the in-level HUD: a stats line ("Nitro Increased by 5%"), the coins
// bar, and the nitro and drift buttons. The HUD (front layer) registers one implementation in its
// World while it lives; with none the calls are skipped.

#include <string>

namespace engine {
class Component;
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

  // The current World's HUD, or a do-nothing one.
  static TrackHudLink& Hud();
  static void Set(const engine::Component& owner, TrackHudLink* link);
};
