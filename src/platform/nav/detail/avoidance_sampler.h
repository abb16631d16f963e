#pragma once
// Engine-internal: the agents' adaptive velocity sampling, worked out to the very floats of
// dtObstacleAvoidanceQuery::sampleVelocityAdaptive, only faster. The candidates of a ring are
// scored four at a time (each lane runs the obstacles in the query's order with the query's
// operations) and the best is then chosen one by one in the query's order, with its early outs.

#include <DetourObstacleAvoidance.h>

namespace engine::detail {

class AvoidanceSampler {
 public:
  // Whether the sampling takes these parameters (an even number of divisions leaves a pattern
  // point unset in the query: those go to the query itself).
  static bool Takes(const dtObstacleAvoidanceParams& params);

  // The sampled velocity among `obstacles`' circles and segments, as the query's
  // sampleVelocityAdaptive would find it. False (nothing written) when the parameters or the
  // obstacle counts are not taken.
  static bool Sample(dtObstacleAvoidanceQuery& obstacles, const float* pos, float rad, float vmax,
                     const float* vel, const float* dvel, const dtObstacleAvoidanceParams& params,
                     float* nvel);

  static constexpr int kMaxCircles = 32;
  static constexpr int kMaxSegments = 32;
};

}  // namespace engine::detail
