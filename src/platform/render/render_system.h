#pragma once
// The render system: after LateUpdate it works out which enabled renderers lie in the view of the
// cameras that count (Camera::countsForVisibility: the player's camera, not the minimap's) and
// tells VisibilityListener components on their objects when that changes, then lets the backend
// draw. Add it once per world: world.AddSystem(std::make_unique<RenderSystem>(world)).

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/system.h"
#include "platform/core/world.h"
#include "platform/render/box_groups.h"
#include "platform/render/camera.h"
#include "platform/render/frustum.h"
#include "platform/render/render_backend.h"

namespace engine {

class Camera;
class Renderer;
class World;

class RenderSystem : public System {
 public:
  // Puts the scene-wide render settings back to their defaults.
  explicit RenderSystem(World& world);

  int Order() const override { return 500; }
  void LateFrame() override;

  void SetBackend(std::unique_ptr<RenderBackend> backend) {
    const bool was_drawn = backend_ != nullptr;
    backend_ = std::move(backend);
    seen_list_ = ~0ull;  // what is tested may change with it
    // Effects that left their phase while nothing drew them look again.
    if (was_drawn != (backend_ != nullptr)) world_.RejoinEveryPhase();
  }
  RenderBackend* backend() const { return backend_.get(); }
  // Whether anything draws `world`: not headless, where its render system has no backend. The
  // effects only a picture needs (particles, trail points) then keep their state and skip the
  // work. A world without a render system (a test of one component) counts as drawn.
  // Inline: every effect asks each frame.
  static bool IsDrawn(const World& world) {
    const RenderSystem* rs = world.GetSystem<RenderSystem>();
    return !rs || rs->backend();
  }

  // Headless, test only the renderers whose objects carry a VisibilityListener: nothing draws the
  // others, so their isVisible() goes unread (and stays as it was). The listeners hear exactly
  // what they would with every renderer tested. Off by default; a window's backend turns it off
  // while it draws.
  void SetListenersOnlyWhenHeadless(bool on) {
    listeners_only_ = on;
    seen_list_ = ~0ull;
  }

  // Renderers seen after the last frame, in enabling order.
  std::vector<Renderer*> VisibleRenderers() const;

 private:
  void UpdateVisibility();
  // Rebuilds the slots when a renderer came or went, or anything a kept box depends on changed.
  void RefreshSlots();
  // Whether a visibility listener sits on the renderer's object (kept on the renderer).
  static bool HasListener(Renderer& r);

  // One per enabled renderer of the world, in enabling order. A still one (a mesh renderer whose
  // pose stayed put for a while; its transform is then watched) keeps its box and layer here, so
  // the frame tests it without reading the renderer; it counts as live until the slots are built
  // again. The others' are written each frame.
  struct Slot {
    Renderer* renderer;
    Bounds box;
    int layer;
    bool still;
    bool live;
  };
  void WatchForStillness(Slot& slot, const Bounds& box, int layer);
  // Groups the still slots anew; the rest are tested one by one.
  void Regroup();
  // The slots tested one by one (the still ones the groups do not hold, then the moving ones),
  // boxes by column so each plane is tested against every box in one tight loop. The moving
  // ones' boxes are written each frame.
  struct Columns {
    BoxColumns box;
    std::vector<int> layer;
    std::vector<std::uint32_t> slot, live, inside;
    void Resize(std::size_t n);
    void Put(std::size_t i, const Bounds& box, int layer);
  };
  void FillColumns();
  // Sets in seen_bits_ the live slots that `culling` sees (Camera::Culling::Sees).
  void TestView(const Camera::Culling& culling);
  // Makes visible_ what seen_ lists, telling the listeners of each change.
  void Publish();
  // The same from the seen bits, against last_bits_ in the same slots.
  void PublishChanges();
  // Calls the hooks for left_ and entered_.
  void Tell();

  struct View {
    const Camera* camera;
    Camera::Culling culling;
  };

  World& world_;
  std::vector<Ref<Renderer>> visible_;
  std::vector<Ref<Renderer>> left_;         // scratch: those no longer seen
  std::vector<std::size_t> entered_;        // scratch: where the newly seen sit in visible_
  std::vector<Ref<Renderer>> was_visible_;  // scratch: visible_ of the last frame, while replaced
  std::vector<Renderer*> seen_;             // this pass's seen renderers, when the slots are new
  std::vector<Slot> slots_;
  std::vector<std::size_t> moving_;  // the slots that are not still, in slot order
  // The still slots as they were when last grouped, grouped by place, and the still ones the
  // groups do not hold (left out by them, or still only since).
  BoxGroups groups_;
  std::vector<std::size_t> loose_;
  std::size_t rested_ = 0;  // slots still only since the grouping
  Columns columns_;
  std::vector<std::uint64_t> seen_bits_;  // this frame's seen slots, a bit each
  // The last pass's, while the slots stay those it saw (visible_ is what they mark, in order).
  std::vector<std::uint64_t> last_bits_;
  bool bits_kept_ = false;
  unsigned long long seen_list_ = ~0ull, seen_moves_ = 0, seen_layers_ = 0, seen_meshes_ = 0,
                     seen_listeners_ = 0;  // this frame's, before any callback runs (scratch)
  bool listeners_only_ = false;
  std::vector<Camera*> cameras_;  // these two kept between frames to spare the allocation
  std::vector<View> views_;
  unsigned long long stamp_ = 0;
  std::unique_ptr<RenderBackend> backend_;
};

}  // namespace engine
