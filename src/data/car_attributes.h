#pragma once
// Physics template of the AI cars (and of the player's car in modes with custom properties),
// with one difficulty row per AIDifficulty value. Copied onto a car's vehicle controller.

#include <string>
#include <vector>

#include "data/enumerations.h"
#include "platform/assets/fields.h"

class DifficultyParameter {
 public:
  AIDifficulty Difficulty = AIDifficulty::Easy;
  float Difficultyfactor = 1;
  float MaxSpeed = 0;
  int _NitroStartAtPlayerPosition = 0;
  bool ForceFulLose = false;
  RECORD_FIELDS(Difficulty, Difficultyfactor, MaxSpeed, _NitroStartAtPlayerPosition, ForceFulLose)
  friend bool operator==(const DifficultyParameter&, const DifficultyParameter&) = default;
};

class CarAttributes {
 public:
  // The vehicle controller's gear record.
  class Gear {
   public:
    float maxRatio = 0;
    int maxSpeed = 0;
    int targetSpeedForNextGear = 0;
    RECORD_FIELDS(maxRatio, maxSpeed, targetSpeedForNextGear)
    friend bool operator==(const Gear&, const Gear&) = default;
  };
  // One key of the engine torque curve (rpm, torque).
  class TorqueKey {
   public:
    float time = 0;
    float value = 0;
    RECORD_FIELDS(time, value)
    friend bool operator==(const TorqueKey&, const TorqueKey&) = default;
  };

  // Indexed by AIDifficulty.
  std::vector<DifficultyParameter> Difficulty;
  std::vector<Gear> GearData;
  float gearShiftUpRPM = 6500;
  float gearShiftDownRPM = 3500;
  std::vector<TorqueKey> engineTorqueCurve;
  bool autoGenerateEngineRPMCurve = true;
  float maxEngineTorque = 300;
  float maxEngineTorqueAtRPM = 5500;
  float minEngineRPM = 800;
  float maxEngineRPM = 7000;
  float engineRPM = 0;
  float engineRPMRaw = 0;
  float engineInertia = 0.15f;
  bool useRevLimiter = true;
  bool useExhaustFlame = true;
  bool RunEngineAtAwake = true;
  bool engineRunning = false;
  float brakeTorque = 2000;
  float downForce = 25;
  float speed = 0;
  float maxspeed = 240;
  float MaxSteerAngle = 0;
  float RaycastAngle = 0;
  float RaycastLength = 0;
  float Health = 30;

  RECORD_FIELDS(Difficulty, GearData, gearShiftUpRPM, gearShiftDownRPM, engineTorqueCurve,
                autoGenerateEngineRPMCurve, maxEngineTorque, maxEngineTorqueAtRPM, minEngineRPM,
                maxEngineRPM, engineRPM, engineRPMRaw, engineInertia, useRevLimiter,
                useExhaustFlame, RunEngineAtAwake, engineRunning, brakeTorque, downForce, speed,
                maxspeed, MaxSteerAngle, RaycastAngle, RaycastLength, Health)

  bool Validate(std::string_view path, std::string* error) const;
};
