/*
 * Runs the recycled traffic. Start finds the camera and fills two pools with switched-off cars;
 * Update then walks the active list and lets ReAlignTraffic move the cars left behind to a new
 * place ahead, resetting them on the way. UpdateTrafficFrequency adds the second pool to that list
 * and ResetFarAwayTraffic takes it out again. A blast stops the recycling through animateNow until
 * the next frame.
 */
#include "endless/traffic_manager.h"

#include "endless/bouncy_traffic_car.h"
#include "endless/my_utils.h"
#include "endless/traffic_car_controller.h"
#include "platform/assets/component_registry.h"
#include "platform/assets/scene_builder.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"

REGISTER_COMPONENT(EndlessRacer::TrafficManager)

namespace EndlessRacer {

using engine::GameObject;

void TrafficManager::Awake() {
  instance = this;
}

void TrafficManager::Start() {
  if (engine::Camera* cam = engine::Camera::main()) reference = &cam->gameObject();
  CreateTraffic();
}

void TrafficManager::FillPool(std::vector<engine::Ref<BouncyTrafficCar>>& pool) {
  for (const TrafficCars& record : trafficCars) {
    for (int i = 0; i < record.frequence; ++i) {
      GameObject* copy = engine::Instantiate(record.trafficCar, glm::vec3(0.f),
                                             glm::quat(1.f, 0.f, 0.f, 0.f), &transform());
      if (!copy) {
        engine::Log::Errorf("Endless: traffic template '{}' could not be created",
                            record.trafficCar);
        // A template that fails once would fail for its other copies too, so the loop goes on to
        // the next record.
        break;
      }
      BouncyTrafficCar* car = copy->GetComponent<BouncyTrafficCar>();
      if (!car) {
        engine::Log::Errorf("Endless: traffic template '{}' has no BouncyTrafficCar",
                            record.trafficCar);
        gameObject().world().Destroy(*copy);
        break;
      }
      pool.push_back(car);
      copy->SetActive(false);
    }
  }
}

void TrafficManager::CreateTraffic() {
  FillPool(_trafficCars);
  // The check keeps a repeated call from filling the second pool twice.
  if (_tankTrafficCars.empty()) FillPool(_tankTrafficCars);
}

float TrafficManager::ReferenceZ() const {
  return reference ? reference->transform().Position().z : 0.f;
}

void TrafficManager::Update() {
  if (animateNow) AnimateTraffic();
}

void TrafficManager::AnimateTraffic() {
  // Without a camera there is nothing to measure from, and the cars stay where they are.
  if (!reference) return;
  // Cars that are switched off are checked as well, which is how waiting, destroyed or rejected
  // cars come back. With the camera at z = 1000, those below 985 are placed again.
  const float z = ReferenceZ();
  // Placing a car never changes the list, so one pass over it is safe.
  for (const auto& car : _trafficCars)
    if (car && z > car->transform().Position().z + 15.f) ReAlignTraffic(*car);
}

void TrafficManager::ReAlignTraffic(BouncyTrafficCar& car) {
  GameObject& g = car.gameObject();
  if (!g.ActiveSelf()) g.SetActive(true);
  engine::Random& random = gameObject().world().random();
  const int count = static_cast<int>(lines.size());
  // With no lanes the random draw is skipped, since its range would be empty, and the marker falls
  // back to the origin.
  const int lane = count > 0 ? random.Range(0, count) : 0;
  car.set_currentLane(lane);
  const glm::vec3 marker =
      lane < count && lines[lane] ? lines[lane]->transform().Position() : glm::vec3(0.f);
  const float ahead = static_cast<float>(random.Range(300, 900));
  g.transform().SetPose(glm::vec3(marker.x, marker.y, ReferenceZ() + ahead),
                        glm::quat(1.f, 0.f, 0.f, 0.f));
  // Every component that answers the realign message hears it.
  car.OnReAligned();
  if (auto* driven = g.GetComponent<TrafficCarController>()) driven->OnReAligned();
  // The overlap test needs the new pose, so it comes last. A car that overlaps another is not
  // moved again now; it stays off until the camera has passed its spot.
  if (const engine::BoxCollider* box = car.triggerCollider.Get())
    if (CheckIfClipping(*box)) g.SetActive(false);
}

bool TrafficManager::CheckIfClipping(const engine::BoxCollider& box) const {
  const engine::Transform& t = box.transform();
  const engine::Bounds bounds = box.bounds();
  for (const auto& car : _trafficCars) {
    if (!car || !car->gameObject().ActiveInHierarchy()) continue;
    // The box belongs to one of the listed cars, which would otherwise always overlap itself.
    if (&t == &car->transform() || t.IsChildOf(car->transform())) continue;
    const engine::BoxCollider* other = car->triggerCollider.Get();
    if (other && MyUtils::ContainBounds(t, bounds, other->bounds())) return true;
  }
  return false;
}

void TrafficManager::UpdateTrafficFrequency() {
  // Adds references to existing cars, so a bonus creates no objects while the run is going.
  for (const auto& car : _tankTrafficCars) _trafficCars.push_back(car);
}

void TrafficManager::ResetFarAwayTraffic() {
  // Takes the cars out of the recycling only: they stay in their own pool for the next bonus, and
  // those on the road are not switched off here.
  std::erase_if(_trafficCars, [this](const engine::Ref<BouncyTrafficCar>& car) {
    for (const auto& t : _tankTrafficCars)
      if (t == car) return true;
    return false;
  });
}

void TrafficManager::DestroyTrafficInRadius(const engine::Transform& pos, float distance) {
  // The position is copied now, so the routine does not depend on the transform staying alive.
  StartCoroutine(TrafficDestroyer(pos.Position(), distance));
}

engine::Routine TrafficManager::TrafficDestroyer(glm::vec3 pos, float distance) {
  animateNow = false;
  for (const auto& car : _trafficCars) {
    if (!car) continue;
    const glm::vec3 p = car->transform().Position();
    if (pos.z < p.z + distance) {
      ExplosionEffect.DoEmitAndSound(p + car->transform().Up(), 1, 2.f);
      car->SendCarUp();
    }
  }
  // Recycling waits for the next frame, so Update cannot move the cars just sent up within this
  // one.
  co_await engine::NextFrame();
  animateNow = true;
}

}  // namespace EndlessRacer
