#pragma once
// Engine-internal: the velocity sampling's parameters for each avoidance quality an agent can
// take (the tests and benchmarks sample with these very ones).

#include <DetourObstacleAvoidance.h>

#include "platform/nav/nav_mesh_agent.h"

namespace engine::detail {

inline dtObstacleAvoidanceParams AvoidanceParams(ObstacleAvoidance quality) {
  dtObstacleAvoidanceParams p{};
  p.velBias = 0.4f;
  p.weightDesVel = 2.f;
  p.weightCurVel = 0.75f;
  p.weightSide = 0.75f;
  p.weightToi = 2.5f;
  p.horizTime = 2.5f;
  p.gridSize = 33;
  switch (quality) {
    case ObstacleAvoidance::Low:
      p.velBias = 0.5f;
      p.adaptiveDivs = 5, p.adaptiveRings = 2, p.adaptiveDepth = 1;
      break;
    case ObstacleAvoidance::Medium:
      p.velBias = 0.5f;
      p.adaptiveDivs = 5, p.adaptiveRings = 2, p.adaptiveDepth = 2;
      break;
    case ObstacleAvoidance::Good:
      p.adaptiveDivs = 7, p.adaptiveRings = 2, p.adaptiveDepth = 3;
      break;
    default:
      p.adaptiveDivs = 7, p.adaptiveRings = 3, p.adaptiveDepth = 3;
      break;
  }
  return p;
}

}  // namespace engine::detail
