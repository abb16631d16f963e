/*
 * Gives callers a HUD link they can call without a null check.
 */
#include "level/props/track_hud_link.h"

#include "platform/core/world_link.h"

namespace {
// Its methods are the base class's empty ones and it holds no state, so one instance can serve any
// World without a HUD.
TrackHudLink none;
}

TrackHudLink& TrackHudLink::Hud() {
  TrackHudLink* l = engine::WorldLink<TrackHudLink>::Get();
  return l ? *l : none;
}

void TrackHudLink::Set(const engine::Component& owner, TrackHudLink* link) {
  engine::WorldLink<TrackHudLink>::Set(owner, link);
}
