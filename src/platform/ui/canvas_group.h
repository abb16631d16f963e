#pragma once
// Fades, locks or hides a whole UI subtree from input. Groups combine down the tree (alphas
// multiply, one non-interactable group locks everything below) until a group that ignores its
// parents.

#include "platform/assets/fields.h"
#include "platform/core/component.h"

namespace engine {

class GameObject;

class CanvasGroup final : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;  // false: the subtree lets hits through
  bool ignoreParentGroups = false;
  RECORD_FIELDS(alpha, interactable, blocksRaycasts, ignoreParentGroups)

  // The combined effect of the enabled groups on `object` and above it.
  static float AlphaAt(const GameObject& object);
  static bool InteractableAt(const GameObject& object);
  static bool BlocksRaycastsAt(const GameObject& object);
};

}  // namespace engine
