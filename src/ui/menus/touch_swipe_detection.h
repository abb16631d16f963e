#pragma once
// Turns a drag on its surface into a swipe direction for the environment tabs.

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/pointer_handler.h"

#include <glm/vec2.hpp>

enum class Direction : int { None, Left, Right, Up, Down };
class LevelSelectionManager;

class TouchSwipeDetection : public engine::Component, public engine::PointerHandler {
 public:
  float swipeThreshold = 100;
  engine::Ref<LevelSelectionManager> levelSelection;
  RECORD_FIELDS(swipeThreshold, levelSelection)

  Direction direction = Direction::None;

  // The direction of a drag of `d` screen units (None below the threshold).
  static Direction Classify(glm::vec2 d, float threshold);

  engine::PointerMask HandledPointerEvents() const override { return engine::kDragEvents; }
  void OnBeginDrag(const engine::PointerData& data) override;
  void OnDrag(const engine::PointerData& data) override;
  void OnEndDrag(const engine::PointerData& data) override;

 private:
  glm::vec2 start_{0.f};
  bool dragging_ = false;
};
