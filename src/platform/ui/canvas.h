#pragma once
// The root of a UI tree. An overlay or camera canvas covers the screen: it places its own object
// so that world positions below it are screen pixels (origin bottom-left, y up) and scales its
// units to the screen (a 1920x1080 reference layout on any screen). A canvas below another canvas
// is nested: it only overrides the sort order when asked. Canvases with a higher sort order lie
// above others for hit testing; `raycastsEnabled` switches the whole tree's input off and on.

#include <glm/vec2.hpp>

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"

namespace engine {

// Stored as these numbers in scene files.
enum class CanvasRenderMode : int { Overlay = 0, Camera = 1, World = 2 };
enum class CanvasScaleMode : int { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
// How a canvas that scales with the screen meets a screen of another shape: blend the width and
// height ratios by `matchWidthOrHeight`, or Expand (the whole reference layout always fits: a
// phone's canvas is wider, a tablet's taller), or Shrink (the screen always fits in it).
enum class CanvasMatchMode : int { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

class Canvas final : public Component {
 public:
  CanvasRenderMode renderMode = CanvasRenderMode::Overlay;
  int sortingOrder = 0;
  bool overrideSorting = false;  // nested canvases: use sortingOrder instead of the parent's
  bool raycastsEnabled = true;
  Ref<GameObject> worldCamera;  // camera mode: the camera drawing it
  float planeDistance = 100;
  CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
  glm::vec2 referenceResolution{1920.f, 1080.f};
  CanvasMatchMode screenMatchMode = CanvasMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0;  // 0 follows the width, 1 the height
  float scaleFactor = 1;         // constant pixel size
  RECORD_FIELDS(renderMode, sortingOrder, overrideSorting, raycastsEnabled, worldCamera,
                planeDistance, scaleMode, referenceResolution, screenMatchMode, matchWidthOrHeight,
                scaleFactor)

  void OnEnable() override;
  void OnDisable() override;

  // No canvas above it.
  bool IsRoot() const;
  // Covers the screen (a root canvas in overlay or camera mode).
  bool IsScreenSpace() const;
  Canvas* RootCanvas();
  // The order used for hit testing: own when root or overriding, else the parent canvas's.
  int EffectiveSortOrder();
  // Screen pixels per canvas unit.
  float ScaleFactor() const;
  // Size in canvas units (the screen divided by the scale factor for screen-space canvases).
  glm::vec2 Size() const;
  // Places the object over the screen (screen-space roots only).
  void SyncPlacement();
};

}  // namespace engine
