#pragma once
// `Ref<T>`: the only way to hold another object or component across frames. It reads as empty once
// its target is destroyed, the way a destroyed engine object compares to null.

#include <cstddef>
#include <type_traits>

#include "platform/core/object.h"

namespace engine {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(U* target) {
    if (target != nullptr) Reset(static_cast<const Object&>(*target), target);
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(U& target) : Ref(&target) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : ptr_(other.ptr_), watch_(other.watch_) {}

  // For an interface that is not an engine object itself (`IModeInterface` on a component).
  static Ref Of(const Object& owner, T* target) {
    Ref r;
    if (target != nullptr) r.Reset(owner, target);
    return r;
  }

  T* Get() const { return watch_.expired() ? nullptr : ptr_; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool IsEmpty() const { return Get() == nullptr; }
  void Clear() {
    ptr_ = nullptr;
    watch_.reset();
  }

  template <class U>
  bool operator==(const Ref<U>& other) const {
    return Get() == other.Get();
  }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  template <class U>
  bool operator==(const U* other) const {
    return Get() == other;
  }

 private:
  template <class U>
  friend class Ref;
  template <class To, class From>
  friend Ref<To> RefCast(const Ref<From>& from);
  void Reset(const Object& owner, T* target) {
    if (!owner.IsAlive()) return;
    ptr_ = target;
    watch_ = owner.Life();
  }
  T* ptr_ = nullptr;
  LifeWatch watch_;
};

// Casts the target of a reference, keeping its liveness watch.
template <class To, class From>
Ref<To> RefCast(const Ref<From>& from) {
  Ref<To> r;
  if (To* to = dynamic_cast<To*>(from.Get())) {
    r.ptr_ = to;
    r.watch_ = from.watch_;
  }
  return r;
}

}  // namespace engine
