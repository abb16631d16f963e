// A respawn volume moves the player's reset pose only when the car passes it along its road: a
// car on a road crossing this one, or one driving back over it the wrong way, would be put back on
// the wrong road or facing the wrong way.

#include <gtest/gtest.h>

#include "modes/check_point_model.h"

namespace {

TEST(CheckPointModelTest, OnlyAPassAlongTheRoadMovesTheResetPose) {
  const glm::vec3 road(0, 0, 1);
  struct Case {
    const char* what;
    glm::vec3 car;
    bool moves;
  };
  const Case cases[] = {
      {"along the road", {0, 0, 1}, true},
      {"sliding 45 degrees wide, up a slope", {1, 0.3f, 1}, true},
      {"across it, on a road that crosses this one", {1, 0, 0.1f}, false},
      {"driving back over it the wrong way", {0, 0, -1}, false},
      {"nose straight up (no heading to judge): counts", {0, 1, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CheckPointModel::PassesAlong(c.car, road), c.moves);
  }
}

}  // namespace
