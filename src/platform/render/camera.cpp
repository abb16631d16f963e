/*
 * Keeps a list of enabled cameras and turns each camera's pose, lens and viewport rectangle into
 * matrices, point conversions, rays and cull tests. Two chains run through it: SurfaceSize and
 * visibleRect give the pixel size and so the aspect for projectionMatrix, while the transform
 * gives worldToCameraMatrix. The world-to-screen calls go through both matrices; the way back is
 * worked out directly from the lens fields in ViewportToCamera. The projection is cached in
 * mutable members, so even const calls write to the camera.
 */
#include "platform/render/camera.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/insertion_sort.h"
#include "platform/core/world.h"
#include "platform/os/screen.h"
#include "platform/render/live_list.h"

namespace engine {
namespace {

// The list is never deleted, so a camera disabled during static destruction at exit still has a
// list to leave.
LiveList<Camera>& EnabledCameras() {
  static auto* list = new LiveList<Camera>();
  return *list;
}

}  // namespace

REGISTER_COMPONENT(Camera)

void Camera::OnEnable() {
  EnabledCameras().Add(*this);
}

void Camera::OnDisable() {
  EnabledCameras().Remove(*this);
}

// Takes the first match in enabling order; depth plays no part. Each call builds a snapshot of the
// list, and callers must be ready for null.
Camera* Camera::main() {
  for (Camera* c : EnabledCameras().Items(World::Current()))
    if (c->gameObject().ActiveInHierarchy() && c->gameObject().CompareTag("MainCamera")) return c;
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  return allCameras(World::Current());
}

std::vector<Camera*> Camera::allCameras(const World* world) {
  std::vector<Camera*> out;
  allCameras(world, out);
  return out;
}

void Camera::allCameras(const World* world, std::vector<Camera*>& out) {
  EnabledCameras().ItemsInto(world, out);
  std::erase_if(out, [](const Camera* c) { return !c->gameObject().ActiveInHierarchy(); });
  // The strict comparison with a stable sort leaves ties in enabling order: A, B, C with depths 1,
  // 0, 1 come out as B, A, C.
  const auto by_depth = [](const Camera* a, const Camera* b) { return a->depth < b->depth; };
  // A stable insertion sort for the usual handful, without the merge buffer; the same order as
  // the standard stable sort while every depth is a number.
  if (out.size() > 8 ||
      std::any_of(out.begin(), out.end(), [](const Camera* c) { return std::isnan(c->depth); })) {
    std::stable_sort(out.begin(), out.end(), by_depth);
    return;
  }
  InsertionSort(out.begin(), out.end(), by_depth);
}

glm::vec2 Camera::SurfaceSize() const {
  if (targetTexture && targetTexture->width() > 0 && targetTexture->height() > 0)
    return {static_cast<float>(targetTexture->width()),
            static_cast<float>(targetTexture->height())};
  return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

// Clamps the two edges, not the width, so a rect hanging off the left loses just that part: x =
// -0.25 with width 1 gives edges 0 and 0.75. A rect wholly outside ends up with size 0, never
// negative.
ViewportRect Camera::visibleRect() const {
  const float x0 = std::clamp(rect.x, 0.f, 1.f), y0 = std::clamp(rect.y, 0.f, 1.f);
  const float x1 = std::clamp(rect.x + rect.width, 0.f, 1.f);
  const float y1 = std::clamp(rect.y + rect.height, 0.f, 1.f);
  return {x0, y0, std::max(x1 - x0, 0.f), std::max(y1 - y0, 0.f)};
}

// At least 1 even for an empty rect, which keeps aspect() from dividing by zero.
int Camera::pixelWidth() const {
  return std::max(1, static_cast<int>(std::lround(SurfaceSize().x * visibleRect().width)));
}

int Camera::pixelHeight() const {
  return std::max(1, static_cast<int>(std::lround(SurfaceSize().y * visibleRect().height)));
}

float Camera::aspect() const {
  return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

// The conjugate of a unit quaternion is its inverse. The translation stands on the right so that
// it applies first: the eye moves to the origin, then the world turns around it. The object's
// scale is not used.
glm::mat4 Camera::worldToCameraMatrix() const {
  const Transform& t = transform();
  return glm::mat4_cast(glm::conjugate(t.Rotation())) *
         glm::translate(glm::mat4(1.f), -t.Position());
}

glm::mat4 Camera::projectionMatrix() const {
  // Worked out again only when something it is made from changed (the render system asks each
  // frame; a camera seldom changes its surface, and its lens only now and then).
  const glm::vec2 surface = SurfaceSize();
  // A bitwise comparison can at worst report a change that isn't one (0 against -0), which costs
  // one extra computation.
  if (!projection_known_ || std::memcmp(&surface, &aspect_surface_, sizeof surface) != 0 ||
      std::memcmp(&rect, &aspect_rect_, sizeof rect) != 0) {
    aspect_ = aspect();
    aspect_surface_ = surface;
    aspect_rect_ = rect;
    projection_known_ = false;
  }
  // Built after the aspect is refreshed, since the aspect is part of the key. A new lens field
  // used by ComputeProjection must be added here too, or changing it would return the old matrix.
  const ProjectionKey key{aspect_,      fieldOfView,      nearClipPlane,
                          farClipPlane, orthographicSize, orthographic ? 1 : 0};
  if (projection_known_ && std::memcmp(&key, &projection_key_, sizeof key) == 0) return projection_;
  projection_ = ComputeProjection(aspect_);
  projection_key_ = key;
  projection_known_ = true;
  return projection_;
}

glm::mat4 Camera::ComputeProjection(float aspect_ratio) const {
  // Keeps the planes apart and the near one above zero, as the projection divides by their
  // difference: near 0.3 with far 0 gives far 0.301.
  const float near_plane = std::max(nearClipPlane, 1e-4f);
  const float far_plane = std::max(farClipPlane, near_plane + 1e-3f);
  if (orthographic) {
    const float h = orthographicSize, w = orthographicSize * aspect_ratio;
    return glm::orthoLH_NO(-w, w, -h, h, near_plane, far_plane);
  }
  const float fov = glm::radians(std::clamp(fieldOfView, 1e-3f, 179.f));
  return glm::perspectiveLH_NO(fov, aspect_ratio, near_plane, far_plane);
}

Frustum Camera::frustum() const {
  return Frustum::FromMatrix(projectionMatrix() * worldToCameraMatrix());
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
  const glm::vec4 view = worldToCameraMatrix() * glm::vec4(world, 1.f);
  const glm::vec4 clip = projectionMatrix() * view;
  const float w = std::fabs(clip.w) > 1e-8f ? clip.w : 1e-8f;
  // The z returned is the distance along the forward axis, not clip depth, so the result can be
  // passed straight to ViewportToWorldPoint.
  return {(clip.x / w + 1.f) * 0.5f, (clip.y / w + 1.f) * 0.5f, view.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  const glm::vec3 v = WorldToViewportPoint(world);
  const glm::vec2 size = SurfaceSize();
  const ViewportRect r = visibleRect();
  return {(r.x + v.x * r.width) * size.x, (r.y + v.y * r.height) * size.y, v.z};
}

// Undoes the projection without inverting a matrix. With a 60 degree field of view, the top edge
// (y = 1) at distance 10 lies tan(30°) * 10, about 5.77 units up; in orthographic mode the
// distance doesn't affect x and y.
glm::vec3 Camera::ViewportToCamera(const glm::vec3& viewport) const {
  const float nx = viewport.x * 2.f - 1.f, ny = viewport.y * 2.f - 1.f;
  if (orthographic) return {nx * orthographicSize * aspect(), ny * orthographicSize, viewport.z};
  const float half = std::tan(glm::radians(fieldOfView) * 0.5f);
  return {nx * half * aspect() * viewport.z, ny * half * viewport.z, viewport.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
  const Transform& t = transform();
  return t.Position() + t.Rotation() * ViewportToCamera(viewport);
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
  const glm::vec2 size = SurfaceSize();
  const ViewportRect r = visibleRect();
  // On a 1920 pixel wide surface with the rect at x 0.5 and width 0.5, pixel 1440 gives (0.75 -
  // 0.5) / 0.5 = 0.5, the middle of the viewport. The lower bound avoids dividing by an empty
  // rect's zero.
  const float vx = (screen.x / size.x - r.x) / std::max(r.width, 1e-6f);
  const float vy = (screen.y / size.y - r.y) / std::max(r.height, 1e-6f);
  return ViewportToWorldPoint({vx, vy, screen.z});
}

// Two points one unit apart in depth give the direction in both modes: they spread out from the
// eye in perspective and run parallel to the forward axis in orthographic.
ScreenRay Camera::ViewportPointToRay(const glm::vec2& viewport) const {
  const glm::vec3 near_point = ViewportToWorldPoint({viewport, nearClipPlane});
  const glm::vec3 far_point = ViewportToWorldPoint({viewport, nearClipPlane + 1.f});
  return {near_point, glm::normalize(far_point - near_point)};
}

ScreenRay Camera::ScreenPointToRay(const glm::vec2& screen) const {
  const glm::vec2 size = SurfaceSize();
  const ViewportRect r = visibleRect();
  return ViewportPointToRay({(screen.x / size.x - r.x) / std::max(r.width, 1e-6f),
                             (screen.y / size.y - r.y) / std::max(r.height, 1e-6f)});
}

Camera::Culling Camera::CullingFor(const Frustum& view) const {
  Culling c;
  c.frustum = view;
  c.mask = static_cast<unsigned>(cullingMask);
  // Entries past 32 are ignored, and missing ones stay 0, meaning no limit.
  for (std::size_t i = 0; i < c.limits.size() && i < layerCullDistances.size(); ++i)
    c.limits[i] = layerCullDistances[i];
  c.spherical = layerCullSpherical;
  c.eye = transform().Position();
  c.forward = transform().Forward();
  return c;
}

bool Camera::Sees(const Frustum& view, const Bounds& box, int layer) const {
  // Must come before the shift below, which is undefined for a negative count or one of 32 and
  // more.
  if (layer < 0 || layer > 31) return false;
  if (((static_cast<unsigned>(cullingMask) >> layer) & 1u) == 0) return false;
  if (!view.Intersects(box)) return false;
  const float limit = layer < static_cast<int>(layerCullDistances.size())
                          ? layerCullDistances[static_cast<std::size_t>(layer)]
                          : 0.f;
  if (limit <= 0) return true;
  const Transform& t = transform();
  const glm::vec3 eye = t.Position();
  // Clamping the eye to the box gives the box's nearest point; an eye inside the box is at
  // distance 0.
  if (layerCullSpherical) return glm::length(glm::clamp(eye, box.min, box.max) - eye) <= limit;
  // Depth of the box's nearest corner along the view axis.
  const glm::vec3 f = t.Forward();
  // Looking along +z from the origin, a box from z = 40 to 60 is measured at 40, so a limit of 50
  // still shows it.
  const glm::vec3 corner(f.x >= 0 ? box.min.x : box.max.x, f.y >= 0 ? box.min.y : box.max.y,
                         f.z >= 0 ? box.min.z : box.max.z);
  return glm::dot(corner - eye, f) <= limit;
}

}  // namespace engine
