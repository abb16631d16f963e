#include "level/props/car_particles_link.h"

#include <unordered_map>

#include "platform/core/game_object.h"
#include "platform/core/ref.h"

namespace {

struct Entry {
  engine::Ref<engine::GameObject> car;
  engine::Ref<CarParticlesLink> link;
};

std::unordered_map<const engine::GameObject*, Entry>& Links() {
  static std::unordered_map<const engine::GameObject*, Entry> links;
  return links;
}

CarParticlesLink none;

}  // namespace

CarParticlesLink& CarParticlesLink::Of(const engine::GameObject* car) {
  if (!car) return none;
  auto& links = Links();
  const auto it = links.find(car);
  if (it == links.end()) return none;
  // A stale entry (the car or the effects gone, the address reused) counts as none.
  if (it->second.car.Get() != car || !it->second.link) {
    links.erase(it);
    return none;
  }
  return *it->second.link.Get();
}

void CarParticlesLink::Register(const engine::GameObject& car, const engine::Object& owner,
                                CarParticlesLink* link) {
  auto& links = Links();
  for (auto it = links.begin(); it != links.end();)
    it = it->second.car ? std::next(it) : links.erase(it);
  links[&car] = Entry{engine::Ref<engine::GameObject>(const_cast<engine::GameObject*>(&car)),
                      engine::Ref<CarParticlesLink>::Of(owner, link)};
}
