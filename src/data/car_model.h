#pragma once
// One car of the car list. Saved whole as JSON in "CarsData" (field order and names are the
// stored format: never reorder or rename).

#include <string>
#include <vector>

#include "data/enumerations.h"
#include "platform/assets/fields.h"

// Tuning steps bought per attribute, 0 to GameKeys::MaxTuningUpgrades.
class TuningUpdates {
 public:
  int Speed = 0;
  int Acceleration = 0;
  int Nitro = 0;
  int Handling = 0;
  RECORD_FIELDS(Speed, Acceleration, Nitro, Handling)
  friend bool operator==(const TuningUpdates&, const TuningUpdates&) = default;
};

// Added at level start to the chase camera's minimum height and distance and its start pose.
class CameraAdjustments {
 public:
  float HeightAdjustmentFactor = 0;
  float DistanceAdjustmentFactor = 0;
  float StartingHeightAdjustmentFactor = 0;
  float StartingDistanceAdjustmentFactor = 0;
  RECORD_FIELDS(HeightAdjustmentFactor, DistanceAdjustmentFactor, StartingHeightAdjustmentFactor,
                StartingDistanceAdjustmentFactor)
  friend bool operator==(const CameraAdjustments&, const CameraAdjustments&) = default;
};

class CarModel {
 public:
  // Car name: the template's file name and part of composed preference keys.
  std::string name;
  ::PurchaseType PurchaseType = ::PurchaseType::Coins;
  bool IsUnlocked = false;
  int Model = 0;
  // Coins or gems to pay, or rewarded ads to watch for `Ad`.
  int Price = 0;
  float TopSpeed = 0;
  float Acceleration = 0;
  float Handling = 0;
  float Nitro = 0;
  Paints CurrentPaint = Paints::Orignal;
  // Material slots of the body that take the paint colour.
  std::vector<int> BodyMaterialsIndex;
  TuningUpdates CarTuningAttributes;
  CameraAdjustments _CamProperties;

  RECORD_FIELDS(name, PurchaseType, IsUnlocked, Model, Price, TopSpeed, Acceleration, Handling,
                Nitro, CurrentPaint, BodyMaterialsIndex, CarTuningAttributes, _CamProperties)
  friend bool operator==(const CarModel&, const CarModel&) = default;
};
