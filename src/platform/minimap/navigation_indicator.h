#pragma once
// The on-screen navigation indicator: for every enabled NavigationTarget, where it appears from
// the main camera (or, off screen, the edge point toward it), the arrow angle toward it, its
// distance from the player, and which one is current (the nearest). Worked out each LateUpdate
// from the camera object's pose and the field of view below.

#include <vector>

#include <glm/vec2.hpp>

#include "platform/assets/fields.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {

class GameObject;
class NavigationTarget;

struct NavigationIndicatorState {
  Ref<NavigationTarget> target;
  glm::vec2 screenPosition{0.5f};  // viewport 0..1, y up; on the edge margin when off screen
  float arrowAngle = 0.f;          // degrees clockwise from screen up, toward the target
  float distance = 0.f;            // from the player (from the camera without a player)
  bool onScreen = false;
};

class NavigationIndicator : public Component {
 public:
  Ref<GameObject> mainCamera;
  Ref<GameObject> player;
  float fieldOfView = 60.f;  // vertical, degrees
  float aspect = 16.f / 9.f;
  float edgeMargin = 0.05f;  // viewport share kept free at the edges

  void SetReferences(GameObject* camera, GameObject* playerObject) {
    mainCamera = camera;
    player = playerObject;
  }

  const std::vector<NavigationIndicatorState>& Indicators() const { return states_; }
  // The nearest target's state, or nullptr when none is enabled.
  const NavigationIndicatorState* Current() const;

  void LateUpdate() override;

  RECORD_FIELDS(mainCamera, player, fieldOfView, aspect, edgeMargin)

 private:
  std::vector<NavigationIndicatorState> states_;
  int current_ = -1;
};

}  // namespace engine
