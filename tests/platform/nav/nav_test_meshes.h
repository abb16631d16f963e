#pragma once
// Small navmesh inputs for the navigation tests.

#include <functional>
#include <memory>
#include <string>

#include <glm/common.hpp>

#include "platform/core/mesh.h"
#include "platform/nav/nav_build_settings.h"
#include "platform/nav/nav_mesh_data.h"

namespace engine::test {

// A flat grid of `cell`-sized squares at height y, facing up; `skip(x, z)` leaves a square out.
inline SharedMesh FlatGrid(std::string name, float x0, float z0, float x1, float z1, float cell,
                           float y = 0.f, std::function<bool(float, float)> skip = {}) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = std::move(name);
  for (float z = z0; z < z1 - 1e-4f; z += cell) {
    for (float x = x0; x < x1 - 1e-4f; x += cell) {
      if (skip && skip(x + cell * 0.5f, z + cell * 0.5f)) continue;
      const auto base = static_cast<std::uint32_t>(mesh->vertices.size());
      mesh->vertices.push_back({x, y, z});
      mesh->vertices.push_back({x, y, z + cell});
      mesh->vertices.push_back({x + cell, y, z + cell});
      mesh->vertices.push_back({x + cell, y, z});
      for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh->indices.push_back(base + i);
    }
  }
  return mesh;
}

inline NavBuildSettings TestBuildSettings() {
  NavBuildSettings s;
  s.agentRadius = 0.5f;
  s.agentHeight = 2.f;
  s.cellSize = 0.25f;
  s.cellHeight = 0.1f;
  s.tileSize = 64;  // 16-unit tiles: the test meshes span several
  return s;
}

// A 40 x 20 floor with an 8 x 12 hole in its middle, and an unconnected 10 x 10 island (area 3)
// ten units to its right.
struct HoleAndIsland {
  static constexpr float kHoleMinX = 16, kHoleMaxX = 24, kHoleMinZ = 4, kHoleMaxZ = 16;
  static bool InHole(float x, float z) {
    return x > kHoleMinX && x < kHoleMaxX && z > kHoleMinZ && z < kHoleMaxZ;
  }
  static std::vector<NavBuildSource> Sources() {
    NavBuildSource floor{FlatGrid("Floor", 0, 0, 40, 20, 2.f, 0.f, InHole)};
    NavBuildSource island{FlatGrid("Island", 50, 0, 60, 10, 2.f)};
    island.area = 3;
    return {floor, island};
  }
  static std::shared_ptr<NavMeshData> Build() {
    std::string error;
    auto data = NavMeshData::Build(Sources(), TestBuildSettings(), &error);
    EXPECT_TRUE(data) << error;
    return data;
  }
};

}  // namespace engine::test
