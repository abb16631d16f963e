#pragma once
// Adds the input, UI and tween systems to a world (the game and tests call it once per world).

namespace engine {

class World;
class InputSystem;
class UiSystem;
class Tweens;

struct UiSystems {
  InputSystem* input;
  UiSystem* ui;
  Tweens* tweens;
};

// Adds whichever of the three the world lacks; returns all three.
UiSystems AddUiSystems(World& world);

}  // namespace engine
