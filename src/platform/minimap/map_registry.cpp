/*
 * Keeps two lists of refs, one of map icons and one of navigation targets, in a system created the
 * first time Of is called for a world. Components add and remove themselves, and readers get the
 * lists with dead refs already dropped.
 */
#include "platform/minimap/map_registry.h"

#include <algorithm>
#include <memory>

#include "platform/core/world.h"
#include "platform/minimap/map_icon.h"
#include "platform/minimap/navigation_target.h"

namespace engine {
namespace {
template <class T>
void AddOnce(std::vector<Ref<T>>& list, T& item) {
  // A repeated Add leaves the list alone, so the item keeps its first place.
  for (const Ref<T>& r : list)
    if (r.Get() == &item) return;
  list.emplace_back(&item);
}
template <class T>
void RemoveItem(std::vector<Ref<T>>& list, T& item) {
  // Dead refs go in the same pass; erase_if keeps the order of the rest.
  std::erase_if(list, [&](const Ref<T>& r) { return !r || r.Get() == &item; });
}
}  // namespace

MapRegistry& MapRegistry::Of(World& world) {
  if (MapRegistry* r = world.GetSystem<MapRegistry>()) return *r;
  return world.AddSystem(std::make_unique<MapRegistry>());
}

MapRegistry* MapRegistry::Find(const World& world) {
  return world.GetSystem<MapRegistry>();
}

void MapRegistry::Add(MapIcon& icon) {
  AddOnce(icons_, icon);
}
void MapRegistry::Remove(MapIcon& icon) {
  RemoveItem(icons_, icon);
}
void MapRegistry::Add(NavigationTarget& target) {
  AddOnce(targets_, target);
}
void MapRegistry::Remove(NavigationTarget& target) {
  RemoveItem(targets_, target);
}

// The caller gets the live list, not a copy, so adding or removing icons while looping over it
// would invalidate the iteration.
const std::vector<Ref<MapIcon>>& MapRegistry::Icons() {
  std::erase_if(icons_, [](const Ref<MapIcon>& r) { return !r; });
  return icons_;
}

const std::vector<Ref<NavigationTarget>>& MapRegistry::Targets() {
  std::erase_if(targets_, [](const Ref<NavigationTarget>& r) { return !r; });
  return targets_;
}

}  // namespace engine
