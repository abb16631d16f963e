/*
 * Turns a listener written in a scene into a call: the target object is resolved, then either
 * switched on or off directly or searched for the named component, whose method UiHandlers::Call
 * runs. Each failure is logged and gives false.
 */
#include "platform/ui/ui_listener.h"

#include "platform/core/log.h"
#include "platform/ui/ui_handlers.h"

namespace engine {

bool UiListener::Invoke(const Json* event_value, std::string_view where) const {
  const std::string call = component + "." + method;
  GameObject* object = target.Get();
  if (!object) {
    Log::Errorf("{}: listener {}: its target object is missing or destroyed", where, call);
    return false;
  }
  // Only null counts as absent, so a written false still wins over the event's value in SetActive.
  const Json* authored = argument.Present() ? &argument.value : nullptr;
  const std::string path = object->transform().Path();
  if (component == "GameObject") {
    const Json* arg = authored ? authored : event_value;
    bool active = false;
    if (method != "SetActive" || !arg || !detail::UiValueToBool(*arg, active)) {
      Log::Errorf("{}: listener {} on {}: only GameObject.SetActive(true|false) is supported",
                  where, call, path);
      return false;
    }
    object->SetActive(active);
    return true;
  }
  for (const auto& c : object->Components()) {
    // The first living component of that name decides; if its call fails, no second one is tried.
    if (!c->IsAlive() || UiHandlers::SceneName(*c) != component) continue;
    std::string error;
    if (UiHandlers::Call(*c, method, authored, event_value, &error)) return true;
    Log::Errorf("{}: listener {} on {}: {}", where, call, path, error);
    return false;
  }
  Log::Errorf("{}: listener {}: {} has no {} component", where, call, path, component);
  return false;
}

}  // namespace engine
