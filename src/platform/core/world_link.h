#pragma once
// `WorldLink<I>`: how a lower layer calls upward without including the higher one. The lower
// layer owns a small interface `I`; a component of the higher layer implements it and registers
// itself in its World; the registration reads as empty once that component is destroyed (or
// when it clears it). Callers treat "nothing registered" as the answer of a game without that
// part (a bare test ground, a headless scene without a HUD).
//
//   class LevelHud { public: virtual void ShowEndToast() = 0; ... };   // level/level_hud.h
//   engine::WorldLink<LevelHud>::Set(*this, this);                      // the HUD, in Awake
//   if (LevelHud* hud = engine::WorldLink<LevelHud>::Get()) hud->ShowEndToast();

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/core/world.h"

namespace engine {

namespace detail {
inline std::size_t NewLinkSlot() {
  static std::atomic<std::size_t> next{0};
  return next++;
}
}  // namespace detail

template <class I>
class WorldLink {
 public:
  // The interface registered in `world`; nullptr when none is (or its owner is gone).
  static I* Get(const World* world) {
    return world ? static_cast<I*>(world->Link(Slot())) : nullptr;
  }
  static I* Get() { return Get(World::Current()); }

  // As Get, and when nothing is registered, the first component of the current world that
  // implements `I`, is active and is not being destroyed registers itself (creation order). For
  // interfaces whose implementer registers in its Awake: scene files build every object before any
  // of them wakes, so a caller waking first still finds the one its scene holds. A miss is
  // remembered until the world changes, so callers in scenes without one stay cheap.
  static I* GetOrAdopt() {
    World* world = World::Current();
    if (!world) return nullptr;
    if (I* link = Get(world)) return link;
    static MissKey miss;
    const auto& roots = world->Roots();
    const MissKey key{world, world->clock().frameCount(), world->clock().fixedStepCount(),
                      world->ComponentCount(), roots.empty() ? 0 : roots.back()->InstanceId()};
    if (key == miss) return nullptr;
    for (Component* c : world->FindObjectsOfType<Component>()) {
      if (c->IsDestroyPending()) continue;
      if (I* link = dynamic_cast<I*>(c)) {
        world->SetLink(Slot(), *c, link);
        return link;
      }
    }
    miss = key;
    return nullptr;
  }

  // Registers `link` in the owner's world, replacing what was there.
  static void Set(const Component& owner, I* link) { Set(owner.gameObject().world(), owner, link); }
  static void Set(World& world, const Object& owner, I* link) {
    if (link)
      world.SetLink(Slot(), owner, link);
    else
      world.ClearLink(Slot(), &owner);
  }
  // Empties the registration when `owner` made it (an older owner leaving keeps a newer one).
  static void Clear(const Component& owner) {
    owner.gameObject().world().ClearLink(Slot(), &owner);
  }
  static void Clear(World& world, const Object& owner) { world.ClearLink(Slot(), &owner); }

 private:
  struct MissKey {
    const World* world = nullptr;
    long long frame = -1, steps = -1;
    std::size_t components = 0;
    std::uint64_t last_root = 0;
    bool operator==(const MissKey&) const = default;
  };
  static std::size_t Slot() {
    static const std::size_t slot = detail::NewLinkSlot();
    return slot;
  }
};

}  // namespace engine
