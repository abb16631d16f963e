/*
 * Wrecks a car when the hub reports its health at zero, and undoes the wreck some seconds later.
 * The event reaches OnCarHealthEnd, which changes the body through ChangeCarWreckProperties,
 * throws the car and schedules DelayedTimeStop and RestoreTheCar by name. The state shared by
 * wreck and restore is mass_before_wreck_: while it holds a value, a wreck is in progress. Wreck
 * just deals the damage that leads to the event.
 */
#include "level/wreck/car_wreckage.h"

#include <algorithm>

#include "data/event_manager.h"
#include "level/car_properties.h"
#include "level/game_play_manager.h"
#include "level/vxt_camera.h"
#include "platform/assets/component_registry.h"
#include "platform/core/clock.h"
#include "platform/core/dev_mode.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"
#include "presentation/time_manager.h"

REGISTER_COMPONENT(CarWreckage)

namespace {

// The car's body colliders (not its wheels, not its triggers).
template <class F>
void ForBodyColliders(engine::GameObject& car, F&& f) {
  for (engine::BoxCollider* c : car.GetComponentsInChildren<engine::BoxCollider>(true))
    if (!c->IsTrigger()) f(*c);
  for (engine::MeshCollider* c : car.GetComponentsInChildren<engine::MeshCollider>(true))
    if (!c->IsTrigger()) f(*c);
}

}  // namespace

CarProperties* CarWreckage::Car() const {
  return gameObject().GetComponentInChildren<CarProperties>(true);
}

void CarWreckage::OnEnable() {
  Subscribe(true);
}

void CarWreckage::OnDisable() {
  Subscribe(false);
}

void CarWreckage::Subscribe(bool on) {
  hub_.Set(on, [this](EventManager& hub, bool on) {
    hub.OnCarHealthZero.Bind(on, this, &CarWreckage::OnCarHealthEnd);
  });
}

void CarWreckage::Update() {
  if (engine::DevMode() && engine::Input::GetKeyDown("l")) Wreck();
}

void CarWreckage::Wreck() {
  CarProperties* car = Car();
  if (!car || !car->IsHealthBased) return;
  // One more than the health left, so the cut to int still covers a fraction: 12.7 gives 13.7 and
  // then 13. Health at or below zero still deals 1.
  car->TakeDamage(static_cast<int>(std::max(1.f, car->HealthAmount + 1.f)));
}

void CarWreckage::OnCarHealthEnd(CarProperties* car) {
  // The event carries whichever car ended, so one meant for another car stops here.
  if (!car || car != Car()) return;
  GamePlayManager* level = GamePlayManager::Instance.Get();
  if (!car->IsPlayer && level) level->_OnGoingLevel.AICarsWrecked += 1;
  rb = gameObject().GetComponent<engine::Rigidbody>();
  ChangeCarWreckProperties(true);
  VXT_Camera* chase = level ? level->ChaseCamera() : nullptr;
  if (chase) chase->cameraMode = CameraMode::WRECKAGE;
  HasWrecked = true;
  if (engine::Rigidbody* body = rb.Get()) {
    // The crash speed goes first, so it does not add to the throw. The mass is already cut by now:
    // a car of 1500 weighs 500, and the force of 0.2 * 640000 = 128000 lifts it three times as
    // hard.
    body->SetVelocity(glm::vec3(0.f));
    // A push for one physics step, straight up from the car's roof.
    body->AddForce(transform().Up() * (0.2f * UpwardcollisionForce), engine::ForceMode::Force);
    engine::Random& dice = gameObject().world().random();
    glm::vec3 spin;
    // Draws until the point lies inside the unit ball, so no direction is favoured: (0.9, 0.9,
    // 0.1) has a squared length of 1.63 and is drawn again.
    do {
      spin = glm::vec3(dice.Range(-1.f, 1.f), dice.Range(-1.f, 1.f), dice.Range(-1.f, 1.f));
    } while (glm::dot(spin, spin) > 1.f);
    body->AddTorque(spin * 700.f, engine::ForceMode::Impulse);
  }
  // A second wreck starts the wait anew; without this, one at 6 s would be undone at 10 s by the
  // first wreck's call instead of at 16 s.
  CancelInvoke("RestoreTheCar");
  Invoke("DelayedTimeStop", 0.01f);
  Invoke("RestoreTheCar", kRestoreSeconds);
  CarProperties* player = CarProperties::_CarProperties.Get();
  if (!car->IsPlayer && chase && player) {
    const glm::vec3 to_wreck = transform().Position() - player->transform().Position();
    // Negative when the wreck lies behind the player: facing +z with the wreck 8 behind gives -8,
    // and the camera looks back.
    chase->ForceLookBack = glm::dot(to_wreck, player->transform().Forward()) < 0.f;
  }
}

void CarWreckage::ChangeCarWreckProperties(bool wreck) {
  GamePlayManager* level = GamePlayManager::Instance.Get();
  engine::Rigidbody* body = rb.Get() ? rb.Get() : gameObject().GetComponent<engine::Rigidbody>();
  if (wreck) {
    if (level && level->FrictionLessMaterial)
      ForBodyColliders(gameObject(),
                       [&](engine::Collider& c) { c.SetMaterial(*level->FrictionLessMaterial); });
    if (!body) return;
    // A second wreck before the restore keeps the one lightened mass.
    if (!mass_before_wreck_) {
      // Without the guard a second wreck would take 500 for the own mass of a 1500 car, and the
      // restore would leave it at 500.
      mass_before_wreck_ = body->Mass();
      body->SetMass(body->Mass() / kMassDivisor);
    }
    body->SetDetectionMode(engine::CollisionDetectionMode::ContinuousSpeculative);
    body->SetInterpolation(engine::RigidbodyInterpolation::Extrapolate);
    return;
  }
  ForBodyColliders(gameObject(), [](engine::Collider& c) { c.ClearMaterial(); });
  if (!body) return;
  if (mass_before_wreck_) body->SetMass(*mass_before_wreck_);
  mass_before_wreck_.reset();
  body->SetVelocity(glm::vec3(0.f));
  body->SetDetectionMode(engine::CollisionDetectionMode::Discrete);
  body->SetInterpolation(engine::RigidbodyInterpolation::Interpolate);
}

void CarWreckage::DelayedTimeStop() {
  GamePlayManager* level = GamePlayManager::Instance.Get();
  TimeManager* slow = level ? level->TimerManager.Get() : nullptr;
  if (!slow) return;
  slow->DoSlowmotion(SlowMotionScenario::Wreckage, 0.05f, 2);
  // One recovery step at once, as the slow motion's own step would take next frame.
  const float step = (1.f / slow->slowdownLength) * engine::Time::unscaledDeltaTime();
  // With a slowdownLength of 2 and a frame of 0.02 s the step is 0.01, so a scale of 0.05 becomes
  // 0.06.
  engine::Time::SetTimeScale(std::clamp(engine::Time::timeScale() + step, 0.f, 1.f));
}

void CarWreckage::RestoreTheCar() {
  ChangeCarWreckProperties(false);
  if (CarProperties* car = Car()) car->RestoreHealth();
}
