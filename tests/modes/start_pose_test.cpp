// The start poses of every layout the levels load: the player's car and each opponent stand on
// the road, face along the route, and no two cars' bodies overlap.

#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "app/ai_race.h"
#include "app/drive_bench.h"

namespace stuntcar {
namespace {

// Separating-axis test of two cars' body boxes seen from above.
bool Overlap(const AiRaceStart& a, const AiRaceStart& b) {
  auto axes = [](const AiRaceStart& s) {
    glm::vec2 f(s.forward.x, s.forward.z);
    f = glm::length(f) > 1e-4f ? glm::normalize(f) : glm::vec2(0, 1);
    return std::pair<glm::vec2, glm::vec2>{glm::vec2(f.y, -f.x), f};  // across, along
  };
  const auto [ar, af] = axes(a);
  const auto [br, bf] = axes(b);
  const glm::vec2 d(b.position.x - a.position.x, b.position.z - a.position.z);
  for (const glm::vec2& axis : {ar, af, br, bf}) {
    const float ra =
        a.half_size.x * std::abs(glm::dot(ar, axis)) + a.half_size.y * std::abs(glm::dot(af, axis));
    const float rb =
        b.half_size.x * std::abs(glm::dot(br, axis)) + b.half_size.y * std::abs(glm::dot(bf, axis));
    if (std::abs(glm::dot(d, axis)) > ra + rb) return false;
  }
  return true;
}

bool OnRoad(const std::string& ground) {
  const bool road_piece =
      ground.find("/Roads/") != std::string::npos || ground.find("/Course/") != std::string::npos;
  const bool barrier =
      ground.find("Wall") != std::string::npos || ground.find("Side") != std::string::npos;
  return road_piece && !barrier;
}

TEST(StartPoseTest, EveryLayoutStartsItsCarsApartOnTheRoadFacingTheRoute) {
  std::string error;
  const std::vector<DriveLayout> layouts = LayoutsTheDataNames(&error);
  ASSERT_EQ(error, "");
  ASSERT_GT(layouts.size(), 40u);
  for (const DriveLayout& layout : layouts) {
    SCOPED_TRACE(layout.path);
    AiRaceOptions options;
    options.environment = layout.environment;
    options.layout = layout.path;
    options.opponents = 7;  // every opponent pose a layout offers
    options.max_seconds = 0.05;
    const AiRaceResult r = RunAiRace(options);
    ASSERT_EQ(r.error, "");
    ASSERT_GE(r.starts.size(), 2u);
    for (std::size_t i = 0; i < r.starts.size(); ++i) {
      const AiRaceStart& s = r.starts[i];
      SCOPED_TRACE(s.name);
      EXPECT_TRUE(OnRoad(s.ground)) << "stands on '" << s.ground << "'";
      EXPECT_GT(s.along_route, 0.9f) << "heading against the route";
      for (std::size_t j = i + 1; j < r.starts.size(); ++j)
        EXPECT_FALSE(Overlap(s, r.starts[j])) << "overlaps " << r.starts[j].name;
    }
  }
}

}  // namespace
}  // namespace stuntcar
