#include "level/props/track_hud_link.h"

#include "platform/core/ref.h"

namespace {
engine::Ref<TrackHudLink> registered;
TrackHudLink none;
}  // namespace

TrackHudLink& TrackHudLink::Hud() {
  TrackHudLink* l = registered.Get();
  return l ? *l : none;
}

void TrackHudLink::Set(const engine::Object& owner, TrackHudLink* link) {
  registered = engine::Ref<TrackHudLink>::Of(owner, link);
}
