// Navmesh baking, path and point queries, and the baked file.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "platform/assets/temp_assets.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/nav/nav_system.h"
#include "platform/nav/nav_test_meshes.h"

namespace engine {
namespace {

using test::HoleAndIsland;

// Bakes small meshes and checks the answers of the static NavMesh queries, the builder's error
// messages and the saved file format. The queries take no world argument, so a test must first
// give a living World its navmesh through NavSystem. The query fixture bakes one mesh per suite
// and installs it in a new World for each test, while the file fixture bakes anew for each test
// and works in a temporary asset folder. File tests go from Save through damage to Load, resealing
// the checksum where the fault should be found by a later check.
class NavMeshQueries : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { data_ = HoleAndIsland::Build(); }
  static void TearDownTestSuite() { data_.reset(); }
  NavMeshQueries() { NavSystem::Of(world).SetNavMesh(data_); }
  static std::shared_ptr<NavMeshData> data_;
  World world;
};
std::shared_ptr<NavMeshData> NavMeshQueries::data_;

// A positive margin shrinks the rectangle and a negative one grows it: 0.3 tolerates points
// slightly over the edge, while -0.2 also rejects points less than 0.2 outside it. Points exactly
// on the border count as outside.
bool InsideHole(const glm::vec3& p, float margin) {
  return p.x > HoleAndIsland::kHoleMinX + margin && p.x < HoleAndIsland::kHoleMaxX - margin &&
         p.z > HoleAndIsland::kHoleMinZ + margin && p.z < HoleAndIsland::kHoleMaxZ - margin;
}

TEST_F(NavMeshQueries, BakesTilesAcrossTheSources) {
  ASSERT_TRUE(data_);
  EXPECT_GT(data_->TileCount(), 3) << "the floor spans several 16-unit tiles";
  EXPECT_GT(data_->PolygonCount(), 0);
  // The island queried in these tests lies at x 52 to 58, beyond the main floor, so a maximum of
  // 60 shows that the bounds cover both.
  EXPECT_FLOAT_EQ(data_->bounds().max.x, 60.f);
}

TEST_F(NavMeshQueries, PathAroundTheHoleIsCompleteWithCorners) {
  NavMeshPath path;
  const glm::vec3 from(4, 0, 10), to(36, 0, 10);
  ASSERT_TRUE(NavMesh::CalculatePath(from, to, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  ASSERT_GE(path.corners.size(), 4u) << "start, two corners of the hole, end";
  EXPECT_NEAR(glm::distance(path.corners.front(), from), 0.f, 0.3f);
  EXPECT_NEAR(glm::distance(path.corners.back(), to), 0.f, 0.3f);
  EXPECT_GT(path.Length(), 32.5f) << "the straight line crosses the hole";
  // The first and last corners are the start and end, not bends, so they are left out.
  for (std::size_t i = 1; i + 1 < path.corners.size(); ++i) {
    const glm::vec3& c = path.corners[i];
    EXPECT_FALSE(InsideHole(c, -0.2f)) << "corner " << i << " at " << c.x << "," << c.z;
    // Start and end lie at z 10, midway between 4 and 16, so both ways round are equally short and
    // either side is accepted.
    EXPECT_TRUE(std::abs(c.z - 4.f) < 1.f || std::abs(c.z - 16.f) < 1.f)
        << "corners hug the hole's edge, radius apart";
  }
  // Every leg stays on the floor: sample points along it.
  for (std::size_t i = 1; i < path.corners.size(); ++i)
    for (float t = 0.f; t <= 1.f; t += 0.1f)
      EXPECT_FALSE(InsideHole(glm::mix(path.corners[i - 1], path.corners[i], t), 0.3f));
}

// A partial path still counts as found; only an end that cannot be placed on an allowed area gives
// false, an invalid status and no corners.
TEST_F(NavMeshQueries, StatusByWhereTheEndLies) {
  struct Case {
    const char* what;
    glm::vec3 from, to;
    int mask;
    bool found;
    NavMeshPathStatus status;
  };
  const Case cases[] = {
      {"same floor",
       {2, 0, 2},
       {38, 0, 18},
       NavMesh::AllAreas,
       true,
       NavMeshPathStatus::PathComplete},
      {"unconnected island",
       {4, 0, 10},
       {55, 0, 5},
       NavMesh::AllAreas,
       true,
       NavMeshPathStatus::PathPartial},
      {"end far off the mesh",
       {4, 0, 10},
       {100, 0, 100},
       NavMesh::AllAreas,
       false,
       NavMeshPathStatus::PathInvalid},
      {"start far off the mesh",
       {-50, 0, 10},
       {36, 0, 10},
       NavMesh::AllAreas,
       false,
       NavMeshPathStatus::PathInvalid},
      {"start in the hole's middle",
       {20, 0, 10},
       {36, 0, 10},
       NavMesh::AllAreas,
       false,
       NavMeshPathStatus::PathInvalid},
      {"island area left out of the mask",
       {52, 0, 2},
       {58, 0, 8},
       ~(1 << 3),
       false,
       NavMeshPathStatus::PathInvalid},
      {"island area in the mask",
       {52, 0, 2},
       {58, 0, 8},
       1 << 3,
       true,
       NavMeshPathStatus::PathComplete},
  };
  for (const Case& c : cases) {
    NavMeshPath path;
    // Putting a corner in beforehand makes the check on emptiness meaningful for the failing
    // cases, which would otherwise pass on an untouched path.
    path.corners.push_back({9, 9, 9});  // stale corners are cleared
    EXPECT_EQ(NavMesh::CalculatePath(c.from, c.to, c.mask, path), c.found) << c.what;
    EXPECT_EQ(path.status, c.status) << c.what;
    EXPECT_EQ(path.corners.empty(), !c.found) << c.what;
  }
  NavMeshPath partial;
  NavMesh::CalculatePath({4, 0, 10}, {55, 0, 5}, NavMesh::AllAreas, partial);
  ASSERT_FALSE(partial.corners.empty());
  // The goal is at x 55 on the island, so the path runs to the floor's edge that faces it.
  EXPECT_NEAR(partial.corners.back().x, 39.5f, 0.6f) << "ends at the reachable point nearest";
}

TEST_F(NavMeshQueries, SamplePositionFindsTheNearestPointWithinReach) {
  NavMeshHit hit;
  ASSERT_TRUE(NavMesh::SamplePosition({10, 0.8f, 10}, hit, 2.f, NavMesh::AllAreas));
  EXPECT_TRUE(hit.hit);
  EXPECT_NEAR(hit.position.y, 0.f, 0.2f);
  EXPECT_NEAR(hit.distance, 0.8f, 0.2f);
  // The mask has the single bit of the area that was hit: bit 0 for the floor, bit 3 for the
  // island.
  EXPECT_EQ(hit.mask, 1 << 0);
  ASSERT_TRUE(NavMesh::SamplePosition({55, 0.5f, 5}, hit, 1.f, NavMesh::AllAreas));
  EXPECT_EQ(hit.mask, 1 << 3);
  // The floor is 5 units below and the reach is 2. The call must also reset the hit flag left true
  // by the earlier successes.
  EXPECT_FALSE(NavMesh::SamplePosition({10, 5.f, 10}, hit, 2.f, NavMesh::AllAreas));
  EXPECT_FALSE(hit.hit);
  // The island is near enough but its area is excluded, and the main floor is more than 10 units
  // away, so nothing is left to hit.
  EXPECT_FALSE(NavMesh::SamplePosition({55, 0.5f, 5}, hit, 1.f, 1 << 0));
}

// Goes through three stages: no world at all, a world without a NavSystem, and a NavSystem without
// a navmesh. Each must answer false.
TEST(NavMeshWithoutData, QueriesFailCleanly) {
  NavMeshPath path;
  NavMeshHit hit;
  EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, {1, 0, 1}, NavMesh::AllAreas, path));
  World world;
  EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, {1, 0, 1}, NavMesh::AllAreas, path));
  NavSystem::Of(world);
  EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 5.f, NavMesh::AllAreas));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
}

