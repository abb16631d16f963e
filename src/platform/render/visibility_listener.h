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
  virtual ~VisibilityListener() = default;
  virtual void OnBecameVisible() {}
  virtual void OnBecameInvisible() {}
};

}  // namespace engine
