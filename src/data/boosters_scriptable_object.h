#pragma once
// The boosters asset (ScriptableObject/BoostersData): one BoosterModel per BoosterType.

#include <string>
#include <vector>

#include "data/booster_model.h"
#include "platform/assets/fields.h"

class BoostersScriptableObject {
 public:
  std::vector<BoosterModel> _BoosterData;
  RECORD_FIELDS(_BoosterData)

  bool Validate(std::string* error) const;
  // The first record of that type, or nullptr.
  BoosterModel* Find(BoosterType type);
};
