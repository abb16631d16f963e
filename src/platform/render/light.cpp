/*
 * Keeps the list of enabled lights and answers which of them shine in a given world.
 */
#include "platform/render/light.h"

#include "platform/assets/component_registry.h"
#include "platform/render/live_list.h"

namespace engine {
namespace {

LiveList<Light>& EnabledList() {
  static auto* list = new LiveList<Light>();
  return *list;
}

}  // namespace

REGISTER_COMPONENT(Light)

void Light::OnEnable() {
  EnabledList().Add(*this);
}

void Light::OnDisable() {
  EnabledList().Remove(*this);
}

std::vector<Light*> Light::EnabledLights(const World* world) {
  std::vector<Light*> out;
  // Lights on inactive objects may still be listed, so activity is checked at each call.
  for (Light* l : EnabledList().Items(world))
    if (l->gameObject().ActiveInHierarchy()) out.push_back(l);
  return out;
}

}  // namespace engine
