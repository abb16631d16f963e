#pragma once
// One environment: the scene it loads, where its level layouts and waypoints are, traffic
// distances and the colours of the route line and speed lines.

#include <string>
#include <vector>

#include "platform/assets/fields.h"
#include "platform/core/color.h"

class EnvironmentModel {
 public:
  std::string EnvironmentName;
  // Scene loaded for the environment.
  std::string SceneName;
  std::string CardsPath;
  std::string EnvironmentWaypointsPath;
  // Prefix of the level layouts: the layout is this text followed by a Level or LapLength name.
  std::string EnvironmentStartingPointPath;
  // Template of the environment's waypoint layout.
  std::string WayPointsData;
  float TrafficVehicleMinDistanceFromPlayer = 0;
  float TrafficVehicleDestroyDistanceFromPlayer = 0;
  engine::Color NavMeshPathDrawColour;
  engine::Color _EmissionNavMeshPathDrawColour;
  std::vector<engine::Color> SpeedLinesColour;
  // Start time of the overview cutscene, seconds.
  float TimeLineStartingTime = 0;
  bool SetTyresLayer = false;

  RECORD_FIELDS(EnvironmentName, SceneName, CardsPath, EnvironmentWaypointsPath,
                EnvironmentStartingPointPath, WayPointsData, TrafficVehicleMinDistanceFromPlayer,
                TrafficVehicleDestroyDistanceFromPlayer, NavMeshPathDrawColour,
                _EmissionNavMeshPathDrawColour, SpeedLinesColour, TimeLineStartingTime,
                SetTyresLayer)
};
