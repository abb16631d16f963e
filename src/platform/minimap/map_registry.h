#pragma once
// The world's map icons and navigation targets, in the order they were enabled, so the minimap
// and the navigation indicator find them without scanning every component.

#include <vector>

#include "platform/core/ref.h"
#include "platform/core/system.h"

namespace engine {

class World;
class MapIcon;
class NavigationTarget;

class MapRegistry : public System {
 public:
  static MapRegistry& Of(World& world);
  static MapRegistry* Find(const World& world);

  void Add(MapIcon& icon);
  void Remove(MapIcon& icon);
  void Add(NavigationTarget& target);
  void Remove(NavigationTarget& target);

  // Live entries only.
  const std::vector<Ref<MapIcon>>& Icons();
  const std::vector<Ref<NavigationTarget>>& Targets();

 private:
  std::vector<Ref<MapIcon>> icons_;
  std::vector<Ref<NavigationTarget>> targets_;
};

}  // namespace engine
