#pragma once
// An AI physics asset: the opponents' template (ScriptableObject/AIData) or the custom one the
// player's car takes in some modes (ScriptableObject/CustomCarProperties).

#include <string>

#include "data/car_attributes.h"
#include "platform/assets/fields.h"

class AiScriptableObject {
 public:
  CarAttributes Attributes;
  RECORD_FIELDS(Attributes)
  bool Validate(std::string* error) const { return Attributes.Validate("Attributes", error); }
};
