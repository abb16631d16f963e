#pragma once
// Fills the hooks the in-level HUD and the result screens call on the level (its facts, the
// intro skip buttons, hiding the car, a revive) while a level controller lives.

class LevelScreenHooks {
 public:
  static void Install();
  static void Remove();
};
