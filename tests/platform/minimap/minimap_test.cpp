// The minimap follows its target and places the car icons; the navigation indicator points at
// the enabled targets from the main camera.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/world.h"
#include "platform/minimap/map_icon.h"
#include "platform/minimap/minimap.h"
#include "platform/minimap/navigation_indicator.h"
#include "platform/minimap/navigation_target.h"

namespace engine {
namespace {

constexpr float kFrame = 1 / 60.f;

glm::quat Facing(float x, float z) {
  return Transform::LookRotation({x, 0, z});
}

class MinimapTest : public ::testing::Test {
 protected:
  // The common scene: the player at (10, 0, 20) facing +x, with a map reaching 50 units from its
  // centre to each edge. Map positions are therefore offsets divided by 50, with 1 at the edge.
  MinimapTest() {
    player = Car("Player", {10, 0, 20}, Facing(1, 0), "Player");
    GameObject& ui = world.CreateObject("MiniMap");
    map = ui.AddComponent<Minimap>();
    map->target = player;
    map->mapCamera = &world.CreateObject("MapCamera");
    map->mapCanvas = &world.CreateObject("MapCanvas");
    map->viewSize = 50.f;
  }
  // Makes an object with a map icon, which is all the map needs to show it. The world owns it, so
  // the pointer is good until the object is destroyed.
  GameObject* Car(const char* name, glm::vec3 at, glm::quat facing, const char* icon) {
    GameObject& car = world.CreateObject(name);
    car.transform().SetPose(at, facing);
    car.AddComponent<MapIcon>()->icon = icon;
    return &car;
  }
  // Null when the map holds no entry for the icon, which is how the tests see that an icon is off
  // the map.
  const MinimapIconState* Of(GameObject* car) {
    return map->StateOf(*car->GetComponent<MapIcon>());
  }

