/*
 * Registers enabled canvases with the world's UiSystem and works out their scale, size and
 * placement from the screen and the transform chain. Size and SyncPlacement build on ScaleFactor,
 * which asks IsScreenSpace and so may walk the parents. Results are not cached here, so a new
 * parent, mode or screen size counts from the next call.
 */
#include "platform/ui/canvas.h"

#include <algorithm>

#include <cmath>

#include "platform/assets/component_registry.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/world.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace engine {

REGISTER_COMPONENT(Canvas)

namespace {
bool Near(const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 d = glm::abs(a - b);
  return d.x < 1e-4f && d.y < 1e-4f && d.z < 1e-4f;
}
// A quaternion and its negative are the same rotation, so the sign of the dot product is dropped;
// both must be unit length.
bool Near(const glm::quat& a, const glm::quat& b) {
  return std::fabs(glm::dot(a, b)) > 1.f - 1e-6f;
}
}  // namespace

void Canvas::OnEnable() {
  if (UiSystem* ui = gameObject().world().GetSystem<UiSystem>()) ui->Register(*this);
}

void Canvas::OnDisable() {
  if (UiSystem* ui = gameObject().world().GetSystem<UiSystem>()) ui->Unregister(*this);
}

bool Canvas::IsRoot() const {
  for (const Transform* t = gameObject().transform().Parent(); t; t = t->Parent())
    if (t->gameObject().GetComponent<Canvas>()) return false;
  return true;
}

bool Canvas::IsScreenSpace() const {
  return renderMode != CanvasRenderMode::World && IsRoot();
}

Canvas* Canvas::RootCanvas() {
  Canvas* root = this;
  for (Transform* t = transform().Parent(); t; t = t->Parent())
    if (Canvas* c = t->gameObject().GetComponent<Canvas>()) root = c;
  return root;
}

// The nearest canvas above applies the same rule in turn, so the climb ends at the first override
// or at the root.
int Canvas::EffectiveSortOrder() {
  if (overrideSorting || IsRoot()) return sortingOrder;
  for (Transform* t = transform().Parent(); t; t = t->Parent())
    if (Canvas* c = t->gameObject().GetComponent<Canvas>()) return c->EffectiveSortOrder();
  return sortingOrder;
}

float Canvas::ScaleFactor() const {
  if (!IsScreenSpace()) return 1.f;
  if (scaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.f;
  const glm::vec2 screen = ScreenSizeOf(gameObject().world());
  // Keeps zero and negative sizes out of the divisions and logarithms below.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
    return 1.f;
  const float rx = screen.x / referenceResolution.x, ry = screen.y / referenceResolution.y;
  if (screenMatchMode == CanvasMatchMode::Expand) return std::min(rx, ry);
  if (screenMatchMode == CanvasMatchMode::Shrink) return std::max(rx, ry);
  // Blend the width and height ratios in log space, so halving one and doubling the other
  // cancels out.
  const float w = std::log2(screen.x / referenceResolution.x);
  const float h = std::log2(screen.y / referenceResolution.y);
  const float m =
      matchWidthOrHeight < 0 ? 0.f : (matchWidthOrHeight > 1 ? 1.f : matchWidthOrHeight);
  // A 3840x1080 screen on a 1920x1080 reference gives w = 1 and h = 0; with m = 0.5 the scale is
  // 2^0.5, about 1.41.
  return std::exp2(w + (h - w) * m);
}

glm::vec2 Canvas::Size() const {
  if (IsScreenSpace()) return ScreenSizeOf(gameObject().world()) / ScaleFactor();
  if (const RectTransform* r = gameObject().GetComponent<RectTransform>()) return r->sizeDelta;
  return {0.f, 0.f};
}

void Canvas::SyncPlacement() {
  if (!IsScreenSpace()) return;
  Transform& t = transform();
  const glm::vec2 screen = ScreenSizeOf(gameObject().world());
  const glm::vec3 want_position(screen.x * 0.5f, screen.y * 0.5f, 0.f);
  // Written only on a real difference, so a canvas already in place leaves its transform alone.
  if (!Near(t.Position(), want_position) || !Near(t.Rotation(), glm::quat(1, 0, 0, 0)))
    t.SetPose(want_position, glm::quat(1, 0, 0, 0));
  const float s = ScaleFactor();
  glm::vec3 parent_scale(1.f);
  if (const Transform* p = t.Parent()) parent_scale = p->LossyScale();
  glm::vec3 want_scale(s);
  // Divides out the parent's scale so that the world scale comes to s: s = 2 below a parent scale
  // of 4 gives 0.5. An axis with zero parent scale keeps s.
  for (int i = 0; i < 3; ++i)
    if (parent_scale[i] != 0.f) want_scale[i] = s / parent_scale[i];
  if (!Near(t.LocalScale(), want_scale)) t.SetLocalScale(want_scale);
}

}  // namespace engine
