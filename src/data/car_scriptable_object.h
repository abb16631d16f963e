#pragma once
// The car asset (ScriptableObject/CarData): template folders, the car list, the paint table
// and the attribute maxima and base values.

#include <string>
#include <vector>

#include "data/car_model.h"
#include "data/drift_attributes.h"
#include "data/paint_data.h"
#include "platform/assets/fields.h"

class CarScriptableObject {
 public:
  // Drivable car templates, loaded as CarPrefabPath + "/" + car name.
  std::string CarPrefabPath;
  // Showroom and cutscene car models, by the same rule.
  std::string ModelPrefabPath;
  // On-screen vehicle controls for Normal and Stunts canvas modes and the gameplay tutorial.
  std::string VXTThingsPrefabPath;
  std::string VXTThingsStuntsPrefabPath;
  std::string TutorialVXTThingsPrefabPath;
  std::vector<CarModel> CarsData;
  // Indexed by `Paints`: one entry per value, in order.
  std::vector<PaintData> _PaintsData;
  // The four attributes are the maxima of the garage and tuning bars.
  CarModel HighestCarAttributes;
  // Its Acceleration is the reference rating the level divides by.
  CarModel BaseCarAttributes;
  DriftAttributes DriftCarAttributes;

  RECORD_FIELDS(CarPrefabPath, ModelPrefabPath, VXTThingsPrefabPath, VXTThingsStuntsPrefabPath,
                TutorialVXTThingsPrefabPath, CarsData, _PaintsData, HighestCarAttributes,
                BaseCarAttributes, DriftCarAttributes)

  // The rules of assets/README.md for this file.
  bool Validate(std::string* error) const;
  // The rules a single car record must keep (also applied to saved cars).
  static bool ValidateCar(const CarModel& car, const CarModel& highest, std::string_view path,
                          std::string* error);
};
