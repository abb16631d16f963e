#pragma once
// A minimap item on an object (a car, a stunt spot): drawn on the map while its component is
// enabled, its object active and `shown` is set.

#include <string>

#include "platform/assets/fields.h"
#include "platform/core/color.h"
#include "platform/core/component.h"

namespace engine {

class MapIcon : public Component {
 public:
  std::string icon;  // the sprite's name ("Player", "Opponent", "Checkpoint")
  Color color = Color::White();
  float size = 1.f;
  bool shown = true;
  bool rotateWithObject = true;  // turns with the object's heading
  bool clampToBorder = false;    // stays on the map's edge when out of range

  void Show() { shown = true; }
  void Hide() { shown = false; }
  bool Visible() const { return shown && IsActiveAndEnabled(); }

  void OnEnable() override;
  void OnDisable() override;

  RECORD_FIELDS(icon, color, size, shown, rotateWithObject, clampToBorder)
};

}  // namespace engine
