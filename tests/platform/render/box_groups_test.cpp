// Box groups answer as Camera::Culling::Sees box by box, also for boxes that only touch a plane,
// boxes the groups leave out (not finite, far too large) and planes whose sums could overflow.

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <random>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/box_groups.h"

namespace engine {
namespace {

// Holds the bulk culling of BoxGroups to the answers Camera::Culling gives for one box at a time.
// One list of members goes through Build once and is then marked against several frustums. The
// members Build hands back are answered with Sees, so the two ways together must give the right
// bit for every member. The second test works out PlainLayers, which the first passes to Mark,
// layer by layer.
TEST(BoxGroupsTest, MarksExactlyWhatEachBoxTestSees) {
  std::vector<BoxGroups::Member> members;
  const auto add = [&](Bounds box, int layer) {
    // The slot is the member's index, read before the push grows the list. The checks below rely
    // on this, as left-out indices and slots address the same bits of `seen`.
    members.push_back({box, layer, static_cast<std::uint32_t>(members.size())});
  };
  // Unit boxes and points on a whole-number grid: many lie exactly on the orthographic planes.
  for (int x = -12; x <= 12; ++x)
    for (int z = -12; z <= 12; ++z) {
      const glm::vec3 c(x, (x * z) % 3, z);
      add((x + z) % 4 ? Bounds{c, c + 1.f} : Bounds{c, c}, (x + z) % 5 == 0 ? 3 : 0);
    }
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> coord(-40, 40), size(0, 3);
  for (int i = 0; i < 300; ++i) {
    const glm::vec3 c(coord(rng), coord(rng) / 8, coord(rng));
    add({c, c + glm::vec3(size(rng), size(rng), size(rng))}, 0);
  }
  const float inf = INFINITY, nan = NAN;
  add({{-inf, 0, 0}, {1, 1, 1}}, 0);
  add({{0, 0, 0}, {nan, 1, 1}}, 0);
  add({{-1e36f, -1, -1e36f}, {1e36f, 1, 1e36f}}, 0);
  add({{-500, -1, -500}, {500, 1, 500}}, 0);

  BoxGroups groups;
  const std::vector<std::uint32_t> left_out = groups.Build(members);
  EXPECT_LT(left_out.size(), 10u) << "only the odd boxes are left out";

  const glm::mat4 look = glm::lookAt(glm::vec3(3, 30, -35), glm::vec3(0), glm::vec3(0, 1, 0));
  // The first view looks straight down with view x running against world x, so -6 to 5 keeps world
  // x from -5 to 6, and a grid box that starts at x 6 only touches the plane.
  const struct {
    const char* what;
    glm::mat4 view_projection;
  } views[] = {
      {"orthographic on whole numbers",
       glm::ortho(-6.f, 5.f, -4.f, 2.f, -20.f, 20.f) *
           glm::lookAt(glm::vec3(0), glm::vec3(0, -1, 0), glm::vec3(0, 0, 1))},
      {"perspective", glm::perspective(glm::radians(60.f), 1.5f, 0.3f, 60.f) * look},
      {"everything", glm::ortho(-1e3f, 1e3f, -1e3f, 1e3f, -1e3f, 1e3f)},
      {"nothing", glm::ortho(900.f, 901.f, 0.f, 1.f, 0.f, 1.f)},
      {"planes far out", glm::translate(glm::mat4(1), glm::vec3(3e38f, 0, 0)) *
                             glm::ortho(-20.f, 20.f, -20.f, 20.f, -20.f, 20.f)},
  };
  for (const auto& v : views) {
    SCOPED_TRACE(v.what);
    Camera::Culling culling;
    culling.frustum = Frustum::FromMatrix(v.view_projection);
    culling.mask = ~0u;
    culling.limits[3] = 25;
    culling.eye = {3, 30, -35};
    // One bit per slot, rounded up to whole words: 929 members need 15 words, which hold 960 bits.
    std::vector<std::uint64_t> seen((members.size() + 63) / 64, 0);
    groups.Mark(culling, BoxGroups::PlainLayers(culling), seen.data());
    for (const std::uint32_t i : left_out)
      if (culling.Sees(members[i].box, members[i].layer)) seen[i >> 6] |= 1ull << (i & 63);
    for (const BoxGroups::Member& m : members) {
      const bool marked = (seen[m.slot >> 6] >> (m.slot & 63)) & 1;
      EXPECT_EQ(marked, culling.Sees(m.box, m.layer)) << "member " << m.slot;
    }
  }
}

TEST(BoxGroupsTest, PlainLayersAreTheMaskedLayersWithoutALimit) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float values[] = {0.f, -0.f, -5.f, 25.f, nan, 1e-30f, -1e-30f};
  for (const unsigned mask : {~0u, 0u, 0x0000ffffu, 0xa5a5a5a5u}) {
    Camera::Culling culling;
    culling.mask = mask;
    // Steps of 3 through seven values reach each of them within seven layers. With the full mask,
    // layers 0 to 6 get 0, 25, -1e-30, -5, 1e-30, -0 and NaN, so 0, 2, 3 and 5 are plain. NaN
    // fails `<= 0` and is not plain.
    for (std::size_t l = 0; l < culling.limits.size(); ++l)
      culling.limits[l] = values[(l * 3 + mask % 5) % std::size(values)];
    unsigned want = 0;
    for (unsigned l = 0; l < 32; ++l)
      if (((mask >> l) & 1u) && culling.limits[l] <= 0) want |= 1u << l;
    EXPECT_EQ(BoxGroups::PlainLayers(culling), want) << std::hex << mask;
  }
}

}  // namespace
}  // namespace engine
