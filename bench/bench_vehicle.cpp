// Vehicle benchmarks: one physics step of a template car driving on a flat ground (the game's
// driving model, the four wheel rays and tyre forces, and the Bullet step), and the share of
// each: the controller's own physics step alone, and the same scene stepped with the
// controller switched off (wheel rays, tyre forces and Bullet only).

#include <benchmark/benchmark.h>

#include <glm/gtc/quaternion.hpp>

#include "level/vehicle/vxt_car_controller_v3.h"
#include "level/vehicle/vxt_mobile_buttons.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"

namespace {

constexpr float kStep = 0.02f;

struct DrivingScene {
  engine::World world;
  VXT_CarControllerV3* car = nullptr;

  DrivingScene() {
    world.MakeCurrent();
    engine::Log::SetEcho(engine::LogLevel::Info, false);
    engine::GameObject& ground = world.CreateObject("Ground");
    ground.transform().SetPosition(glm::vec3(0.f, -0.5f, 0.f));
    ground.AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(100000.f, 1.f, 100000.f));
    car = VXT_CarControllerV3::InstantiateCar("Cars/PlayerCars/Pipsqueak",
                                              glm::vec3(0.f, 0.45f, 0.f), glm::quat(1, 0, 0, 0));
    VXT_MobileButtons::mobileInputs.throttleInput = 1;
    VXT_MobileButtons::mobileInputs.steerInput = 0.2f;  // a wide circle keeps it on the ground
    for (int i = 0; i < 200; ++i) world.Frame(kStep);
  }
};

// One frame of 0.02 s: one physics step (controller, wheels, Bullet) and the car's frame update.
void BM_CarPhysicsStep(benchmark::State& state) {
  DrivingScene scene;
  for (auto _ : state) scene.world.Frame(kStep);
  state.counters["km/h"] = scene.car->speed;
}
BENCHMARK(BM_CarPhysicsStep);

// The controller's own physics step: engine, gearbox, wheel forces, helpers, air time.
void BM_ControllerFixedUpdate(benchmark::State& state) {
  DrivingScene scene;
  scene.world.clock().BeginFixedStep();
  for (auto _ : state) scene.car->FixedUpdate();
  scene.world.clock().EndFixedStep();
}
BENCHMARK(BM_ControllerFixedUpdate);

// The same car rolling with its controller off: wheel rays, tyre forces and the Bullet step.
void BM_WheelsAndBulletOnly(benchmark::State& state) {
  DrivingScene scene;
  scene.car->SetEnabled(false);
  for (auto _ : state) scene.world.Frame(kStep);
}
BENCHMARK(BM_WheelsAndBulletOnly);

}  // namespace
