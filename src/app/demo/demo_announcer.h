#pragma once
// Demo: logs `Message` once `Delay` seconds of game time after it starts, then a number drawn
// from the world's seeded random source (so a run shows its seed at work).

#include <string>

#include "platform/assets/fields.h"
#include "platform/core/component.h"

namespace stuntcar {

class DemoAnnouncer : public engine::Component {
 public:
  std::string Message = "Demo: hello";
  float Delay = 2.f;
  RECORD_FIELDS(Message, Delay)
  INVOKABLE(DemoAnnouncer, Announce)

  void Start() override;
  void Announce();
};

}  // namespace stuntcar
