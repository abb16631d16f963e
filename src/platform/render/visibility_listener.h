#pragma once
// Components that want to know when a renderer on their object comes into or leaves the view of
// the cameras that count (see Camera::countsForVisibility) implement this next to Component:
//
//   class ItemVisibility : public engine::Component, public engine::VisibilityListener {
//     void OnBecameVisible() override { ... }
//   };
//
// The render system calls them once per change, after the frame's LateUpdate, on the listeners
// of the renderer's own object that are active and enabled.

namespace engine {

class VisibilityListener {
 public:
  VisibilityListener() { ++changes_; }
  VisibilityListener(const VisibilityListener&) : VisibilityListener() {}
  VisibilityListener& operator=(const VisibilityListener&) = default;
  virtual ~VisibilityListener() { ++changes_; }
  virtual void OnBecameVisible() {}
  virtual void OnBecameInvisible() {}

  // Bumped whenever a listener is made or goes, so the render system knows when the renderers
  // something listens to may have changed.
  static unsigned long long Changes() { return changes_; }

 private:
  static inline unsigned long long changes_ = 0;
};

}  // namespace engine
