#pragma once
// A timed booster of the boosters shop. The boosters asset holds one per BoosterType; the
// records live for the whole run and are changed in place.

#include <string>

#include "data/enumerations.h"
#include "platform/assets/fields.h"

class BoosterModel {
 public:
  BoosterType Type = BoosterType::NitroStarter;
  PurchaseType PurchasingType = PurchaseType::Coins;
  // Ads to watch, gems or coins.
  int PurchasePrice = 0;
  bool IsActive = false;
  // Seconds granted by one purchase.
  float Duration = 0;
  // Seconds left while active.
  float RemainingTime = 0;
  std::string BoosterTitle;
  std::string BoosterDescription;

  RECORD_FIELDS(Type, PurchasingType, PurchasePrice, IsActive, Duration, RemainingTime,
                BoosterTitle, BoosterDescription)

  // Called by the shop once the price is paid: active for `Duration`, the whole seconds stored
  // under "Booster" + type name, then OnBoosterBought(Type).
  void Buy();
  // "Booster" + type name (the key prefix comes from GameKeys::BoosterKey).
  std::string PrefKey() const;
};