TEST(NavMeshBuild, BadInputIsAClearError) {
  auto plane = test::FlatGrid("Plane", 0, 0, 10, 10, 2.f);
  // The broken variants are copies, so the plane stays valid for the cases that use it; the copy
  // keeps its name, which the error is expected to quote.
  auto bad_index = std::make_shared<Mesh>(*plane);
  bad_index->indices[4] = 999;
  auto facing_down = std::make_shared<Mesh>(*plane);
  // Swapping two indices of each triangle reverses its winding and so turns its face downwards,
  // like a ceiling.
  for (std::size_t i = 0; i < facing_down->indices.size(); i += 3)
    std::swap(facing_down->indices[i + 1], facing_down->indices[i + 2]);
  NavBuildSettings zero_cell = test::TestBuildSettings();
  zero_cell.cellSize = 0.f;
  struct Case {
    const char* what;
    std::vector<NavBuildSource> sources;
    NavBuildSettings settings;
    const char* error_part;
  };
  const Case cases[] = {
      {"no sources", {}, test::TestBuildSettings(), "no triangles"},
      {"null mesh", {NavBuildSource{}}, test::TestBuildSettings(), "has no mesh"},
      {"index past the vertices", {{bad_index}}, test::TestBuildSettings(), "'Plane': index 999"},
      {"area out of range", {{plane, glm::mat4(1.f), 16}}, test::TestBuildSettings(), "area 16"},
      {"zero cell size", {{plane}}, zero_cell, "cellSize"},
      {"only ceilings", {{facing_down}}, test::TestBuildSettings(), "no walkable surface"},
      {"blocking area only",
       {{plane, glm::mat4(1.f), kNavAreaNotWalkable}},
       test::TestBuildSettings(),
       "no walkable surface"},
  };
  for (const Case& c : cases) {
    // A new string for each case keeps an earlier message from satisfying a later check.
    std::string error;
    EXPECT_EQ(NavMeshData::Build(c.sources, c.settings, &error), nullptr) << c.what;
    EXPECT_NE(error.find(c.error_part), std::string::npos) << c.what << ": " << error;
  }
}

