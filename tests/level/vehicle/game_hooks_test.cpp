// The controller's game hooks: brake-light events, gear display, engine on and off, speed
// effects, crash effects by layer, and a parked car that stays put.

#include "level/vehicle/vxt_scene_manager.h"
#include "level/vehicle/vxt_settings.h"
#include "platform/physics/collision.h"
#include "platform/tween/ui_setup.h"
#include "presentation/sound_manager.h"
#include "vehicle_test_world.h"

namespace vehicle_test {
namespace {

// Each test starts with a car that has had half a second (25 frames) to come to rest on its
// springs. If the spawn fails, the fatal assertion makes gtest skip the test body, so the tests
// use car and body without checking them.
class GameHooksTest : public VehicleWorld {
 protected:
  void SetUp() override {
    ASSERT_NE(SpawnCar(), nullptr);
    Frames(25);
  }
  // Counts exact matches in a list that is only appended to, so the result is a total since the
  // rig was built. An expected 1 therefore also proves that the effect was not requested again on
  // later frames.
  int Effects(const char* name) const {
    int n = 0;
    for (const std::string& e : presentation->effects) n += e == name;
    return n;
  }
};

TEST_F(GameHooksTest, ParkedCarStaysPut) {
  const glm::vec3 before = body->Position();
  Frames(500);  // ten seconds without input: well under a couple of centimetres
  EXPECT_LT(glm::distance(body->Position(), before), 0.02f);
}

TEST_F(GameHooksTest, BrakeLightEventsFollowTheRawBrake) {
  // Press, release, press. Holding the brake for three frames adds a single start, so two starts
  // and one stop show that the events come from changes of the input, not from every braked frame.
  Drive(0, 1);
  Frames(3);
  Drive(0, 0);
  Frames(3);
  Drive(0, 1);
  Frames(1);
  EXPECT_EQ(counts.brake_start, 2);
  EXPECT_EQ(counts.brake_stop, 1);
}

struct GearCase {
  int target, fake, physical, direction;
};

TEST_F(GameHooksTest, GearChangesDisplayTheGearAndCapThePhysicalOne) {
  car->AutomaticGear = false;  // no gearbox decisions of its own while shifting by hand
  // The rows run in order on the same car. Target 4 shows 4 while the physical gear stops at 2,
  // and target 9 stops at 5. Target -1 leaves the 5 on display but gives physical gear 0 with
  // direction -1, and target 0 turns the direction forward again.
  const GearCase cases[] = {
      {1, 1, 1, 1}, {4, 4, 2, 1}, {5, 5, 2, 1}, {9, 5, 2, 1}, {-1, 5, 0, -1}, {0, 0, 0, 1},
  };
  for (const GearCase& c : cases) {
    car->ChangeGear(c.target);
    // A shift takes time: the flag is up as soon as ChangeGear returns, and must be down 20 frames
    // (0.4 s) later, before the gears are compared.
    EXPECT_TRUE(car->changingGear) << c.target;
    Frames(20);
    EXPECT_FALSE(car->changingGear) << c.target;
    EXPECT_EQ(car->FakeCurrentGear, c.fake) << c.target;
    EXPECT_EQ(car->currentGear, c.physical) << c.target;
    EXPECT_EQ(car->direction, c.direction) << c.target;
  }
}

TEST_F(GameHooksTest, AKilledEngineGivesNoDriveUntilStartedAgain) {
  car->KillEngine();
  Drive(1);
  Frames(50);
  EXPECT_LT(car->speed, 1.f);
  // The raw throttle is still 1 here; the car's own value is what stays at zero. The same raw
  // input is in force after StartEngine, so no second Drive is needed.
  EXPECT_EQ(car->throttleInput, 0.f);
  car->StartEngine();
  EXPECT_TRUE(car->engineRunning);
  Frames(50);
  Frames(50);
  EXPECT_GT(car->speed, 5.f);
}

TEST_F(GameHooksTest, SpeedEffectsStartAbove80AndTheHighSpeedOneAbove110) {
  Drive(1);
  while (car->speed < 79.f) Frames(1);
  // The checks are made at about 79, 100, 115 and 75, clear of the limits at 80 and 110, so the
  // speed gained or lost in a single frame does not decide the result.
  EXPECT_EQ(Effects("PlaySpeedParticle"), 0);
  while (car->speed < 100.f) Frames(1);
  EXPECT_EQ(Effects("PlaySpeedParticle"), 1);
  EXPECT_EQ(Effects("EnableSpeedVignette"), 1);
  EXPECT_EQ(Effects("PlayHighSpeedParticle"), 0);
  while (car->speed < 115.f) Frames(1);
  EXPECT_EQ(Effects("PlayHighSpeedParticle"), 1);
  Drive(0, 1);
  while (car->speed > 75.f) Frames(1);
  Frames(1);
  EXPECT_EQ(Effects("StopHighSpeedParticle"), 1);
  EXPECT_EQ(Effects("StopSpeedParticle"), 1);
  EXPECT_EQ(Effects("DisableSpeedVignette"), 1);
}

struct CrashCase {
  const char* name;
  int layer;
  bool running;
  float crash_delay;
  bool sound;
};

TEST_F(GameHooksTest, CrashesMakeSoundExceptOnLayer13OrWithinFourSeconds) {
  Drive(1);
  Frames(100);
  ASSERT_GT(car->speed, 5.f);
  // The wall has no collider, so physics never reports a hit with it; the car sees the crash only
  // through the direct OnCollisionEnter call below.
  engine::GameObject& wall = world.CreateObject("Wall");
  engine::Collision hit;
  hit.gameObject = &wall;
  hit.contacts.push_back({});
  hit.relativeVelocity = glm::vec3(0, 0, -10);
  const CrashCase cases[] = {
      {"a wall", 0, true, 0, true},
      {"layer 13", 13, true, 0, false},
      {"within 4 s of the last crash sound", 0, true, 1.f, false},
      {"while the game is not running", 0, false, 0, false},
  };
  for (const CrashCase& c : cases) {
    wall.SetLayer(c.layer);
    level->running = c.running;
    // Set afresh for every row, otherwise the 4 left by a row that made a sound would silence the
    // next one.
    car->CrashDelay = c.crash_delay;
    int collision_points = 0;
    auto id =
        events->OnCollisionPoint.Add(&wall, [&](const engine::Collision&) { ++collision_points; });
    car->OnCollisionEnter(hit);
    // A crash sound restarts the delay at 4, and no frame runs in between to count it down, so
    // exact equality tells whether the sound was made. The third row starts at 1 and must not end
    // at 4.
    EXPECT_EQ(car->CrashDelay == 4.f, c.sound) << c.name;
    // The collision-point event does not depend on the sound delay: the third row is silent but
    // still expects one event.
    EXPECT_EQ(collision_points, c.layer == 13 || !c.running ? 0 : 1) << c.name;
    // The handler holds a reference to this pass's counter, so it has to go before the counter
    // leaves scope.
    events->OnCollisionPoint.Remove(id);
  }
}

}  // namespace
}  // namespace vehicle_test

