#pragma once
// A camera: where the scene is seen from (its object's pose; it looks along its forward axis, +z),
// with a perspective field of view or an orthographic size, clip planes, a viewport rectangle on
// the screen, a layer mask and per-layer cull distances. Headless nothing is drawn; the state is
// what the window backend draws and what the visibility test uses.
//
// `Camera::main()` is the first enabled camera on an active object tagged "MainCamera".
// Screen points are pixels of the screen (Screen::width() x Screen::height(), or the target
// texture) from the lower left; z is the distance in front of the camera along its forward axis.

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <vector>

#include <glm/common.hpp>  // before mesh.h, which uses glm::min without it
#include "platform/assets/fields.h"
#include "platform/core/color.h"
#include "platform/core/component.h"

#include <array>
#include "platform/core/mesh.h"

#include "platform/render/frustum.h"
#include "platform/render/named_enum_codec.h"
#include "platform/render/render_texture.h"
#include "platform/render/viewport_rect.h"

namespace engine {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

}  // namespace engine

ENGINE_NAMED_ENUM_CODEC(engine::CameraClearFlags, "Skybox", "SolidColor", "Depth", "Nothing")

namespace engine {

class World;

struct ScreenRay {
  glm::vec3 origin{0.f};
  glm::vec3 direction{0.f, 0.f, 1.f};  // unit length
};

class Camera : public Component {
 public:
  float fieldOfView = 60.f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.f;
  bool orthographic = false;
  float orthographicSize = 5.f;  // half the view's height in world units
  ViewportRect rect;
  float depth = 0.f;     // cameras draw in rising depth order
  int cullingMask = -1;  // bit per layer
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 0.f};
  // Per layer: objects farther than this are not drawn; 0 (or a missing entry) means the far plane.
  std::vector<float> layerCullDistances;
  // Cull distance measured from the camera's position rather than along its forward axis.
  bool layerCullSpherical = false;
  // Whether this camera's view raises the visibility callbacks: the player's view does, a minimap
  // or effects camera does not.
  bool countsForVisibility = true;
  RECORD_FIELDS(fieldOfView, nearClipPlane, farClipPlane, orthographic, orthographicSize, rect,
                depth, cullingMask, clearFlags, backgroundColor, layerCullDistances,
                layerCullSpherical, countsForVisibility)

  // Set at run time: the camera draws into this texture instead of the screen.
  std::shared_ptr<RenderTexture> targetTexture;

  static Camera* main();
  // Enabled cameras of the current world on active objects, by depth (ties: enabling order).
  static std::vector<Camera*> allCameras();
  static std::vector<Camera*> allCameras(const World* world);
  // The same into `out` (replaced): the render system asks every frame.
  static void allCameras(const World* world, std::vector<Camera*>& out);
  static int allCamerasCount() { return static_cast<int>(allCameras().size()); }

  // The part of `rect` that lies on the screen (a rect wider than the screen is cut to it).
  ViewportRect visibleRect() const;
  // The drawn area in pixels.
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  // World to camera space (x right, y up, z forward).
  glm::mat4 worldToCameraMatrix() const;
  // Camera space to clip space, depth -1..1.
  glm::mat4 projectionMatrix() const;
  Frustum frustum() const;

  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  // 0..1 across the camera's own viewport.
  glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
  glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
  ScreenRay ScreenPointToRay(const glm::vec2& screen) const;
  ScreenRay ViewportPointToRay(const glm::vec2& viewport) const;

  // Whether a box on `layer` is drawn by this camera: layer in the mask, inside the frustum and
  // within the layer's cull distance.
  bool Sees(const Bounds& box, int layer) const { return Sees(frustum(), box, layer); }
  // The same with this frame's frustum worked out once.
  bool Sees(const Frustum& view, const Bounds& box, int layer) const;

  // Everything Sees reads, taken once, for testing many boxes against this camera in a frame
  // (the render system's visibility pass); Sees(box, layer) answers as the camera's would.
  struct Culling {
    Frustum frustum;
    unsigned mask = 0;
    std::array<float, 32> limits{};  // per layer; 0 or less: no distance limit
    bool spherical = false;
    glm::vec3 eye{0.f}, forward{0.f, 0.f, 1.f};

    bool Sees(const Bounds& box, int layer) const {
      return frustum.Intersects(box) && SeesInFrustum(box, layer);
    }
    // Sees for a box known to pass frustum.Intersects.
    bool SeesInFrustum(const Bounds& box, int layer) const {
      if (layer < 0 || layer > 31) return false;
      if (((mask >> layer) & 1u) == 0) return false;
      const float limit = limits[static_cast<std::size_t>(layer)];
      if (limit <= 0) return true;
      if (spherical) return glm::length(glm::clamp(eye, box.min, box.max) - eye) <= limit;
      const glm::vec3 corner(forward.x >= 0 ? box.min.x : box.max.x,
                             forward.y >= 0 ? box.min.y : box.max.y,
                             forward.z >= 0 ? box.min.z : box.max.z);
      return glm::dot(corner - eye, forward) <= limit;
    }
  };
  Culling CullingFor(const Frustum& view) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  // Size of what the rect is a fraction of: the screen or the target texture.
  glm::vec2 SurfaceSize() const;
  glm::vec3 ViewportToCamera(const glm::vec3& viewport) const;
  glm::mat4 ComputeProjection(float aspect_ratio) const;

  // What the projection is made from, compared bit for bit (no padding: all four-byte fields),
  // and the aspect, kept while the surface and the rect stay.
  struct ProjectionKey {
    float aspect, fov, near_clip, far_clip, ortho_size;
    int ortho;
  };
  mutable ProjectionKey projection_key_{};
  mutable glm::mat4 projection_{1.f};
  mutable bool projection_known_ = false;
  mutable glm::vec2 aspect_surface_{0.f};
  mutable ViewportRect aspect_rect_;
  mutable float aspect_ = 1.f;
};

}  // namespace engine
