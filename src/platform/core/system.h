#pragma once
// An engine service driven by the world's frame (physics, audio, rendering, scenes, input).

namespace engine {

class GameObject;
class Component;

class System {
 public:
  // The frame hooks below, as the world tells which a system type overrides: it calls only those.
  enum Hook : unsigned char { kFixedStep = 1, kBeginUpdate = 2, kLateFrame = 4, kEndOfFrame = 8 };
  virtual ~System() = default;
  // Lower runs first.
  virtual int Order() const { return 0; }
  // Once per fixed step, after the components' FixedUpdate (physics steps here).
  virtual void FixedStep(float dt) {}
  // Before the components' Update (input sampling).
  virtual void BeginUpdate() {}
  // After LateUpdate (rendering, audio mixing).
  virtual void LateFrame() {}
  // After end-of-frame destruction: the one safe point for scene loads.
  virtual void EndOfFrame() {}
};

}  // namespace engine
