#include "platform/render/render_system.h"

#include <algorithm>
#include <exception>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"
#include "platform/render/visibility_listener.h"

namespace engine {
namespace {

// Calls the hook on every active and enabled listener of the renderer's object.
void Notify(Renderer& renderer, bool visible) {
  std::vector<Ref<Component>> listeners;
  for (const auto& c : renderer.gameObject().Components())
    if (dynamic_cast<VisibilityListener*>(c.get())) listeners.emplace_back(c.get());
  for (const Ref<Component>& ref : listeners) {
    Component* c = ref.Get();
    if (!c || !c->IsActiveAndEnabled()) continue;
    auto* listener = dynamic_cast<VisibilityListener*>(c);
    const char* hook = visible ? "OnBecameVisible" : "OnBecameInvisible";
    try {
      if (visible)
        listener->OnBecameVisible();
      else
        listener->OnBecameInvisible();
    } catch (const std::exception& e) {
      Log::Errorf("exception in {}.{}: {}", c->TypeName(), hook, e.what());
    } catch (...) {
      Log::Errorf("unknown exception in {}.{}", c->TypeName(), hook);
    }
  }
}

}  // namespace

RenderSystem::RenderSystem(World& world) : world_(world) {
  RenderSettings::Reset();
}

void RenderSystem::LateFrame() {
  UpdateVisibility();
  if (backend_) backend_->Render(world_);
}

std::vector<Renderer*> RenderSystem::VisibleRenderers() const {
  std::vector<Renderer*> out;
  for (const Ref<Renderer>& r : visible_)
    if (r) out.push_back(r.Get());
  return out;
}

void RenderSystem::Columns::Resize(std::size_t n) {
  for (auto* v : {&min_x, &min_y, &min_z, &max_x, &max_y, &max_z}) v->resize(n);
  layer.resize(n);
  live.resize(n);
  seen.resize(n);
  inside.resize(n);
}

void RenderSystem::Columns::Put(std::size_t i, const Bounds& box, int l) {
  min_x[i] = box.min.x;
  min_y[i] = box.min.y;
  min_z[i] = box.min.z;
  max_x[i] = box.max.x;
  max_y[i] = box.max.y;
  max_z[i] = box.max.z;
  layer[i] = l;
}

void RenderSystem::RefreshSlots() {
  const unsigned long long list = Renderer::Enabled().Version();
  const unsigned long long moves = Transform::WatchedChanges();
  const unsigned long long layers = GameObject::LayerChanges();
  const unsigned long long meshes = MeshFilter::MeshChanges();
  if (list == seen_list_ && moves == seen_moves_ && layers == seen_layers_ &&
      meshes == seen_meshes_)
    return;
  seen_list_ = list;
  seen_moves_ = moves;
  seen_layers_ = layers;
  seen_meshes_ = meshes;
  // A destroyed or switched-off renderer has left the list by now, so every entry is live.
  slots_.clear();
  columns_.Resize(0);
  Renderer::ForEachEnabled(&world_, [&](Renderer& r) {
    Slot slot{&r, {}, 0, false};
    if (r.still_) {
      if (r.transform().PoseVersion() == r.still_version_ && r.gameObject().ActiveInHierarchy()) {
        slot.still = true;
        slot.box = r.bounds();
        slot.layer = r.gameObject().Layer();
      } else {
        r.StopStill();
      }
    }
    slots_.push_back(slot);
  });
  columns_.Resize(slots_.size());
  moving_.clear();
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].still) {
      columns_.Put(i, slots_[i].box, slots_[i].layer);
      columns_.live[i] = 1;
    } else {
      moving_.push_back(i);
    }
  }
}

void RenderSystem::WatchForStillness(Slot& slot, const Bounds& box, int layer) {
  // Frames a mesh renderer must stay put before its box is kept.
  constexpr int kStillFrames = 30;
  Renderer& r = *slot.renderer;
  const unsigned long long version = r.transform().PoseVersion();
  if (version != r.still_version_) {
    r.still_version_ = version;
    r.still_frames_ = 0;
    return;
  }
  if (++r.still_frames_ < kStillFrames || !r.BoundsFollowPose()) return;
  r.transform().AddWatch();
  r.still_ = true;
  slot.still = true;
  slot.box = box;
  slot.layer = layer;
}

