#include "platform/render/render_system.h"

#include <algorithm>
#include <bit>
#include <exception>

#include "platform/core/game_object.h"
#include "platform/core/guarded_call.h"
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
    GuardedCall(*c, hook, [&] {
      if (visible)
        listener->OnBecameVisible();
      else
        listener->OnBecameInvisible();
    });
  }
}

bool HasListenerOnObject(const GameObject& object) {
  for (const auto& c : object.Components())
    if (dynamic_cast<VisibilityListener*>(c.get())) return true;
  return false;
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

void RenderSystem::RefreshSlots() {
  const unsigned long long list = Renderer::Enabled().Version();
  const unsigned long long moves = Transform::WatchedChanges();
  const unsigned long long layers = GameObject::LayerChanges();
  const unsigned long long meshes = MeshFilter::MeshChanges();
  const bool listeners_only = listeners_only_ && !backend_;
  // Only a listener coming or going changes which renderers are tested.
  const unsigned long long listeners = listeners_only ? VisibilityListener::Changes() : 0;
  if (list == seen_list_ && moves == seen_moves_ && layers == seen_layers_ &&
      meshes == seen_meshes_ && listeners == seen_listeners_)
    return;
  bits_kept_ = false;
  seen_list_ = list;
  seen_moves_ = moves;
  seen_layers_ = layers;
  seen_meshes_ = meshes;
  seen_listeners_ = listeners;
  // A destroyed or switched-off renderer has left the list by now, so every entry is live.
  slots_.clear();
  // Headless, the list's entries keep whether their renderer's object has a listener, good while
  // no listener came or went (whatever else the object gains or loses, that answer stays): the
  // many renderers nobody listens to are then passed over without being read.
  const std::uint64_t unheard = (listeners + 1) << 1, heard = unheard | 1;
  const auto skip = [&](std::uint64_t mark) { return listeners_only && mark == unheard; };
  Renderer::Enabled().ForEachMarked(&world_, skip, [&](Renderer& r, std::uint64_t& mark) {
    if (listeners_only) {
      const bool has = mark == heard || HasListener(r);
      mark = has ? heard : unheard;
      if (!has) return;
    }
    Slot slot{&r, {}, 0, false, true};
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
  moving_.clear();
  for (std::size_t i = 0; i < slots_.size(); ++i)
    if (!slots_[i].still) moving_.push_back(i);
  Regroup();
  seen_bits_.assign((slots_.size() + 63) / 64, 0);
}

bool RenderSystem::HasListener(Renderer& r) {
  // The slots are laid out again most frames (renderers switch on and off), the components of
  // an object seldom change.
  const GameObject& object = r.gameObject();
  if (r.listener_version_ != object.ComponentsVersion()) {
    r.listener_version_ = object.ComponentsVersion();
    r.has_listener_ = HasListenerOnObject(object);
  }
  return r.has_listener_;
}

void RenderSystem::Regroup() {
  std::vector<BoxGroups::Member> still;
  for (std::size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].still)
      still.push_back({slots_[i].box, slots_[i].layer, static_cast<std::uint32_t>(i)});
  const std::vector<std::uint32_t> left_out = groups_.Build(std::move(still));
  loose_.assign(left_out.begin(), left_out.end());
  rested_ = 0;
  FillColumns();
}

void RenderSystem::Columns::Resize(std::size_t n) {
  box.Resize(n);
  layer.resize(n);
  slot.resize(n);
  live.resize(n);
  inside.resize(n);
}

void RenderSystem::Columns::Put(std::size_t i, const Bounds& b, int l) {
  box.Put(i, b);
  layer[i] = l;
}

void RenderSystem::FillColumns() {
  columns_.Resize(loose_.size() + moving_.size());
  std::size_t k = 0;
  for (const std::vector<std::size_t>* list : {&loose_, &moving_})
    for (const std::size_t i : *list) {
      columns_.Put(k, slots_[i].box, slots_[i].layer);
      columns_.slot[k] = static_cast<std::uint32_t>(i);
      columns_.live[k++] = slots_[i].live ? 1u : 0u;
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
  const std::size_t n = c.slot.size();
  std::uint32_t* inside = c.inside.data();
  std::copy(c.live.begin(), c.live.end(), inside);
  // Frustum::Intersects, plane by plane: the corner farthest along the normal must not lie behind.
  for (const glm::vec4& p : culling.frustum.planes()) {
    const float* xs = (p.x >= 0 ? c.box.max_x : c.box.min_x).data();
    const float* ys = (p.y >= 0 ? c.box.max_y : c.box.min_y).data();
    const float* zs = (p.z >= 0 ? c.box.max_z : c.box.min_z).data();
    const float px = p.x, py = p.y, pz = p.z, pw = p.w;
    for (std::size_t i = 0; i < n; ++i)
      inside[i] &= !(px * xs[i] + py * ys[i] + pz * zs[i] + pw < 0) ? 1u : 0u;
  }
  // The rest of Culling::Sees for the boxes in the frustum.
  const unsigned plain_layers = BoxGroups::PlainLayers(culling);
  std::uint64_t* seen = seen_bits_.data();
  for (std::size_t i = 0; i < n; ++i) {
    if (!inside[i]) continue;
    const int layer = c.layer[i];
    const Bounds box = c.box.Get(i);
    if (BoxGroups::IsPlain(plain_layers, layer) || culling.SeesInFrustum(box, layer))
      seen[c.slot[i] >> 6] |= 1ull << (c.slot[i] & 63);
  }
  groups_.Mark(culling, plain_layers, seen);
}

void RenderSystem::UpdateVisibility() {
  views_.clear();
  Camera::allCameras(&world_, cameras_);
  for (const Camera* c : cameras_)
    if (c->countsForVisibility) views_.push_back({c, c->CullingFor(c->frustum())});
  if (views_.empty()) {
    seen_.clear();
    bits_kept_ = false;
    Publish();
    return;
  }

  // The test only reads the renderers (and the boxes kept for still ones).
  RefreshSlots();
  bool stilled = false;
  std::size_t k = loose_.size();
  for (const std::size_t i : moving_) {
    Slot& slot = slots_[i];
    Renderer& r = *slot.renderer;
    slot.live = r.IsAlive() && r.gameObject().ActiveInHierarchy();
    columns_.live[k] = slot.live ? 1u : 0u;
    if (slot.live) {
      const Bounds box = r.bounds();
      const int layer = r.gameObject().Layer();
      slot.box = box;
      slot.layer = layer;
      columns_.Put(k, box, layer);
      WatchForStillness(slot, box, layer);
      if (slot.still) {
        loose_.push_back(i);
        ++rested_;
        stilled = true;
      }
    }
    ++k;
  }
  if (stilled) {
    std::erase_if(moving_, [this](std::size_t i) { return slots_[i].still; });
    // A few newly still ones are cheap to test one by one; many are grouped with the rest.
    constexpr std::size_t kRegroupAt = 16;
    if (rested_ >= kRegroupAt)
      Regroup();
    else
      FillColumns();
  }
  std::fill(seen_bits_.begin(), seen_bits_.end(), 0);
  for (const View& v : views_) TestView(v.culling);

  if (bits_kept_) {
    PublishChanges();
  } else {
    // In slot order, as the bits lie.
    seen_.clear();
    const Slot* slots = slots_.data();
    for (std::size_t w = 0; w < seen_bits_.size(); ++w)
      for (std::uint64_t bits = seen_bits_[w]; bits; bits &= bits - 1)
        seen_.push_back(slots[w * 64 + static_cast<std::size_t>(std::countr_zero(bits))].renderer);
    Publish();
  }
  // visible_ now holds what these bits mark, in these slots.
  last_bits_.swap(seen_bits_);
  seen_bits_.resize(last_bits_.size());
  bits_kept_ = true;
}

void RenderSystem::Publish() {
  // Most frames see what the last one saw, in the same order: nothing to tell anyone.
  bool same = seen_.size() == visible_.size();
  for (std::size_t i = 0; same && i < seen_.size(); ++i) same = visible_[i].Get() == seen_[i];
  if (same) return;

  // A stamp on the renderers stands in for the set of those seen the last time.
  const unsigned long long stamp = ++stamp_;
  // The references of those seen both times move over; only the newly seen get new ones.
  std::vector<Ref<Renderer>>& before = was_visible_;
  before.swap(visible_);
  visible_.clear();
  for (std::size_t j = 0; j < before.size(); ++j) {
    if (Renderer* r = before[j].Get()) {
      r->was_stamp_ = stamp;
      r->was_index_ = j;
    }
  }
  entered_.clear();
  for (Renderer* r : seen_) {
    if (r->was_stamp_ == stamp) {
      visible_.push_back(std::move(before[r->was_index_]));
    } else {
      entered_.push_back(visible_.size());
      visible_.emplace_back(r);
    }
  }
  // What is left in `before` is no longer seen (the moved ones read empty).
  left_.clear();
  for (Ref<Renderer>& ref : before)
    if (ref) left_.push_back(std::move(ref));
  before.clear();
  Tell();
}

void RenderSystem::PublishChanges() {
  // The slots are those of the last pass and every renderer seen then still lives (one that
  // went has left the enabled list, and the slots would have been built again).
  if (std::equal(seen_bits_.begin(), seen_bits_.end(), last_bits_.begin())) return;
  std::vector<Ref<Renderer>>& next = was_visible_;
  next.clear();
  left_.clear();
  entered_.clear();
  std::size_t rank = 0;  // of the bit in last_bits_, its place in visible_
  for (std::size_t w = 0; w < seen_bits_.size(); ++w) {
    const std::uint64_t was = last_bits_[w], now = seen_bits_[w];
    for (std::uint64_t any = was | now; any; any &= any - 1) {
      const std::uint64_t bit = any & (~any + 1);
      if (!(was & bit)) {
        entered_.push_back(next.size());
        next.emplace_back(
            slots_[w * 64 + static_cast<std::size_t>(std::countr_zero(any))].renderer);
      } else if (now & bit) {
        next.push_back(std::move(visible_[rank++]));
      } else {
        left_.push_back(std::move(visible_[rank++]));
      }
    }
  }
  visible_.swap(next);
  next.clear();
  Tell();
}

void RenderSystem::Tell() {
  // Those no longer seen first, in the old order, then the newly seen in the new; a callback may
  // destroy a renderer still to be told.
  for (const Ref<Renderer>& ref : left_) {
    Renderer* r = ref.Get();
    if (!r) continue;
    r->visible_ = false;
    Notify(*r, false);
  }
  for (const std::size_t j : entered_) {
    Renderer* r = visible_[j].Get();
    if (!r) continue;
    r->visible_ = true;
    Notify(*r, true);
  }
  left_.clear();
}

}  // namespace engine
