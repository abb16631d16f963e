#pragma once
// Keeps its object's rectangle inside the screen's safe area (away from notches and rounded
// corners) by setting its anchors; follows changes of the screen or the safe area.

#include "platform/core/component.h"
#include "platform/ui/rect.h"

namespace engine {

class SafeArea : public Component {
 public:
  void Start() override { Apply(); }
  void Update() override { Apply(); }
  void Apply();

 private:
  Rect applied_{-1, -1, -1, -1};
};

}  // namespace engine
