#pragma once
// Base of everything drawn with materials (meshes, lines, trails). The materials list holds shared
// materials; `material()` and `materials()` first replace a shared entry with this renderer's own
// copy, so painting one car does not paint every car that shares its material. Enabled is the
// component's enabled flag. Visibility is set by the render system's frustum test.

#include <memory>
#include <vector>

#include <glm/common.hpp>  // before mesh.h, which uses glm::min without it
#include "platform/assets/fields.h"
#include "platform/core/component.h"

#include "platform/core/mesh.h"
#include "platform/render/live_list.h"
#include "platform/render/material.h"
#include "platform/render/render_codecs.h"

namespace engine {

class World;

class Renderer : public Component {
 public:
  std::vector<SharedMaterial> sharedMaterials;
  RECORD_FIELDS(sharedMaterials)

  // Leaves the enabled list however it goes (the render system walks it by plain pointers).
  ~Renderer() override;

  // This renderer's own copy of the first material (made on first use); nullptr without one.
  SharedMaterial material();
  // Own copies of every material.
  std::vector<SharedMaterial> materials();
  // Puts `m` first and treats it as this renderer's own (material() returns it as it is).
  void SetMaterial(SharedMaterial m);
  void SetMaterials(std::vector<SharedMaterial> list);
  SharedMaterial sharedMaterial() const;
  void SetSharedMaterial(SharedMaterial m);
  void SetSharedMaterials(std::vector<SharedMaterial> list);
  // True when the material at `slot` is this renderer's own copy.
  bool HasOwnMaterial(std::size_t slot) const;

  // World-space box around what is drawn.
  virtual Bounds bounds() const = 0;
  // True when bounds() changes only with the object's pose and its mesh filter's mesh.
  virtual bool BoundsFollowPose() const { return false; }
  bool isVisible() const { return visible_; }

  void OnEnable() override;
  void OnDisable() override;

  // Enabled renderers of `world`, in enabling order.
  static std::vector<Renderer*> EnabledRenderers(const World* world);
  // Calls `f` on each of them in that order; `f` must not enable, disable or destroy renderers.
  template <class F>
  static void ForEachEnabled(const World* world, F&& f) {
    Enabled().ForEach(world, f);
  }

 private:
  friend class RenderSystem;
  static LiveList<Renderer>& Enabled();
  SharedMaterial OwnAt(std::size_t slot);
  std::vector<std::weak_ptr<Material>> own_;
  bool visible_ = false;
  // The render system's mark for those seen the frame before, with the place in its list.
  unsigned long long was_stamp_ = 0;
  std::size_t was_index_ = 0;
  // The render system's stillness tracking: the pose version seen, for how many frames, and
  // whether its transform is watched (its box then kept by the render system).
  unsigned long long still_version_ = 0;
  int still_frames_ = 0;
  bool still_ = false;
  void StopStill();
  // The render system's answer to whether a visibility listener sits on this object, good while
  // the object's component list stays at this version.
  unsigned long long listener_version_ = ~0ull;
  bool has_listener_ = false;
};

}  // namespace engine
