#pragma once
// The environments asset (ScriptableObject/EnvironmentData): one EnvironmentModel per
// EnvironmentType value, in order.

#include <string>
#include <vector>

#include "data/environment_model.h"
#include "platform/assets/fields.h"

class EnvironmentScriptableObject {
 public:
  std::vector<EnvironmentModel> _EnvironmentsData;
  // Template of the gameplay tutorial's waypoint layout.
  std::string TutorialWayPointsData;
  // Render layer given to tyres when an environment's SetTyresLayer is on.
  int TyreLayer = 0;
  RECORD_FIELDS(_EnvironmentsData, TutorialWayPointsData, TyreLayer)

  bool Validate(std::string* error) const;
};
