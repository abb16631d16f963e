#pragma once
// A component's handlers on its scene's event hub, kept on while it is enabled:
//
//   void RaceManager::OnEnable() { hub_.Set(true, [this](EventManager& hub, bool on) { Bind(hub,
//   on); }); }
//
// `Set(on, bind)` calls `bind(hub, on)` once per change. With no hub, subscribing waits for a
// later call (a listener waking before its hub subscribes in Start), and unsubscribing only
// forgets the handlers, which went with their hub, so the next hub gets them again.

#include "data/event_manager.h"

class HubSubscription {
 public:
  template <class Bind>
  void Set(bool on, Bind&& bind) {
    if (on == on_) return;
    EventManager* hub = EventManager::instance.Get();
    if (!hub && on) return;
    on_ = on;
    if (hub) bind(*hub, on);
  }
  bool On() const { return on_; }

 private:
  bool on_ = false;
};
