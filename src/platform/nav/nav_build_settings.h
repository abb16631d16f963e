#pragma once
// How a navmesh is baked: the agent it is made for and the voxel grid it is built on. Distances
// in world units, the slope in degrees. Read from JSON by the bake tool (RECORD_FIELDS).

#include <string>

#include "platform/assets/fields.h"

namespace engine {

struct NavBuildSettings {
  float agentRadius = 0.5f;
  float agentHeight = 2.f;
  float agentMaxClimb = 0.4f;  // highest step the agent walks up
  float agentMaxSlope = 45.f;  // steeper triangles are not walkable
  float cellSize = 0.2f;       // horizontal voxel size; smaller is finer and slower
  float cellHeight = 0.1f;     // vertical voxel size
  int tileSize = 64;           // cells per tile side; large meshes are split into tiles
  float regionMinSize = 8.f;   // cells: smaller islands are dropped
  float regionMergeSize = 20.f;
  float edgeMaxLength = 12.f;        // world units
  float edgeMaxError = 1.3f;         // cells
  float detailSampleDistance = 6.f;  // cells
  float detailSampleMaxError = 1.f;  // cell heights

  // Empty when every value is usable, else what is wrong with which field.
  std::string Problem() const;

  RECORD_FIELDS(agentRadius, agentHeight, agentMaxClimb, agentMaxSlope, cellSize, cellHeight,
                tileSize, regionMinSize, regionMergeSize, edgeMaxLength, edgeMaxError,
                detailSampleDistance, detailSampleMaxError)
};

}  // namespace engine
