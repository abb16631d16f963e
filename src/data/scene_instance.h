#pragma once
// The static "instance" of a scene singleton (`EventManager::instance`). It reads as empty once
// the instance is destroyed with its scene, like any Ref. When it is empty it also looks for a T
// in the current world that has not claimed the role yet: scene files build every object before
// any of them wakes, so a listener waking before the hub still finds the hub its scene holds.
// The first T in creation order is the one that would win, so the answer is the same either way.

#include <cstddef>
#include <cstdint>

#include "platform/core/ref.h"
#include "platform/core/world.h"

template <class T>
class SceneInstance {
 public:
  T* Get() const {
    if (T* t = ref_.Get()) return t;
    return Lookup();
  }
  // The instance without a look-up (a component deciding whether it is the instance).
  T* Peek() const { return ref_.Get(); }
  void Set(T* t) { ref_ = t; }
  void Clear() { ref_.Clear(); }

  // A scene singleton's Awake: takes the role unless another live one holds it; false then, and
  // the caller destroys its own copy. OnDestroy: lets go of the role when `self` holds it.
  bool Claim(T* self) {
    T* live = Peek();
    if (live && live != self) return false;
    Set(self);
    return true;
  }
  void Release(const T* self) {
    if (Holds(self)) Clear();
  }
  bool Holds(const T* self) const { return Peek() == self; }

  T* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  bool operator==(const T* other) const { return Get() == other; }

 private:
  // A miss is remembered until the world changes (a frame passes, components are added, a new
  // root object appears), so raisers in scenes without a T stay cheap.
  struct MissKey {
    const engine::World* world = nullptr;
    long long frame = -1, steps = -1;
    std::size_t components = 0;
    std::uint64_t last_root = 0;
    bool operator==(const MissKey&) const = default;
  };

  T* Lookup() const {
    engine::World* world = engine::World::Current();
    if (!world) return nullptr;
    const auto& roots = world->Roots();
    const MissKey key{world, world->clock().frameCount(), world->clock().fixedStepCount(),
                      world->ComponentCount(), roots.empty() ? 0 : roots.back()->InstanceId()};
    if (key == miss_) return nullptr;
    for (T* t : world->FindObjectsOfType<T>()) {
      if (t->IsDestroyPending()) continue;
      ref_ = t;
      if constexpr (requires { T::OnInstanceAdopted(*t); }) T::OnInstanceAdopted(*t);
      return ref_.Get();
    }
    miss_ = key;
    return nullptr;
  }

  mutable engine::Ref<T> ref_;
  mutable MissKey miss_;
};
