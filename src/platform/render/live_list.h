#pragma once
// The enabled components of one kind (cameras, renderers), in the order they were enabled, so the
// render system walks them without searching every component. Entries read empty once their
// component is destroyed and are dropped on the next walk; each world sees only its own.

#include <algorithm>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/ref.h"

namespace engine {

class World;

template <class T>
class LiveList {
 public:
  void Add(T& item) {
    if (!Contains(item)) items_.emplace_back(&item);
  }
  void Remove(const T& item) {
    std::erase_if(items_, [&](const Ref<T>& r) { return r.Get() == &item || r.IsEmpty(); });
  }
  bool Contains(const T& item) const {
    return std::any_of(items_.begin(), items_.end(),
                       [&](const Ref<T>& r) { return r.Get() == &item; });
  }
  // Walks the live items of `world` in place, without a snapshot: `f` must not enable, disable
  // or destroy items (the render system's per-frame test, which only reads them).
  template <class F>
  void ForEach(const World* world, F&& f) const {
    for (const Ref<T>& r : items_)
      if (T* item = r.Get(); item && &item->gameObject().world() == world) f(*item);
  }
  // A snapshot: callbacks may enable or disable items while the caller walks it.
  std::vector<T*> Items(const World* world) {
    std::erase_if(items_, [](const Ref<T>& r) { return r.IsEmpty(); });
    std::vector<T*> out;
    out.reserve(items_.size());
    for (const Ref<T>& r : items_)
      if (&r->gameObject().world() == world) out.push_back(r.Get());
    return out;
  }

 private:
  std::vector<Ref<T>> items_;
};

}  // namespace engine
