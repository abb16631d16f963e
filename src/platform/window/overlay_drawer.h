#pragma once
// The SDK stand-ins on screen, over the game's UI: banners as strips at the screen's edge, a
// full-screen ad as a dark overlay naming its format with a countdown and a close button, and a
// consent or privacy-options form as a panel while the SDK has it up. Presses on them are theirs:
// the close button closes the ad (AdsSdk::CloseShowingAd), and nothing below a full-screen overlay
// or a banner is pressed.

#include <glm/vec2.hpp>

namespace engine {

class UiDrawer;
class World;

class OverlayDrawer {
 public:
  void Draw(World& world, UiDrawer& ui, float width, float height, float dpi);
  // A press at `point` (screen pixels, origin lower left): true when an overlay took it.
  static bool Press(World& world, glm::vec2 point, float width, float height, float dpi);
};

}  // namespace engine