TEST(NavMeshBuild, SourcesArePlacedByTheirMatrix) {
  NavBuildSource moved{test::FlatGrid("Plane", 0, 0, 10, 10, 2.f)};
  moved.localToWorld = glm::mat4(1.f);
  // In glm the fourth column holds the translation, so the plane's point (5, 0, 5) lands at (105,
  // 5, 5), where the first query looks.
  moved.localToWorld[3] = glm::vec4(100, 5, 0, 1);
  std::string error;
  auto data = NavMeshData::Build({moved}, test::TestBuildSettings(), &error);
  ASSERT_TRUE(data) << error;
  World world;
  NavSystem::Of(world).SetNavMesh(data);
  NavMeshHit hit;
  EXPECT_TRUE(NavMesh::SamplePosition({105, 5, 5}, hit, 0.5f, NavMesh::AllAreas));
  // The unmoved place must be empty, which shows that the source was moved and not baked twice.
  EXPECT_FALSE(NavMesh::SamplePosition({5, 0, 5}, hit, 3.f, NavMesh::AllAreas));
}

class NavMeshFile : public ::testing::Test {
 protected:
  NavMeshFile() : data(HoleAndIsland::Build()) {}
  // Binary mode matters here: text mode may translate line endings and so change bytes that the
  // checksum covers.
  std::string Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The stream is a temporary, so it is flushed and closed at the end of the statement and the
  // file is complete before it is loaded.
  void Put(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  }
  // Recomputes the trailing checksum after an edit: a 64-bit FNV-1a hash of everything but the
  // last eight bytes, stored there with the lowest byte first. The input must have at least eight
  // bytes, since the store indexes back from the end.
  static void Reseal(std::string& bytes) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    // Written as i + 8 < size because size - 8 would wrap round for a shorter string.
    for (std::size_t i = 0; i + 8 < bytes.size(); ++i) {
      h ^= static_cast<unsigned char>(bytes[i]);
      h *= 0x100000001b3ull;
    }
    for (int i = 0; i < 8; ++i)
      bytes[bytes.size() - 8 + i] = static_cast<char>((h >> (8 * i)) & 0xFF);
  }
  test::TempAssets assets;
  std::shared_ptr<NavMeshData> data;
};

TEST_F(NavMeshFile, RoundTripGivesTheSamePaths) {
  ASSERT_TRUE(data);
  std::string error;
  const auto file = assets.Root() / "NavMesh" / "Test.navmesh";
  ASSERT_TRUE(data->Save(file, &error)) << error;
  // The resource name is relative to the asset root and has no extension: NavMesh/Test stands for
  // NavMesh/Test.navmesh.
  auto loaded = NavMeshData::LoadResource("NavMesh/Test", &error);
  ASSERT_TRUE(loaded) << error;
  EXPECT_EQ(loaded->TileCount(), data->TileCount());
  EXPECT_EQ(loaded->PolygonCount(), data->PolygonCount());
  EXPECT_FLOAT_EQ(loaded->settings().cellSize, data->settings().cellSize);
  EXPECT_EQ(loaded->bounds().max, data->bounds().max);

  NavMeshPath original, reloaded;
  {
    // The inner scope ends this world before the next is created, so the second query can only be
    // answered from the loaded mesh.
    World world;
    NavSystem::Of(world).SetNavMesh(data);
    ASSERT_TRUE(NavMesh::CalculatePath({4, 0, 10}, {36, 0, 10}, NavMesh::AllAreas, original));
  }
  World world;
  NavSystem::Of(world).SetNavMesh(loaded);
  ASSERT_TRUE(NavMesh::CalculatePath({4, 0, 10}, {36, 0, 10}, NavMesh::AllAreas, reloaded));
  // Exact float equality is intended: the file must restore the mesh bit for bit, not just
  // closely.
  EXPECT_EQ(original.corners, reloaded.corners);
}

