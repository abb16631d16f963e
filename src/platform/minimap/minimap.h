#pragma once
// The minimap: a top-down view that follows `target`, turned with its heading, and the map
// positions of the visible MapIcons. Each LateUpdate it puts `mapCamera`'s object `cameraHeight`
// above the target looking down and works out where every icon falls on the map:
// map coordinates are x right and y up, 1 at the map's top edge (`viewSize` world units from the
// centre, the map camera's orthographic size) and `aspect` at its side edges.

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/assets/fields.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {

class GameObject;
class MapIcon;

struct MinimapIconState {
  Ref<MapIcon> icon;
  glm::vec2 mapPosition{0.f};  // clamped onto the edge when the icon clamps and is out of range
  float rotation = 0.f;        // degrees clockwise from map up
  bool inRange = false;        // inside the map's rectangle before any clamping
};

class Minimap : public Component {
 public:
  Ref<GameObject> target;
  Ref<GameObject> mapCamera;  // the map camera's object
  Ref<GameObject> mapCanvas;  // the UI the map is shown on
  float viewSize = 50.f;
  float aspect = 1.f;
  float cameraHeight = 100.f;
  bool rotateWithTarget = true;

  // Shows or hides the whole minimap: this component, the map camera's and the canvas's objects.
  void Show(bool shown);

  const glm::vec3& Center() const { return center_; }
  float Heading() const { return heading_; }  // degrees, the target's yaw when turning with it
  const std::vector<MinimapIconState>& Icons() const { return icons_; }
  // The state of one icon, or nullptr when it is not on the map this frame.
  const MinimapIconState* StateOf(const MapIcon& icon) const;

  void LateUpdate() override;

  RECORD_FIELDS(target, mapCamera, mapCanvas, viewSize, aspect, cameraHeight, rotateWithTarget)

 private:
  glm::vec3 center_{0.f};
  float heading_ = 0.f;
  std::vector<MinimapIconState> icons_;
};

}  // namespace engine
