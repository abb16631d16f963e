#pragma once
// A flat test ground with one car from its template, a stand-in level and presentation that
// record what the car asks of them, and helpers to drive frames of 0.02 s.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "data/event_manager.h"
#include "level/vehicle/vxt_car_controller_v3.h"
#include "level/vehicle/vxt_game_link.h"
#include "level/vehicle/vxt_mobile_buttons.h"
#include "level/vehicle/vxt_ui_controller.h"
#include "level/vehicle/vxt_wheel_collider.h"
#include "platform/assets/scene_builder.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"

namespace vehicle_test {

constexpr float kStep = 0.02f;

// Tests steer what the car is told by writing these fields directly. By default the game is
// running and no waypoint is known, since both optionals start empty.
class FakeLevel : public engine::Component, public VXT_LevelLink {
 public:
  bool running = true;
  float timer = 10.f;
  bool ramp_jump_area = false, stunt_path = false, inside_ramp = false;
  bool using_nos = false, drifting = false;
  int ramps_jumped = 0;
  float in_air_time = 0;
  std::optional<glm::vec3> last_passed, next_waypoint;
  float last_height = 0;
  engine::Ref<VXT_UIController> nitro_button;

  void Awake() override { VXT_GameLink::SetLevel(*this, this); }
  bool IsGameRunning() const override { return running; }
  float GamePlayTimer() const override { return timer; }
  void AddInAirTime(float s) override { in_air_time += s; }
  void CountRampJump() override { ++ramps_jumped; }
  bool IsInRampJumpArea() const override { return ramp_jump_area; }
  bool IsInStuntPathArea() const override { return stunt_path; }
  bool IsInsideRamp() const override { return inside_ramp; }
  void ClearAreaFlags() override { ramp_jump_area = stunt_path = inside_ramp = false; }
  bool IsUsingNos() const override { return using_nos; }
  bool IsDrifting() const override { return drifting; }
  std::optional<glm::vec3> LastPassedWayPoint() const override { return last_passed; }
  // Only the height can be set; x and z stay 0, and the value is independent of last_passed.
  glm::vec3 LastPassedPosition() const override { return glm::vec3(0.f, last_height, 0.f); }
  std::optional<glm::vec3> GetCurrentWayPoint() const override { return next_waypoint; }
  VXT_UIController* NitroBtn() const override { return nitro_button.Get(); }
};

class FakePresentation : public engine::Component, public VXT_PresentationLink {
 public:
  // Names are appended in the order of the requests and never cleared, so repeats can be counted.
  std::vector<std::string> sounds, effects;
  void Awake() override { VXT_GameLink::SetPresentation(*this, this); }
  bool HasSoundService() const override { return true; }
  // Just the name is recorded; a test cannot check the other arguments here.
  void PlaySound(std::string_view name, int, float, bool) override { sounds.emplace_back(name); }
  void Effect(VXT_ScreenEffect effect) override { effects.emplace_back(EnumName(effect)); }
};

// Counts the hub's car-camera events.
struct HubCounts {
  // Nothing resets these, so they include events raised while the car was settling.
  int in_air = 0, ground_return = 0, brake_start = 0, brake_stop = 0, wrong_path_end = 0;
};

struct Rig {
  explicit Rig(std::uint64_t seed = 0) : world(seed) {
    // The inputs are static and outlive a rig; without this, a throttle held at the end of one
    // test would drive the next test's car.
    VXT_MobileButtons::mobileInputs = VXT_Inputs{};
    // SpawnCar instantiates without naming a world, so this one has to be current. A test that
    // builds further rigs must make its own world current again afterwards.
    world.MakeCurrent();
    engine::GameObject& ground = world.CreateObject("Ground");
    // The box is 1 high and centred at -0.5, which puts the driving surface at y = 0.
    ground.transform().SetPosition(glm::vec3(0.f, -0.5f, 0.f));
    ground.AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(12000.f, 1.f, 12000.f));
    engine::GameObject& hub = world.CreateObject("EventManager");
    events = hub.AddComponent<EventManager>();
    // The handlers capture this, so a Rig must stay at its address; deleting the copy constructor
    // also rules out an implicit move.
    events->InAirCarCameraChange.Add(&hub, [this] { ++counts.in_air; });
    events->OnGroundReturnCarCameraChange.Add(&hub, [this] { ++counts.ground_return; });
    events->OnBrakeStart.Add(&hub, [this] { ++counts.brake_start; });
    events->OnBrakeStop.Add(&hub, [this] { ++counts.brake_stop; });
    events->OnWrongPathWarningEnd.Add(&hub, [this] { ++counts.wrong_path_end; });
    engine::GameObject& links = world.CreateObject("Links");
    level = links.AddComponent<FakeLevel>();
    presentation = links.AddComponent<FakePresentation>();
  }
  // Runs before the members are destroyed, so the links are dropped while the components they
  // refer to still exist.
  ~Rig() { VXT_GameLink::Clear(); }
  Rig(const Rig&) = delete;

  // Returns null when the template cannot be instantiated, leaving car and body as they were. The
  // default height is a little above the resting one, which is why tests run some frames before
  // measuring. A second call points car and body at the new car, and the earlier one stays in the
  // world.
  VXT_CarControllerV3* SpawnCar(const std::string& name = "Pipsqueak",
                                const glm::vec3& at = glm::vec3(0.f, 0.45f, 0.f)) {
    engine::GameObject* g =
        engine::Instantiate("Cars/PlayerCars/" + name, at, glm::quat(1, 0, 0, 0));
    if (!g) return nullptr;
    car = g->GetComponent<VXT_CarControllerV3>();
    body = g->GetComponent<engine::Rigidbody>();
    return car;
  }
  // The player's raw inputs, as the on-screen controls publish them.
  void Drive(float throttle, float brake = 0, float steer = 0, float boost = 0,
             float handbrake = 0) {
    // Every input is overwritten, so an omitted argument releases that control: Drive(0, 1) lifts
    // the throttle and centres the steering. The values hold until the next call.
    VXT_Inputs& in = VXT_MobileButtons::mobileInputs;
    in.throttleInput = throttle;
    in.brakeInput = brake;
    in.steerInput = steer;
    in.boostInput = boost;
    in.handbrakeInput = handbrake;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kStep);
  }
  // Signed, unlike a plain magnitude: negative while the car rolls backwards.
  float ForwardSpeed() const { return glm::dot(body->Velocity(), car->transform().Forward()); }

  // Owns the objects that the pointers below refer to. car and body stay null until SpawnCar
  // succeeds.
  engine::World world;
  EventManager* events = nullptr;
  FakeLevel* level = nullptr;
  FakePresentation* presentation = nullptr;
  VXT_CarControllerV3* car = nullptr;
  engine::Rigidbody* body = nullptr;
  HubCounts counts;
};

// gtest constructs a fixture for each test, so every test gets its own world and can call the
// Rig's helpers as its own members.
class VehicleWorld : public ::testing::Test, public Rig {};

}  // namespace vehicle_test
