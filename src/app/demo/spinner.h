#pragma once
// Demo: turns its object about the up axis at a steady rate, on game time.

#include "platform/assets/fields.h"
#include "platform/core/component.h"

namespace stuntcar {

class Spinner : public engine::Component {
 public:
  float DegreesPerSecond = 90.f;
  RECORD_FIELDS(DegreesPerSecond)
  INVOKABLE(Spinner, LogTurn)

  void Update() override;
  // Logs "Spinner: turned N degrees" (the whole turn since start, rounded).
  void LogTurn();
  double Turned() const { return turned_; }

 private:
  double turned_ = 0;
};

}  // namespace stuntcar
