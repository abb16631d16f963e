/*
 * Tracks enabled virtual cameras in one list and picks the live one by priority, then by the
 * latest enabling.
 */
#include "platform/render/virtual_camera.h"

#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/render/live_list.h"

namespace engine {
namespace {

LiveList<VirtualCamera>& EnabledList() {
  // Allocated once and never deleted, so it outlives static destruction.
  static auto* list = new LiveList<VirtualCamera>();
  return *list;
}

std::uint64_t g_next_order = 1;

}  // namespace

REGISTER_COMPONENT(VirtualCamera)

void VirtualCamera::OnEnable() {
  // A fresh number on each enabling lets a re-enabled camera win ties at equal priority.
  enabled_order_ = g_next_order++;
  EnabledList().Add(*this);
}

void VirtualCamera::OnDisable() {
  EnabledList().Remove(*this);
}

VirtualCamera* VirtualCamera::Live(const World* world) {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* v : EnabledList().Items(world)) {
    if (!v->gameObject().ActiveInHierarchy()) continue;
    if (!best || v->priority > best->priority ||
        (v->priority == best->priority && v->enabled_order_ > best->enabled_order_))
      best = v;
  }
  return best;
}

}  // namespace engine
