// The corner finder finds the corridor's own corners to the bit, with the portals and target
// points it keeps: corridors around a hole, short and long, from points on the polygons' edges,
// cut short by a polygon the corridor cannot reach, and on a second navmesh after a clear.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include "platform/nav/detail/corner_finder.h"
#include "platform/nav/detail/nav_mesh_data_impl.h"
#include "platform/nav/detail/nav_system_impl.h"
#include "platform/nav/nav_mesh_data.h"
#include "platform/nav/nav_test_meshes.h"

namespace engine {
namespace {

using detail::CornerFinder;

class Corridors {
 public:
  explicit Corridors(const NavMeshData& data) : query_(dtAllocNavMeshQuery()) {
    EXPECT_TRUE(dtStatusSucceed(query_->init(data.impl().mesh.get(), 2048)));
    filter_.setIncludeFlags(0xFFFF);
  }

  dtPolyRef Nearest(const float* p, float* on) const {
    const float extents[3] = {2, 4, 2};
    dtPolyRef ref = 0;
    query_->findNearestPoly(p, extents, &filter_, &ref, on);
    return ref;
  }

  // The corridor from `from` toward `to` (false: no polygon under one of them).
  bool Plan(const float* from, const float* to, dtPathCorridor& corridor) const {
    float start[3], end[3];
    const dtPolyRef a = Nearest(from, start), b = Nearest(to, end);
    if (!a || !b) return false;
    dtPolyRef path[256];
    int n = 0;
    query_->findPath(a, b, start, end, &filter_, path, &n, 256);
    if (n == 0) return false;
    corridor.reset(a, start);
    corridor.setCorridor(end, path, n);
    return true;
  }

  dtNavMeshQuery& query() { return *query_; }
  const dtQueryFilter& filter() const { return filter_; }

 private:
  std::unique_ptr<dtNavMeshQuery, detail::QueryDeleter> query_;
  dtQueryFilter filter_;
};

struct Corners {
  int n = 0;
  float verts[16 * 3] = {};
  unsigned char flags[16] = {};
  dtPolyRef refs[16] = {};
};

void ExpectSameCorners(const Corners& ours, const Corners& theirs) {
  ASSERT_EQ(ours.n, theirs.n);
  EXPECT_EQ(std::memcmp(ours.verts, theirs.verts, sizeof(float) * 3 * ours.n), 0);
  EXPECT_EQ(std::memcmp(ours.flags, theirs.flags, ours.n), 0);
  EXPECT_EQ(std::memcmp(ours.refs, theirs.refs, sizeof(dtPolyRef) * ours.n), 0);
}

// Compares the two ways on `corridor` for every corner count from 1 to 16.
void Compare(CornerFinder& finder, dtPathCorridor& corridor, Corridors& world) {
  for (int max = 1; max <= 16; ++max) {
    SCOPED_TRACE(max);
    Corners ours, theirs;
    ours.n = finder.FindCorners(corridor, ours.verts, ours.flags, ours.refs, max, world.query());
    theirs.n = corridor.findCorners(theirs.verts, theirs.flags, theirs.refs, max, &world.query(),
                                    &world.filter());
    ExpectSameCorners(ours, theirs);
  }
}

TEST(CornerFinder, FindsTheCorridorsCornersToTheBit) {
  auto mesh = test::HoleAndIsland::Build();
  ASSERT_TRUE(mesh);
  Corridors world(*mesh);
  CornerFinder finder;
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> x(0.5f, 39.5f), z(0.5f, 19.5f), step(-0.6f, 0.6f);
  dtPathCorridor corridor;
  ASSERT_TRUE(corridor.init(256));
  int turning = 0;
  for (int n = 0; n < 300; ++n) {
    SCOPED_TRACE(n);
    float from[3] = {x(rng), 0, z(rng)}, to[3] = {x(rng), 0, z(rng)};
    // Every third on half units: starts and targets on the polygons' edges and corners.
    if (n % 3 == 0)
      for (float* v : {from, to}) v[0] = std::round(v[0] * 2) / 2, v[2] = std::round(v[2] * 2) / 2;
    if (!world.Plan(from, to, corridor)) continue;
    // Driving on toward the same target: the target point kept, the start moving.
    for (int s = 0; s < 4; ++s) {
      Compare(finder, corridor, world);
      const float* p = corridor.getPos();
      const float next[3] = {p[0] + step(rng), p[1], p[2] + step(rng)};
      corridor.movePosition(next, &world.query(), &world.filter());
    }
    Corners c;
    c.n = finder.FindCorners(corridor, c.verts, c.flags, c.refs, 16, world.query());
    if (c.n > 1) ++turning;
    if (::testing::Test::HasFailure()) break;
  }
  EXPECT_GT(turning, 50) << "corridors round the hole";
}

TEST(CornerFinder, EndsWhereTheCorridorBreaksOff) {
  auto mesh = test::HoleAndIsland::Build();
  ASSERT_TRUE(mesh);
  Corridors world(*mesh);
  CornerFinder finder;
  const float from[3] = {2, 0, 2}, to[3] = {38, 0, 18}, island[3] = {55, 0, 5};
  dtPathCorridor corridor;
  ASSERT_TRUE(corridor.init(256));
  ASSERT_TRUE(world.Plan(from, to, corridor));
  // A polygon of the unconnected island in the middle: no portal leads there.
  float on[3];
  const dtPolyRef cut = world.Nearest(island, on);
  ASSERT_NE(cut, 0u);
  std::vector<dtPolyRef> path(corridor.getPath(), corridor.getPath() + corridor.getPathCount());
  ASSERT_GE(path.size(), 3u);
  path[path.size() / 2] = cut;
  corridor.setCorridor(corridor.getTarget(), path.data(), static_cast<int>(path.size()));
  Compare(finder, corridor, world);
}

TEST(CornerFinder, ForgetsTheNavmeshItWasClearedOf) {
  auto mesh = test::HoleAndIsland::Build();
  NavBuildSettings wider = test::TestBuildSettings();
  wider.agentRadius = 0.75f;
  std::string error;
  auto other = NavMeshData::Build(test::HoleAndIsland::Sources(), wider, &error);
  ASSERT_TRUE(mesh && other) << error;
  CornerFinder finder;
  const float from[3] = {2, 0, 2}, to[3] = {38, 0, 18};
  for (const auto* data : {mesh.get(), other.get()}) {
    Corridors world(*data);
    dtPathCorridor corridor;
    ASSERT_TRUE(corridor.init(256));
    ASSERT_TRUE(world.Plan(from, to, corridor));
    finder.Clear();
    Compare(finder, corridor, world);
  }
}

}  // namespace
}  // namespace engine
