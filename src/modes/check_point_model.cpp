#include "modes/check_point_model.h"

#include <glm/geometric.hpp>

#include "level/checkpoints/fake_drift.h"
#include "level/effects/particles_manager.h"
#include "level/game_play_manager.h"
#include "level/mode_flow.h"
#include "level/vehicle/vxt_car_controller_v3.h"
#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "presentation/sound_manager.h"

REGISTER_COMPONENT(CheckPointModel)

bool CheckPointModel::PassesAlong(glm::vec3 car_forward, glm::vec3 road_forward) {
  car_forward.y = road_forward.y = 0.f;
  if (glm::length(car_forward) < 1e-4f || glm::length(road_forward) < 1e-4f) return true;
  return glm::dot(glm::normalize(car_forward), glm::normalize(road_forward)) > kAlongCosine;
}

void CheckPointModel::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& root = other.transform().Root()->gameObject();
  if (!other.gameObject().CompareTag("Player") && !root.CompareTag("Player")) return;
  GamePlayManager* level = GamePlayManager::Instance.Get();
  if (level && level->_CarController) {
    // Put back here, facing along the road as the volume does: the car's own heading when it
    // crossed may be a little sideways (a slide). A car crossing the volume across the road (a
    // road crossing this one) or backwards has not passed it: the reset pose stays where it was.
    VXT_CarControllerV3& car = *level->_CarController;
    if (!PassesAlong(car.transform().Forward(), transform().Forward())) return;
    car.ResetPosition = transform().Position();
    car.ResetRotation = transform().Rotation();
  }
  // Every lap passes the volume again and moves the reset pose on with it; the cheer and the
  // analytics come only the first time.
  if (counted_) return;
  counted_ = true;
  if (auto* particles = root.GetComponent<ParticlesManager>()) particles->StuntPassed();
  if (FakeDrift* drift = FakeDrift::Instance.Get()) {
    drift->WayPtPassed += 1;
    ModeFlow::Design(":WayPt" + std::to_string(drift->WayPtPassed));
  }
  if (SoundManager* sound = SoundManager::Instance.Get())
    sound->PlaySound(SoundNames::ToastGood, SoundType::Effect, 1, false);
}