  World world;
  GameObject* player;
  Minimap* map;
};

TEST_F(MinimapTest, FollowsTheTargetAndPlacesEachCarTurnedWithIt) {
  // The player faces +x, so ahead is +x and its right is -z.
  GameObject* ahead = Car("AICAR1", {40, 0, 20}, Facing(-1, 0), "Opponent");
  // 30 units toward -z, the player's right, gives x = 30 / 50 = 0.6. It faces +z, a quarter turn
  // left of the player, hence -90.
  GameObject* right = Car("AICAR2", {10, 0, -10}, Facing(0, 1), "Opponent");
  GameObject* far = Car("AICAR3", {10, 0, 600}, Facing(1, 0), "Opponent");
  world.Frame(kFrame);

  EXPECT_EQ(map->Center(), glm::vec3(10, 0, 20));
  // Heading is measured from +z toward +x, so facing +x is 90.
  EXPECT_NEAR(map->Heading(), 90.f, 1e-3f);
  const Transform& cam = map->mapCamera->transform();
  // The camera hangs 100 units above the target.
  EXPECT_NEAR(glm::distance(cam.Position(), glm::vec3(10, 100, 20)), 0.f, 1e-4f);
  EXPECT_NEAR(cam.Forward().y, -1.f, 1e-4f) << "looks straight down";
  EXPECT_NEAR(cam.Up().x, 1.f, 1e-4f) << "map up is the player's heading";

  struct Case {
    GameObject* car;
    glm::vec2 at;
    float rotation;
  };
  for (const Case& c :
       {Case{player, {0, 0}, 0}, Case{ahead, {0, 0.6f}, 180}, Case{right, {0.6f, 0}, -90}}) {
    const MinimapIconState* s = Of(c.car);
    ASSERT_NE(s, nullptr) << c.car->Name();
    EXPECT_TRUE(s->inRange) << c.car->Name();
    EXPECT_NEAR(s->mapPosition.x, c.at.x, 1e-4f) << c.car->Name();
    EXPECT_NEAR(s->mapPosition.y, c.at.y, 1e-4f) << c.car->Name();
    // Only the size of the turn is compared, because 180 and -180 are the same rotation.
    EXPECT_NEAR(std::abs(s->rotation), std::abs(c.rotation), 1e-3f) << c.car->Name();
  }
  EXPECT_EQ(Of(far), nullptr) << "out of range and not clamped";
  far->GetComponent<MapIcon>()->clampToBorder = true;
  world.Frame(kFrame);
  ASSERT_NE(Of(far), nullptr);
  // A clamped icon gets an entry but still reports that it is out of range. Its 580 units would be
  // -11.6 on the map and are cut to -1.
  EXPECT_FALSE(Of(far)->inRange);
  EXPECT_NEAR(Of(far)->mapPosition.x, -1.f, 1e-4f) << "pinned to the left edge (+z is the left)";

  // The player drives on and turns north: the map follows.
  player->transform().SetPose({40, 0, 0}, Facing(0, 1));
  // The map now keeps +z up and +x right. From (40, 0, 0), the car at (40, 0, 20) is 20 / 50 = 0.4
  // up, and the one at (10, 0, -10) is 0.6 left and 0.2 down.
  map->rotateWithTarget = false;
  world.Frame(kFrame);
  EXPECT_EQ(map->Center(), glm::vec3(40, 0, 0));
  EXPECT_NEAR(Of(ahead)->mapPosition.y, 0.4f, 1e-4f);
  EXPECT_NEAR(Of(right)->mapPosition.x, -0.6f, 1e-4f);
  EXPECT_NEAR(Of(right)->mapPosition.y, -0.2f, 1e-4f);
}

TEST_F(MinimapTest, ItemsHideShowAndVanishWithTheirCar) {
  GameObject* wrecked = Car("AICAR1", {20, 0, 20}, Facing(1, 0), "Opponent");
  GameObject* spot = Car("Spot", {30, 0, 20}, Facing(1, 0), "Checkpoint");
  world.Frame(kFrame);
  // The player's own icon counts too, so two added cars make three.
  EXPECT_EQ(map->Icons().size(), 3u);
  wrecked->GetComponent<MapIcon>()->Hide();          // a wrecked opponent's marker
  spot->GetComponent<MapIcon>()->SetEnabled(false);  // a stunt spot not yet lit
  world.Frame(kFrame);
  EXPECT_EQ(Of(wrecked), nullptr);
  // Hiding an icon and disabling its component both take the entry away, and both can be undone.
  EXPECT_EQ(Of(spot), nullptr);
  wrecked->GetComponent<MapIcon>()->Show();
  spot->GetComponent<MapIcon>()->SetEnabled(true);
  world.Frame(kFrame);
  EXPECT_NE(Of(wrecked), nullptr);
  EXPECT_NE(Of(spot), nullptr);
  world.Destroy(*wrecked);
  world.Frame(kFrame);
  world.Frame(kFrame);
  // Player and Spot remain.
  EXPECT_EQ(map->Icons().size(), 2u);
}

TEST_F(MinimapTest, ShowSwitchesTheComponentItsCameraAndCanvas) {
  map->Show(false);
  EXPECT_FALSE(map->Enabled());
  EXPECT_FALSE(map->mapCamera->ActiveSelf());
  EXPECT_FALSE(map->mapCanvas->ActiveSelf());
  // Moved while the map is hidden: the centre must not follow now, but has to catch up on the
  // first frame after showing.
  player->transform().SetPosition({99, 0, 99});
  world.Frame(kFrame);
  EXPECT_NE(map->Center(), glm::vec3(99, 0, 99)) << "a hidden map stands still";
  map->Show(true);
  world.Frame(kFrame);
  EXPECT_TRUE(map->mapCamera->ActiveSelf() && map->mapCanvas->ActiveSelf());
  EXPECT_EQ(map->Center(), glm::vec3(99, 0, 99));
}

TEST(NavigationIndicatorTest, PointsAtEachTargetFromTheCamera) {
  World world;
  GameObject& cam = world.CreateObject("MainCamera");
  // The camera is 5 units up and looks along +z, so a target at height 5 lies on the middle line
  // of the screen.
  cam.transform().SetPose({0, 5, 0}, Facing(0, 1));
  GameObject& player = world.CreateObject("Player");
  player.transform().SetPosition({0, 0, 10});
  NavigationIndicator* hud = world.CreateObject("HUDNAV").AddComponent<NavigationIndicator>();
  hud->fieldOfView = 60.f;
  hud->aspect = 1.f;
  // Targets outside the view are pinned this far inside the border, at 0.05 or 0.95 of the screen.
  hud->edgeMargin = 0.05f;
  hud->SetReferences(&cam, &player);

  struct Case {
    const char* what;
    glm::vec3 at;
    bool on_screen;
    float arrow;
    glm::vec2 screen;
  };
  const Case cases[] = {
      {"straight ahead", {0, 5, 100}, true, 0.f, {0.5f, 0.5f}},
      {"far right", {100, 5, 10}, false, 90.f, {0.95f, 0.5f}},
      {"far left", {-100, 5, 10}, false, -90.f, {0.05f, 0.5f}},
      {"behind", {0, 5, -50}, false, 180.f, {0.5f, 0.05f}},
      {"high ahead", {0, 200, 60}, false, 0.f, {0.5f, 0.95f}},
  };
  // Arrow angles run from 0 for up through 90 for right to 180 for down. "High ahead" is 195 up
  // and 60 forward, about 73 degrees, well beyond the 30 degree half view, so it sits at the top
  // edge with arrow 0.
  for (const Case& c : cases) {
    GameObject& spot = world.CreateObject(c.what);
    spot.transform().SetPosition(c.at);
    spot.AddComponent<NavigationTarget>();
    world.Frame(kFrame);
    ASSERT_EQ(hud->Indicators().size(), 1u) << c.what;
    const NavigationIndicatorState& s = hud->Indicators()[0];
    EXPECT_EQ(s.onScreen, c.on_screen) << c.what;
    EXPECT_NEAR(std::abs(s.arrowAngle), std::abs(c.arrow), 1.f) << c.what;
    // Straight behind may come out as 180 or -180, so the sign is checked only for the other
    // cases.
    if (c.arrow != 180.f) {
      EXPECT_NEAR(s.arrowAngle, c.arrow, 1.f) << c.what;
    }
    EXPECT_NEAR(s.screenPosition.x, c.screen.x, 0.01f) << c.what;
    EXPECT_NEAR(s.screenPosition.y, c.screen.y, 0.01f) << c.what;
    // Distance is taken from the player at (0, 0, 10), not from the camera.
    EXPECT_NEAR(s.distance, glm::distance(c.at, glm::vec3(0, 0, 10)), 1e-3f) << c.what;
    // Each target goes before the next is made, or the list would hold more than one indicator.
    world.Destroy(spot);
    world.Frame(kFrame);
  }
}

TEST(NavigationIndicatorTest, TheNearestEnabledTargetIsCurrent) {
  World world;
  GameObject& cam = world.CreateObject("MainCamera");
  NavigationIndicator* hud = world.CreateObject("HUDNAV").AddComponent<NavigationIndicator>();
  world.Frame(kFrame);
  EXPECT_EQ(hud->Current(), nullptr) << "no camera yet";
  hud->SetReferences(&cam, nullptr);
  std::vector<NavigationTarget*> spots;
  for (int i = 0; i < 3; ++i) {
    GameObject& spot = world.CreateObject("Spot" + std::to_string(i));
    // The spots stand at z 20, 50 and 80, so index order is also order of distance.
    spot.transform().SetPosition({0, 0, 20.f + 30.f * i});
    spots.push_back(spot.AddComponent<NavigationTarget>());
    spots.back()->SetEnabled(i == 0);  // only the next spot's element is on
  }
  world.Frame(kFrame);
  ASSERT_NE(hud->Current(), nullptr);
  EXPECT_EQ(hud->Current()->target.Get(), spots[0]);
  // The spot is passed: its object goes, the next element is enabled.
  spots[0]->gameObject().SetActive(false);
  // Spot 0 is still enabled as a component, but its inactive object keeps it out, leaving one
  // indicator.
  spots[1]->SetEnabled(true);
  world.Frame(kFrame);
  ASSERT_EQ(hud->Indicators().size(), 1u);
  EXPECT_EQ(hud->Current()->target.Get(), spots[1]);
  spots[2]->SetEnabled(true);
  world.Frame(kFrame);
  EXPECT_EQ(hud->Current()->target.Get(), spots[1]) << "nearest wins";
  // Two targets are still enabled, yet without a camera there is no current one.
  hud->mainCamera.Clear();
  world.Frame(kFrame);
  EXPECT_EQ(hud->Current(), nullptr);
}

}  // namespace
}  // namespace engine
