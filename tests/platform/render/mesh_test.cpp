// Meshes: the built-in shapes, mesh files, and mesh renderers placed from scene JSON.

#include <gtest/gtest.h>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>

#include "platform/assets/component_registry.h"
#include "platform/assets/scene_builder.h"
#include "platform/assets/temp_assets.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/mesh_file.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitive_mesh.h"

namespace engine {
namespace {

// Tests meshes from their geometry up to the world boxes of the renderers that show them. Built-in
// shapes are checked triangle by triangle, and mesh files are written to a temporary asset folder
// and loaded by resource name, both directly and through scene JSON. Loaded meshes are shared
// through a cache that outlives a single test, so the fixture empties it. The bounds tests go
// through transform, filter and renderer, first for a stale box and then for exact bits. This
// helper compares component by component, so a failure names the axis.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(PrimitiveMesh, ShapesAreWellFormedAndFaceOutward) {
  // `outward` need not return a unit vector, as only the sign of its dot product is used.
  struct Case {
    const char* name;
    glm::vec3 min, max;
    // The outward direction at a point of the surface.
    std::function<glm::vec3(const glm::vec3&)> outward;
  };
  const Case cases[] = {
      {"Cube", glm::vec3(-0.5f), glm::vec3(0.5f), [](const glm::vec3& p) { return p; }},
      {"Sphere", glm::vec3(-0.5f), glm::vec3(0.5f), [](const glm::vec3& p) { return p; }},
      {"Cylinder",
       {-0.5f, -1, -0.5f},
       {0.5f, 1, 0.5f},
       [](const glm::vec3& p) {
         // Cap triangles have their centroid at y 1 or -1 and must face along the axis. A side
         // triangle spanning the full height has its centroid at y 1/3 or -1/3 and must face away
         // from the axis, so y is dropped.
         return std::fabs(p.y) > 0.999f ? glm::vec3(0, p.y, 0) : glm::vec3(p.x, 0, p.z);
       }},
      {"Plane", {-5, 0, -5}, {5, 0, 5}, [](const glm::vec3&) { return glm::vec3(0, 1, 0); }},
      {"Quad",
       {-0.5f, -0.5f, 0},
       {0.5f, 0.5f, 0},
       [](const glm::vec3&) { return glm::vec3(0, 0, -1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SharedMesh m = PrimitiveMesh::Find(c.name);
    ASSERT_TRUE(m);
    // Compares pointers: a second Find must return the same shared mesh, not an equal copy.
    EXPECT_EQ(PrimitiveMesh::Find(c.name), m) << "made once";
    EXPECT_EQ(m->name, c.name);
    ASSERT_GT(m->TriangleCount(), 0u);
    ASSERT_EQ(m->indices.size() % 3, 0u);
    EXPECT_EQ(m->normals.size(), m->vertices.size());
    EXPECT_EQ(m->uvs.size(), m->vertices.size());
    const Bounds b = m->ComputeBounds();
    ExpectNear(b.min, c.min);
    ExpectNear(b.max, c.max);
    int inward = 0;
    for (std::size_t t = 0; t < m->indices.size(); t += 3) {
      ASSERT_LT(m->indices[t + 2], m->vertices.size());
      const glm::vec3 a = m->vertices[m->indices[t]], bb = m->vertices[m->indices[t + 1]],
                      cc = m->vertices[m->indices[t + 2]];
      const glm::vec3 centroid = (a + bb + cc) / 3.f;
      // The winding sets the facing, as the cross product of the two edges must point outward. On
      // the cube's x = 0.5 face the centroid has x 0.5, so a unit normal along +x gives 0.5 and
      // passes. A triangle without area gives 0 and counts as inward too.
      if (glm::dot(glm::cross(bb - a, cc - a), c.outward(centroid)) <= 0) ++inward;
      if (glm::dot(m->normals[m->indices[t]], c.outward(centroid)) <= 0) ++inward;
    }
    EXPECT_EQ(inward, 0) << "triangles and normals point outward";
  }
  EXPECT_EQ(PrimitiveMesh::Find("Capsule"), nullptr);
}

class MeshFiles : public ::testing::Test {
 protected:
  // The cache is keyed by resource name and not by folder, so a mesh left in it could answer for a
  // file of the same name in the next test. The body runs before `assets` is destroyed.
  ~MeshFiles() override { MeshFile::ClearCache(); }
  test::TempAssets assets;
};

TEST_F(MeshFiles, SavedMeshLoadsBackShared) {
  Mesh ramp;
  ramp.name = "Ramp";
  ramp.vertices = {{0, 0, 0}, {4, 0, 0}, {4, 1.5f, 6}, {0, 1.5f, 6}};
  ramp.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // Both triangles wind so that their normal points up the ramp's open side: for 0, 2, 1 the edges
  // cross to (0, 24, -6). The mesh is saved without normals, and loading must leave them empty
  // instead of working some out.
  ramp.indices = {0, 2, 1, 0, 3, 2};
  std::string error;
  ASSERT_TRUE(MeshFile::Save(ramp, assets.Root() / "Meshes/Ramp.json", &error)) << error;

  SharedMesh loaded = MeshFile::Load("Meshes/Ramp", &error);
  ASSERT_TRUE(loaded) << error;
  EXPECT_EQ(loaded->name, "Ramp");
  EXPECT_EQ(loaded->vertices, ramp.vertices);
  EXPECT_EQ(loaded->uvs, ramp.uvs);
  EXPECT_TRUE(loaded->normals.empty());
  EXPECT_EQ(loaded->indices, ramp.indices);
  // Loading again gives the same pointer, and ResourceOf leads from that pointer back to the name,
  // without folder root or extension.
  EXPECT_EQ(MeshFile::Load("Meshes/Ramp"), loaded);
  EXPECT_EQ(MeshFile::ResourceOf(loaded.get()), "Meshes/Ramp");
}

TEST_F(MeshFiles, BadFilesAreClearErrors) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // Positions in the messages count single numbers from 0, so the "x" is vertices[2] although it
  // belongs to the first vertex. Three vertices allow indices 0 to 2, which makes 3 the first one
  // out of range.
  const Case cases[] = {
      {R"({"vertices": [0,0,0, 1,0,0, 0,1,0], "indices": [0, 1, 3]})",
       "indices[2]: vertex 3 does not exist (the mesh has 3)"},
      {R"({"vertices": [0,0,0, 1,0], "indices": []})",
       "vertices: 5 numbers is not a multiple of 3"},
      {R"({"vertices": [0,0,0], "normals": [0,1,0, 0,1,0], "indices": []})",
       "normals: 2 normals for 1 vertices"},
      {R"({"vertices": [0,0,"x"], "indices": []})", "vertices[2]: expected a finite number"},
      {R"({"vertices": [0,0,0, 1,0,0, 0,1,0], "indices": [0, 1]})",
       "indices: 2 indices is not a multiple of 3"},
      {R"({"vertices": [0,0,0, 1,0,0, 0,1,0], "indices": [0, -1, 2]})",
       "indices[1]: expected a vertex index"},
      {R"({"vertices": []})", "needs \"vertices\" and \"indices\""},
      {R"({"vertices": [], "indices": [], "colors": []})", "colors: unknown key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Every case writes the same file name, so nothing kept from the case before may answer for
    // the new text.
    MeshFile::ClearCache();
    assets.Write("Meshes/Bad.json", c.text);
    LogCapture log;
    std::string error;
    EXPECT_EQ(MeshFile::Load("Meshes/Bad", &error), nullptr);
    // The caller's error string must carry both the reason and the file, and the log must name the
    // resource as well, for callers that pass no string.
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    EXPECT_NE(error.find("Bad.json"), std::string::npos) << error;
    EXPECT_TRUE(log.Contains("Cannot load mesh Meshes/Bad"));
  }
}

TEST_F(MeshFiles, SceneObjectsNameTheirMeshAndMaterials) {
  assets.Write("Meshes/Coin.json", R"({"vertices": [0,0,0, 1,0,0, 0,2,0], "indices": [0, 1, 2]})");
  assets.Write("Materials/Gold.json", R"({"colors": {"_Color": "#FFD700"}})");
  World world;
  // The crate takes one material by resource name and one written in place. The last object names
  // a mesh that does not exist, to show that one failure is counted and logged while the other
  // objects are still built.
  const Json scene = Json::parse(R"([
    {"name": "Crate", "position": [10, 0, 0], "scale": [2, 2, 2],
     "components": [{"type": "MeshFilter", "sharedMesh": "Cube"},
                    {"type": "MeshRenderer", "sharedMaterials": ["Materials/Gold",
                      {"shader": "Unlit/Color", "colors": {"_Color": "#FF0000"}}]}]},
    {"name": "Coin", "components": [{"type": "MeshFilter", "sharedMesh": "Meshes/Coin"},
                                    {"type": "MeshRenderer"}]},
    {"name": "Broken", "components": [{"type": "MeshFilter", "sharedMesh": "Meshes/Missing"}]}
  ])");
  // The capture must exist before the builder runs, or the message about the missing mesh would be
  // gone by the time it is checked.
  LogCapture log;
  SceneBuilder builder(world, "test scene");
  builder.BuildList(scene, nullptr);
  EXPECT_EQ(builder.ErrorCount(), 1) << "only the missing mesh fails";
  EXPECT_TRUE(log.Contains("Meshes/Missing"));

  auto* crate = world.Find("Crate")->GetComponent<MeshRenderer>();
  ASSERT_TRUE(crate);
  EXPECT_EQ(crate->mesh(), PrimitiveMesh::Cube());
  ASSERT_EQ(crate->sharedMaterials.size(), 2u);
  // Pointer equality again: the scene and a direct Load share one material.
  EXPECT_EQ(crate->sharedMaterials[0], Material::Load("Materials/Gold"));
  EXPECT_EQ(crate->sharedMaterials[1]->shader()->name(), "Unlit/Color");
  const Bounds b = crate->bounds();
  // The unit cube at scale 2 reaches 1 to each side of x 10, hence 9 to 11.
  ExpectNear(b.min, {9, -1, -1});
  ExpectNear(b.max, {11, 1, 1});

  auto* coin = world.Find("Coin")->GetComponent<MeshRenderer>();
  ASSERT_TRUE(coin->mesh());
  EXPECT_EQ(coin->mesh()->TriangleCount(), 1u);

  // Written back, the fields name the same assets.
  const auto* entry = ComponentRegistry::Find("MeshFilter");
  ASSERT_TRUE(entry);
  Json written;
  entry->write(*world.Find("Coin")->GetComponent<MeshFilter>(), written);
  EXPECT_EQ(written["sharedMesh"], "Meshes/Coin");
  // The fixture clears only the mesh cache, so the materials loaded here are dropped by hand.
  Material::ClearCache();
}

// The world box is kept between frames; each change below must show in the next bounds() read.
TEST(MeshRendererBounds, FollowEveryChangeAfterAFirstRead) {
  World world;
  GameObject& root = world.CreateObject("Root");
  GameObject& car = world.CreateObject("Car", &root.transform());
  auto* filter = car.AddComponent<MeshFilter>();
  filter->SetMesh(PrimitiveMesh::Cube());  // unit cube round the origin
  auto* renderer = car.AddComponent<MeshRenderer>();
  struct Step {
    const char* what;
    std::function<void()> change;
    glm::vec3 min, max;
  };
  // The steps build on each other, so their order matters. The parent's move to x 10 stays in
  // force, scale 2 widens the cube to 9 to 11, and the plane, 10 wide, becomes 20 wide and spans 0
  // to 20. Without a filter the box shrinks to the object's own position.
  const Step steps[] = {
      {"untouched", [] {}, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {"parent moved",
       [&] {
         root.transform().SetPosition({10, 0, 0});
       },
       {9.5f, -0.5f, -0.5f},
       {10.5f, 0.5f, 0.5f}},
      {"own scale",
       [&] {
         car.transform().SetLocalScale({2, 2, 2});
       },
       {9, -1, -1},
       {11, 1, 1}},
      {"mesh swapped", [&] { filter->SetMesh(PrimitiveMesh::Plane()); }, {0, 0, -10}, {20, 0, 10}},
      {"filter gone",
       [&] {
         world.Destroy(*filter);
         // The frame runs before the box is read again, so that the destroyed filter is really
         // gone by then.
         world.Frame(1.f / 60);
       },
       {10, 0, 0},
       {10, 0, 0}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    renderer->bounds();  // a read before the change fills the cache
    step.change();
    const Bounds b = renderer->bounds();
    ExpectNear(b.min, step.min);
    ExpectNear(b.max, step.max);
  }
}

// The world box against the eight moved corners taken one by one, bit for bit: turned, mirrored,
// flattened and far-off poses, boxes that touch zero, and poses that are not finite.
TEST(MeshRendererBounds, AreTheEightMovedCornersBitForBit) {
  World world;
  GameObject& car = world.CreateObject("Car");
  car.AddComponent<MeshFilter>()->SetMesh(PrimitiveMesh::Cylinder());
  auto* renderer = car.AddComponent<MeshRenderer>();
  const Bounds local = PrimitiveMesh::Cylinder()->ComputeBounds();
  const auto same_bits = [](const glm::vec3& a, const glm::vec3& b) {
    // Compares bytes because == would call 0 and -0 equal and NaN different from itself. A vec3 is
    // three floats without padding, so no stray bytes take part.
    return std::memcmp(&a, &b, sizeof a) == 0;
  };
  std::mt19937 random(7);
  std::uniform_real_distribution<float> unit(-1.f, 1.f);
  const float inf = std::numeric_limits<float>::infinity();
  for (int i = 0; i < 400; ++i) {
    const float far = i % 4 == 0 ? 1e5f : 10.f;
    glm::vec3 position(unit(random) * far, unit(random) * far, unit(random) * far);
    glm::vec3 scale(1 + unit(random), 1 + unit(random), 1 + unit(random));
    // Multiples of 5 must stay unrotated for the next line to work: at height 1 and scale 1 the
    // foot, at local y -1, lands on exactly 0, which a rotation would spoil.
    const bool upright = i % 3 == 0 || i % 5 == 0;
    if (i % 5 == 0) position.y = 1.f, scale.y = 1.f;  // the cylinder's foot on the ground: a zero
    if (i % 7 == 0) scale.x = -scale.x;
    if (i % 11 == 0) scale.z = 0;
    // 13 and 17 are not multiples of 3, 5, 7 or 11, so these two poses are rotated and none of the
    // other special cases changes them.
    if (i == 13) scale.y = inf;
    if (i == 17) position.x = std::nanf("");
    const glm::quat rotation =
        upright ? glm::quat(1, 0, 0, 0)
                : glm::normalize(glm::quat(unit(random), unit(random), unit(random), unit(random)));
    car.transform().SetLocalScale(scale);
    car.transform().SetPose(position, rotation);
    const glm::mat4& m = car.transform().LocalToWorld();
    Bounds want;
    // The bits of c pick min or max for each axis: c = 5 takes max x, min y and max z.
    for (int c = 0; c < 8; ++c) {
      const glm::vec3 corner(c & 1 ? local.max.x : local.min.x, c & 2 ? local.max.y : local.min.y,
                             c & 4 ? local.max.z : local.min.z);
      // Float addition depends on grouping, so the brackets are part of the expected result: x and
      // y terms first, then z with the translation, then both sums. Another order can change the
      // last bits and fail the test.
      const glm::vec3 p = (glm::vec3(m[0]) * corner.x + glm::vec3(m[1]) * corner.y) +
                          (glm::vec3(m[2]) * corner.z + glm::vec3(m[3]));
      // The first corner starts both ends, so no default value of Bounds can slip in. The running
      // value stays the first argument, since comparisons with NaN are false and the argument
      // order then decides which value is kept.
      want.min = c == 0 ? p : glm::min(want.min, p);
      want.max = c == 0 ? p : glm::max(want.max, p);
    }
    const Bounds got = renderer->bounds();
    EXPECT_TRUE(same_bits(got.min, want.min) && same_bits(got.max, want.max))
        << "pose " << i << ": min " << got.min.x << "," << got.min.y << "," << got.min.z << " want "
        << want.min.x << "," << want.min.y << "," << want.min.z;
  }
}

}  // namespace
}  // namespace engine