namespace vehicle_test {
namespace {

TEST(HardBrakeShakeTest, AHardBrakeAbove50ShakesTheMainCameraOnceAndRestoresIt) {
  Rig rig;
  engine::AddUiSystems(rig.world);  // tweens
  engine::GameObject& rig_cam = rig.world.CreateObject("CameraRig");
  // As a child of the camera rig, the camera rests at a zero local position and identity rotation,
  // so any shake shows as a local offset.
  engine::GameObject& cam = rig.world.CreateObject("MainCamera", &rig_cam.transform());
  ASSERT_NE(rig.SpawnCar(), nullptr);
  rig.Frames(2);
  VXT_SceneManager::Instance().activeMainCamera = &cam;
  rig.Drive(1);
  while (rig.car->speed < 60.f) rig.Frames(1);
  rig.Drive(0, 1);
  rig.Frames(1);
  EXPECT_TRUE(rig.car->IsPositionShaking && rig.car->IsRotationShaking);
  // Four frames after braking is 0.08 s, still inside the shake; the 12 frames below bring it to
  // 0.32 s, past its end.
  rig.Frames(3);
  const bool moved = cam.transform().LocalPosition() != glm::vec3(0.f) ||
                     cam.transform().LocalRotation() != glm::quat(1, 0, 0, 0);
  EXPECT_TRUE(moved);
  rig.Frames(12);  // 0.2 s shakes end
  EXPECT_FALSE(rig.car->IsPositionShaking || rig.car->IsRotationShaking);
  // Exact comparison: the resting pose has to be put back, not merely approached.
  EXPECT_EQ(cam.transform().LocalPosition(), glm::vec3(0.f));
  EXPECT_EQ(cam.transform().LocalRotation(), glm::quat(1, 0, 0, 0));
}

}  // namespace
}  // namespace vehicle_test

namespace vehicle_test {
namespace {

TEST(ServiceLinkTest, WithoutARegisteredLinkTheSoundServiceIsReachedDirectly) {
  // A bare world is used because a Rig would register its FakePresentation and hide the direct
  // path.
  engine::World world;
  world.MakeCurrent();
  VXT_GameLink::Clear();
  EXPECT_FALSE(VXT_GameLink::Presentation().HasSoundService());
  EXPECT_EQ(VXT_GameLink::Presentation().SoundVolume(), 1.f);
  engine::GameObject& g = world.CreateObject("SoundManager");
  SoundManager* sound = g.AddComponent<SoundManager>();
  // Differs from the 1 reported without a service, so the fallback value cannot pass for the real
  // one.
  sound->SoundVolume = 0.3f;
  world.Frame(kStep);
  ASSERT_TRUE(VXT_GameLink::Presentation().HasSoundService());
  EXPECT_EQ(VXT_GameLink::Presentation().SoundVolume(), sound->SoundVolume);
  EXPECT_EQ(VXT_GameLink::Presentation().EngineVolumePercentageDecrease(),
            sound->EngineVolumePercentageDecrease);
  VXT_GameLink::Presentation().PlaySound("no such sound", 1, 1.f, false);  // skipped
}

}  // namespace
}  // namespace vehicle_test
