/*
 * Tests bake settings against fixed ranges and words a message for the first one outside its
 * range. The tests run while a table is filled, and a loop then looks for a failed row, so several
 * bad values are reported one at a time, in table order.
 */
#include "platform/nav/nav_build_settings.h"

#include <cmath>

#include <fmt/format.h>

namespace engine {
namespace {
// The finite test is needed for infinity, which passes v > 0; NaN fails either way.
bool Positive(float v) {
  return std::isfinite(v) && v > 0.f;
}
}  // namespace

std::string NavBuildSettings::Problem() const {
  struct Check {
    const char* name;
    float value;
    bool ok;
  };
  // Limits differ at the edges: a slope of 90 fails, while tile sizes 16 and 1024 both pass.
  // tileSize is converted to float just for the message; its range is tested as an int.
  const Check checks[] = {
      {"agentRadius", agentRadius, std::isfinite(agentRadius) && agentRadius >= 0.f},
      {"agentHeight", agentHeight, Positive(agentHeight)},
      {"agentMaxClimb", agentMaxClimb, std::isfinite(agentMaxClimb) && agentMaxClimb >= 0.f},
      {"agentMaxSlope", agentMaxSlope,
       std::isfinite(agentMaxSlope) && agentMaxSlope >= 0.f && agentMaxSlope < 90.f},
      {"cellSize", cellSize, Positive(cellSize)},
      {"cellHeight", cellHeight, Positive(cellHeight)},
      {"tileSize", static_cast<float>(tileSize), tileSize >= 16 && tileSize <= 1024},
      {"regionMinSize", regionMinSize, std::isfinite(regionMinSize) && regionMinSize >= 0.f},
      {"regionMergeSize", regionMergeSize,
       std::isfinite(regionMergeSize) && regionMergeSize >= 0.f},
      {"edgeMaxLength", edgeMaxLength, std::isfinite(edgeMaxLength) && edgeMaxLength >= 0.f},
      {"edgeMaxError", edgeMaxError, Positive(edgeMaxError)},
      {"detailSampleDistance", detailSampleDistance,
       std::isfinite(detailSampleDistance) && detailSampleDistance >= 0.f},
      {"detailSampleMaxError", detailSampleMaxError,
       std::isfinite(detailSampleMaxError) && detailSampleMaxError >= 0.f},
  };
  for (const Check& c : checks)
    if (!c.ok)
      return fmt::format("navmesh build setting {} has an unusable value {}", c.name, c.value);
  return {};
}

}  // namespace engine