void RenderSystem::TestView(const Camera::Culling& culling) {
  Columns& c = columns_;
  const std::size_t n = slots_.size();
  std::uint32_t* inside = c.inside.data();
  for (std::size_t i = 0; i < n; ++i) inside[i] = c.live[i] & ~c.seen[i];
  // Frustum::Intersects, plane by plane: the corner farthest along the normal must not lie behind.
  for (const glm::vec4& p : culling.frustum.planes()) {
    const float* xs = (p.x >= 0 ? c.max_x : c.min_x).data();
    const float* ys = (p.y >= 0 ? c.max_y : c.min_y).data();
    const float* zs = (p.z >= 0 ? c.max_z : c.min_z).data();
    const float px = p.x, py = p.y, pz = p.z, pw = p.w;
    for (std::size_t i = 0; i < n; ++i)
      inside[i] &= !(px * xs[i] + py * ys[i] + pz * zs[i] + pw < 0) ? 1u : 0u;
  }
  // The rest of Culling::Sees for the boxes in the frustum.
  for (std::size_t i = 0; i < n; ++i) {
    if (!inside[i]) continue;
    const Bounds box{{c.min_x[i], c.min_y[i], c.min_z[i]}, {c.max_x[i], c.max_y[i], c.max_z[i]}};
    if (culling.SeesInFrustum(box, c.layer[i])) c.seen[i] = 1;
  }
}

void RenderSystem::UpdateVisibility() {
  // Stamps on the renderers stand in for per-frame sets: seen_stamp_ marks this frame's visible
  // ones, was_stamp_ those visible after the last frame.
  const unsigned long long stamp = ++stamp_;
  views_.clear();
  for (const Camera* c : Camera::allCameras(&world_))
    if (c->countsForVisibility) views_.push_back({c, c->CullingFor(c->frustum())});

  // The test only reads the renderers (and the boxes kept for still ones).
  seen_.clear();
  if (!views_.empty()) {
    RefreshSlots();
    const std::size_t n = slots_.size();
    // Still slots keep their box and count as live until the slots are built again.
    bool stilled = false;
    for (const std::size_t i : moving_) {
      Slot& slot = slots_[i];
      Renderer& r = *slot.renderer;
      if (!r.IsAlive() || !r.gameObject().ActiveInHierarchy()) {
        columns_.live[i] = 0;
        continue;
      }
      columns_.live[i] = 1;
      const Bounds box = r.bounds();
      const int layer = r.gameObject().Layer();
      columns_.Put(i, box, layer);
      WatchForStillness(slot, box, layer);
      stilled = stilled || slot.still;
    }
    if (stilled) std::erase_if(moving_, [this](std::size_t i) { return slots_[i].still; });
    std::uint32_t* seen = columns_.seen.data();
    std::fill(seen, seen + n, 0u);
    for (const View& v : views_) TestView(v.culling);
    const Slot* slots = slots_.data();
    for (std::size_t i = 0; i < n; ++i)
      if (seen[i]) seen_.push_back(slots[i].renderer);
  }

  // Most frames see what the last one saw, in the same order: nothing to tell anyone. While no
  // renderer left the enabled list since then, every one seen then still lives, so the plain
  // pointers kept with the references compare the same.
  const unsigned long long list = Renderer::Enabled().Version();
  bool same = seen_.size() == visible_.size();
  if (list == visible_list_)
    same = same && std::equal(seen_.begin(), seen_.end(), visible_raw_.begin());
  else
    for (std::size_t i = 0; same && i < seen_.size(); ++i) same = visible_[i].Get() == seen_[i];
  visible_list_ = list;
  if (same) return;

  for (Renderer* r : seen_) r->seen_stamp_ = stamp;
  visible_raw_ = seen_;

  std::vector<Ref<Renderer>> now(seen_.begin(), seen_.end());
  const std::vector<Ref<Renderer>> before = std::move(visible_);
  visible_ = now;
  for (const Ref<Renderer>& r : before) {
    if (!r) continue;
    r->was_stamp_ = stamp;
    if (r->seen_stamp_ != stamp) {
      r->visible_ = false;
      Notify(*r, false);
    }
  }
  for (const Ref<Renderer>& r : now) {
    if (!r || r->was_stamp_ == stamp) continue;
    r->visible_ = true;
    Notify(*r, true);
  }
}

}  // namespace engine
