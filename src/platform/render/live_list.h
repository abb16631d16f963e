#pragma once
// The enabled components of one kind (cameras, renderers), in the order they were enabled, so the
// render system walks them without searching every component; each world sees only its own.
// Every kind leaves its list before its component is destroyed (on disable, renderers in their
// destructor too), so no entry should read empty: `Remove` relies on that. Contains and ItemsInto
// still pass over or drop an empty entry, in case a component is freed without leaving.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/ref.h"

namespace engine {

class World;

template <class T>
class LiveList {
 public:
  void Add(T& item) {
    if (Contains(item)) return;
    items_.push_back({Ref<T>(&item), &item, &item.gameObject().world()});
    ++version_;
  }
  // Only the item's own entry goes: an entry reads empty only once its component is destroyed,
  // and every kind here leaves its list before that (on disable, renderers in their destructor
  // too), so no other entry can be empty. From the back: what leaves was mostly enabled lately.
  void Remove(const T& item) {
    for (std::size_t i = items_.size(); i-- > 0;)
      if (items_[i].item == &item) {
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
        ++version_;
        return;
      }
  }
  // Bumped by every change to the list.
  unsigned long long Version() const { return version_; }
  bool Contains(const T& item) const {
    return std::any_of(items_.begin(), items_.end(),
                       [&](const Entry& e) { return e.item == &item && !e.ref.IsEmpty(); });
  }
  // Walks the live items of `world` in place, without a snapshot: `f` must not enable, disable
  // or destroy items (the render system's per-frame test, which only reads them). Only for kinds
  // that leave the list before they are freed (renderers do in their destructor), as this walk
  // reads the items through plain pointers to spare a reference check per item.
  template <class F>
  void ForEach(const World* world, F&& f) const {
    const std::size_t n = items_.size();
    for (std::size_t i = 0; i < n; ++i) {
      if (i + 4 < n) __builtin_prefetch(items_[i + 4].item);
      const Entry& e = items_[i];
      if (e.world == world && e.item->IsAlive()) f(*e.item);
    }
  }
  // ForEach for a caller that keeps a word about each item in its entry (`mark`, 0 when the
  // entry is made): an entry `skip(mark)` passes over is left unread, sparing a read of every
  // item the caller already knows it does not want.
  template <class Skip, class F>
  void ForEachMarked(const World* world, Skip&& skip, F&& f) const {
    for (const Entry& e : items_)
      if (e.world == world && !skip(e.mark) && e.item->IsAlive()) f(*e.item, e.mark);
  }
  // A snapshot: callbacks may enable or disable items while the caller walks it.
  std::vector<T*> Items(const World* world) {
    std::vector<T*> out;
    ItemsInto(world, out);
    return out;
  }
  // The same into `out` (replaced), sparing the allocation of a new list each frame.
  void ItemsInto(const World* world, std::vector<T*>& out) {
    if (std::erase_if(items_, [](const Entry& e) { return e.ref.IsEmpty(); })) ++version_;
    out.clear();
    out.reserve(items_.size());
    for (const Entry& e : items_)
      if (e.world == world) out.push_back(e.item);
  }

 private:
  struct Entry {
    Ref<T> ref;
    T* item;                         // read only while `ref` is live (or by ForEach, see there)
    const World* world;              // an object never changes worlds
    mutable std::uint64_t mark = 0;  // ForEachMarked's caller's
  };
  std::vector<Entry> items_;
  unsigned long long version_ = 0;
};

}  // namespace engine