TEST_F(NavMeshFile, DamagedFilesAreErrorsNamingTheFile) {
  ASSERT_TRUE(data);
  const auto file = assets.Root() / "Bad.navmesh";
  std::string error;
  ASSERT_TRUE(data->Save(file, &error)) << error;
  const std::string good = Bytes(file);
  constexpr std::size_t kTileStart = 124;  // fixed header, then the first tile's size
  // Skips the 4-byte tile size and 24 bytes of the tile's own data: 124 + 4 + 24 = 152. These
  // offsets mirror the file layout and must change with it.
  constexpr std::size_t kPolyCount = kTileStart + 4 + 24;
  struct Case {
    const char* what;
    std::function<std::string(std::string)> damage;
    const char* error_part;
  };
  const Case cases[] = {
      {"empty", [](std::string) { return std::string(); }, "not a navmesh file"},
      {"foreign", [](std::string b) { return b.replace(0, 8, "GLTFJSON"); }, "not a navmesh file"},
      {"truncated", [](std::string b) { return b.substr(0, b.size() / 2); }, "checksum"},
      {"flipped byte",
       [](std::string b) {
         // Flips one bit in the middle and leaves the checksum alone, so the mismatch itself is
         // what must be reported.
         b[b.size() / 2] ^= 0x40;
         return b;
       },
       "checksum"},
      {"future version",
       [](std::string b) {
         // The version follows the 8-byte signature that the foreign case overwrites. Resealing
         // makes the checksum match, so the version is the only thing left to reject.
         b[8] = 9;
         Reseal(b);
         return b;
       },
       "format version 9"},
      {"sealed lie about the polygon count",
       [&](std::string b) {
         // Plants a count the tile's data cannot back up. With a valid checksum, only the check of
         // the tile itself can catch it.
         std::int32_t big = 5000;
         if (b.size() > kPolyCount + 4) std::memcpy(b.data() + kPolyCount, &big, 4);
         Reseal(b);
         return b;
       },
       "tile 0"},
      {"sealed tile cut short",
       [&](std::string b) {
         std::uint32_t size;
         if (b.size() < kTileStart + 4) return b;
         std::memcpy(&size, b.data() + kTileStart, 4);
         // The stated size becomes four bytes smaller while the data stays, so the tile no longer
         // fits its own contents.
         size -= 4;
         std::memcpy(b.data() + kTileStart, &size, 4);
         Reseal(b);
         return b;
       },
       "tile 0"},
  };
  for (const Case& c : cases) {
    // Each damage function takes the good bytes by value, so the cases do not build on each other.
    Put(file, c.damage(good));
    error.clear();
    EXPECT_EQ(NavMeshData::Load(file, &error), nullptr) << c.what;
    EXPECT_NE(error.find(c.error_part), std::string::npos) << c.what << ": " << error;
    EXPECT_NE(error.find("Bad.navmesh"), std::string::npos) << c.what << ": " << error;
  }
  // The error still holds the text about Bad.navmesh, so finding the new name shows that this call
  // wrote its own message.
  EXPECT_EQ(NavMeshData::Load(assets.Root() / "Missing.navmesh", &error), nullptr);
  EXPECT_NE(error.find("Missing.navmesh"), std::string::npos);
}

TEST_F(NavMeshFile, SurfaceLoadsItsFileAndLogsABadOne) {
  ASSERT_TRUE(data);
  std::string error;
  ASSERT_TRUE(data->Save(assets.Root() / "NavMesh" / "Level.navmesh", &error)) << error;
  assets.Write("NavMesh/Broken.navmesh", "nonsense");
  World world;
  // The capture has to exist before the bad surface loads, as it can only hold what is logged
  // during its lifetime.
  LogCapture log;
  GameObject& good = world.CreateObject("Nav");
  good.AddComponent<NavMeshSurface>()->navMeshData = "NavMesh/Level";
  // Fields are set after AddComponent ran Awake; a scene sets them first. Load explicitly.
  good.GetComponent<NavMeshSurface>()->Awake();
  ASSERT_TRUE(NavSystem::Of(world).navMesh());
  NavMeshPath path;
  EXPECT_TRUE(NavMesh::CalculatePath({4, 0, 10}, {36, 0, 10}, NavMesh::AllAreas, path));

  GameObject& bad = world.CreateObject("BadNav");
  auto* surface = bad.AddComponent<NavMeshSurface>();
  surface->navMeshData = "NavMesh/Broken";
  surface->Awake();
  EXPECT_TRUE(log.Contains("NavMeshSurface on BadNav")) << "the object is named";
  EXPECT_TRUE(log.Contains("Broken.navmesh"));
  EXPECT_TRUE(NavSystem::Of(world).navMesh()) << "a bad file does not replace a good navmesh";
  world.Destroy(good);
  // The check waits for one more frame, so that a removal carried out at the end of a frame has
  // taken effect.
  world.Frame(1 / 60.f);
  EXPECT_FALSE(NavSystem::Of(world).navMesh()) << "the navmesh goes with its surface";
}

}  // namespace
}  // namespace engine
