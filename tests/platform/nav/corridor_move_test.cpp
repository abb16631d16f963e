// A corridor move inside the first polygon leaves the corridor as the surface walk does, to the
// bit; a move out of it, or a corridor that comes back to its first polygon, is left to the walk.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include "platform/nav/detail/corridor_move.h"
#include "platform/nav/detail/nav_mesh_data_impl.h"
#include "platform/nav/detail/nav_system_impl.h"
#include "platform/nav/nav_mesh_data.h"
#include "platform/nav/nav_test_meshes.h"

namespace engine {
namespace {

using detail::MoveWithinFirstPolygon;

// Two corridors alike: one moved by the walk, one by the shortcut.
struct Twins {
  dtPathCorridor walked, ours;
  Twins() {
    walked.init(256);
    ours.init(256);
  }
  void Set(dtPolyRef first, const float* pos, const float* target, const dtPolyRef* path, int n) {
    for (dtPathCorridor* c : {&walked, &ours}) {
      c->reset(first, pos);
      c->setCorridor(target, path, n);
    }
  }
  void ExpectAlike() const {
    EXPECT_EQ(std::memcmp(walked.getPos(), ours.getPos(), sizeof(float) * 3), 0);
    ASSERT_EQ(walked.getPathCount(), ours.getPathCount());
    EXPECT_EQ(std::memcmp(walked.getPath(), ours.getPath(),
                          sizeof(dtPolyRef) * static_cast<std::size_t>(ours.getPathCount())),
              0);
  }
};

TEST(CorridorMove, MovesInsideTheFirstPolygonAsTheWalkDoes) {
  auto mesh = test::HoleAndIsland::Build();
  ASSERT_TRUE(mesh);
  std::unique_ptr<dtNavMeshQuery, detail::QueryDeleter> query(dtAllocNavMeshQuery());
  ASSERT_TRUE(dtStatusSucceed(query->init(mesh->impl().mesh.get(), 2048)));
  dtQueryFilter filter;
  filter.setIncludeFlags(0xFFFF);
  const float extents[3] = {2, 4, 2};
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> x(0.5f, 39.5f), z(0.5f, 19.5f), step(-1.5f, 1.5f);
  Twins twins;
  int inside = 0, outside = 0;
  for (int n = 0; n < 400; ++n) {
    SCOPED_TRACE(n);
    const float a[3] = {x(rng), 0, z(rng)}, b[3] = {x(rng), 0, z(rng)};
    float start[3], end[3];
    dtPolyRef ra = 0, rb = 0;
    query->findNearestPoly(a, extents, &filter, &ra, start);
    query->findNearestPoly(b, extents, &filter, &rb, end);
    if (!ra || !rb) continue;
    dtPolyRef path[256];
    int count = 0;
    query->findPath(ra, rb, start, end, &filter, path, &count, 256);
    if (count == 0) continue;
    // Every fifth corridor comes back to its first polygon (as a lap does).
    if (n % 5 == 0 && count > 2 && count < 255) path[count++] = path[0];
    twins.Set(ra, start, end, path, count);
    const float to[3] = {start[0] + step(rng), start[1] + 0.3f, start[2] + step(rng)};
    if (MoveWithinFirstPolygon(twins.ours, to, *query)) {
      ++inside;
      EXPECT_EQ(std::find(path + 1, path + count, path[0]), path + count);
    } else {
      ++outside;
      twins.ours.movePosition(to, query.get(), &filter);  // untouched: the walk takes it alike
    }
    twins.walked.movePosition(to, query.get(), &filter);
    twins.ExpectAlike();
    if (::testing::Test::HasFailure()) break;
  }
  EXPECT_GT(inside, 100);
  EXPECT_GT(outside, 50);
}

}  // namespace
}  // namespace engine
