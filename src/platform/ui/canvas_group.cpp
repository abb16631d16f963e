/*
 * Works out an object's effective alpha, interactability and raycast blocking by walking up from
 * it with ForGroups, each query passing its own visitor. Nothing is cached, so a changed group
 * counts from the next query, and an object without groups gets 1 and true.
 */
#include "platform/ui/canvas_group.h"

#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"

namespace engine {

REGISTER_COMPONENT(CanvasGroup)

namespace {

// Visits the enabled groups from `object` upwards until one ignores its parents; stops early
// when `visit` returns false.
template <class F>
void ForGroups(const GameObject& object, F&& visit) {
  for (const Transform* t = &object.transform(); t; t = t->Parent()) {
    bool stop = false;
    for (const CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>()) {
      if (!g->Enabled()) continue;
      if (!visit(*g)) return;
      // Only noted here, so the other enabled groups on the same object still count before the
      // walk stops.
      stop = stop || g->ignoreParentGroups;
    }
    if (stop) return;
  }
}

}  // namespace

float CanvasGroup::AlphaAt(const GameObject& object) {
  float a = 1;
  ForGroups(object, [&a](const CanvasGroup& g) {
    a *= g.alpha;
    return true;
  });
  return a;
}

bool CanvasGroup::InteractableAt(const GameObject& object) {
  bool ok = true;
  // The assigned value is also the visitor's answer, so the first non-interactable group ends the
  // walk.
  ForGroups(object, [&ok](const CanvasGroup& g) { return ok = g.interactable; });
  return ok;
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject& object) {
  bool blocks = true;
  ForGroups(object, [&blocks](const CanvasGroup& g) { return blocks = g.blocksRaycasts; });
  return blocks;
}

}  // namespace engine
