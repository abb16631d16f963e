/*
 * Start defers one call by name, so the string given to Invoke and the INVOKABLE entry in the
 * header must stay the same.
 */
#include "app/demo/demo_announcer.h"

#include "platform/assets/component_registry.h"
#include "platform/core/log.h"
#include "platform/core/random.h"

namespace stuntcar {

REGISTER_COMPONENT(DemoAnnouncer)

void DemoAnnouncer::Start() {
  Invoke("Announce", Delay);
}

void DemoAnnouncer::Announce() {
  engine::Log::Info(Message);
  engine::Log::Infof("Demo: lucky number {}", engine::Random::Global().Range(1, 101));
}

}  // namespace stuntcar
