/*
 * Drives a traffic car through its rigid body. OnTriggerStay measures the gap to traffic ahead,
 * FixedUpdate turns that gap into a wanted speed and blends velocity and heading towards it, and
 * ChangeLines only sets a request that FixedUpdate carries out over many steps. A collision
 * immobilizes the car until OnReAligned resets it for another trip. Awake builds the trigger
 * volume that the gap measurement depends on, and lane positions and the traffic layer come from
 * the traffic manager.
 */
#include "endless/traffic_car_controller.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "endless/audio_helper.h"
#include "endless/traffic_manager.h"
#include "platform/assets/component_registry.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/collision.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/physics_types.h"

REGISTER_COMPONENT(EndlessRacer::TrafficCarController)

namespace EndlessRacer {

namespace {
float Clamp01(float v) {
  return std::clamp(v, 0.f, 1.f);
}
float MoveTowards(float from, float to, float step) {
  // Within one step of the goal it returns the goal itself, so the value never overshoots and
  // swings around it.
  return std::fabs(to - from) <= step ? to : from + (to > from ? step : -step);
}
// The layer of a one-bit mask, or -1.
int LayerOf(int mask) {
  // A mask of 8 gives layer 3; an empty mask or one with several bits, such as 12, gives -1.
  return mask > 0 && std::has_single_bit(static_cast<unsigned>(mask))
             ? std::countr_zero(static_cast<unsigned>(mask))
             : -1;
}
}  // namespace

TrafficManager* TrafficCarController::Pool() {
  // Looked up on use and then kept, so a car that wakes before the manager still finds it later.
  if (!trafficPool) trafficPool = TrafficManager::Instance();
  return trafficPool.Get();
}

int TrafficCarController::LaneCount() {
  TrafficManager* pool = Pool();
  return pool ? static_cast<int>(pool->lines.size()) : 0;
}

float TrafficCarController::LaneX(int lane) {
  TrafficManager* pool = Pool();
  // With no usable lane marker the car's own x is the answer, so a lane change towards that lane
  // counts as finished at once.
  if (!pool || lane < 0 || lane >= LaneCount() || !pool->lines[lane])
    return transform().Position().x;
  return pool->lines[lane]->transform().Position().x;
}

void TrafficCarController::Awake() {
  rigid = gameObject().GetComponent<engine::Rigidbody>();
  if (engine::Rigidbody* rb = rigid.Get()) {
    rb->SetDrag(1.f);
    rb->SetAngularDrag(4.f);
    rb->SetMaxAngularVelocity(2.5f);
    // Height, pitch and roll are locked; turning about the vertical axis stays free because
    // steering needs it.
    rb->SetConstraints(engine::RigidbodyConstraints::FreezePositionY |
                       engine::RigidbodyConstraints::FreezeRotationX |
                       engine::RigidbodyConstraints::FreezeRotationZ);
  }
  // Lights are for show only: cheap, and they light nothing.
  for (engine::Light* light : gameObject().GetComponentsInChildren<engine::Light>(true)) {
    light->renderMode = engine::LightRenderMode::ForceVertex;
    light->cullingMask = 0;
  }
  distance = 50;
  if (!bodyCollider) bodyCollider = gameObject().GetComponentInChildren<engine::BoxCollider>(true);
  MakeTriggerVolume();
  engineSoundSource = AudioHelper::NewAudioSource(gameObject(), "Engine Sound", 10.f, 25.f, 1.f,
                                                  engineSound, true, true, false, mixer);
  if (engineSoundSource) engineSoundSource->pitch = 3.5f;
  // Keeps the recorded speed as the base for later draws, since OnReAligned overwrites
  // maximumSpeed.
  _maximumSpeed = maximumSpeed;
  if (TrafficManager* pool = Pool()) {
    const int layer = LayerOf(pool->TrafficLayer);
    if (layer >= 0) SetLayers(transform(), layer);
    // This must follow SetLayers, which has just put the whole tree, the trigger volume included,
    // on the traffic layer.
    const int volume_layer = engine::LayerMask::NameToLayer("TrafficCarVolume");
    if (triggerCollider && volume_layer >= 0) triggerCollider->gameObject().SetLayer(volume_layer);
  }
}

void TrafficCarController::MakeTriggerVolume() {
  engine::BoxCollider* body = bodyCollider.Get();
  if (!body) {
    engine::Log::Errorf("Endless: traffic car '{}' has no box collider for its trigger volume",
                        gameObject().Name());
    return;
  }
  engine::GameObject& volume = gameObject().world().CreateObject("TriggerVolume", &transform());
  const engine::Transform& bt = body->transform();
  volume.transform().SetPose(body->bounds().center(), bt.Rotation());
  volume.transform().SetLocalScale(bt.LocalScale());
  auto* box = volume.AddComponent<engine::BoxCollider>();
  const glm::vec3 size = body->Size();
  const glm::vec3 centre = body->Center();
  const glm::vec3 new_size(size.x * 1.5f, size.y, size.z * 4.f);
  box->SetSize(new_size);
  // Moves the longer box forward so that its rear stays level with the body's rear. For a body 4
  // long centred at 0, the box is 16 long with its centre at 0 + 8 - 2 = 6, so it spans -2 to 14.
  box->SetCenter(glm::vec3(centre.x, 0.f, centre.z + new_size.z / 2.f - size.z / 2.f));
  box->SetTrigger(true);
  triggerCollider = box;
}

void TrafficCarController::SetLayers(engine::Transform& t, int layer) {
  t.gameObject().SetLayer(layer);
  for (engine::Transform* child : t.Children()) SetLayers(*child, layer);
}

void TrafficCarController::Start() {
  // The trigger only reports a gap while something is inside it. SpeedUp puts the gap back to 50
  // every 4 s, without which a car would stay slow after the road ahead had cleared.
  InvokeRepeating("SpeedUp", 4.f, 4.f);
  for (auto* list : {&headLights, &brakeLights, &signalLights})
    for (const auto& light : *list)
      if (light) light->renderMode = engine::LightRenderMode::ForceVertex;
}

void TrafficCarController::Update() {
  const float dt = engine::Time::deltaTime();
  spawnProtection += dt;
  for (const auto& wheel : wheelModels) {
    if (!wheel) continue;
    wheelRotation += desiredSpeed * 20.f * dt;
    wheel->transform().SetLocalEulerAngles(glm::vec3(wheelRotation, 0.f, 0.f));
  }
}

void TrafficCarController::FixedUpdate() {
  engine::Rigidbody* rb = rigid.Get();
  if (!rb) return;
  const float step = engine::Time::fixedDeltaTime();
  if (!immobilized) {
    // A gap of 10 or less asks for a stop, 35 for half speed and 60 or more for full speed. The
    // reset value of 50 gives 0.8, so a maximum of 10 yields 8.
    desiredSpeed = maximumSpeed * Clamp01((distance - 10.f) / 50.f);
    transform().SetRotation(glm::slerp(transform().Rotation(), steeringAngle, Clamp01(3.f * step)));
  } else {
    // A crashed car loses its wanted speed at 1 unit per second, so it rolls out instead of
    // stopping dead.
    desiredSpeed = MoveTowards(desiredSpeed, 0.f, Clamp01(step));
  }
  const glm::vec3 want = transform().Forward() * desiredSpeed;
  const float t = Clamp01(3.f * step);
  // Moves only part of the way to the wanted velocity: a step of 0.02 s covers 6% of the
  // difference. Pushes from collisions therefore fade out over several steps.
  rb->SetVelocity(rb->Velocity() + (want - rb->Velocity()) * t);
  rb->SetAngularVelocity(rb->AngularVelocity() * (1.f - Clamp01(10.f * step)));
  if (immobilized) return;
  const float x = transform().Position().x;
  // The cases only choose a target heading; the slerp above turns the car from the next step on.
  // Lane markers must have x growing with their index, and a lane counts as reached 0.5 short of
  // its marker: moving right to a marker at x = 4 ends at 3.5.
  switch (changingLines) {
    case ChangingLines::Straight:
      steeringAngle = glm::quat(1.f, 0.f, 0.f, 0.f);
      break;
    case ChangingLines::Right:
      // A request to leave the road at the outermost lane is dropped, which also covers a missing
      // lane list.
      if (currentLine >= LaneCount() - 1) {
        changingLines = ChangingLines::Straight;
      } else if (x >= LaneX(currentLine + 1) - 0.5f) {
        currentLine += 1;
        changingLines = ChangingLines::Straight;
      } else {
        steeringAngle = engine::Transform::QuatFromEuler(glm::vec3(0.f, 5.f, 0.f));
      }
      break;
    case ChangingLines::Left:
      if (currentLine <= 0) {
        changingLines = ChangingLines::Straight;
      } else if (x <= LaneX(currentLine - 1) + 0.5f) {
        currentLine -= 1;
        changingLines = ChangingLines::Straight;
      } else {
        steeringAngle = engine::Transform::QuatFromEuler(glm::vec3(0.f, -5.f, 0.f));
      }
      break;
  }
}

void TrafficCarController::OnTriggerStay(engine::Collider& other) {
  // Other cars' trigger volumes are ignored, so only solid bodies count as traffic ahead.
  if (other.IsTrigger()) return;
  TrafficManager* pool = Pool();
  if (!pool || other.gameObject().Layer() != LayerOf(pool->TrafficLayer)) return;
  // The car's own colliders share the layer and would otherwise give a false gap.
  if (other.transform().IsChildOf(transform()) || &other.transform() == &transform()) return;
  distance = glm::distance(transform().Position(), other.transform().Position());
}

void TrafficCarController::OnCollisionEnter(const engine::Collision&) {
  // Contacts in the first half second after placement do not count as a crash.
  if (!immobilized && spawnProtection >= 0.5f) immobilized = true;
}

void TrafficCarController::OnReAligned() {
  engine::Log::Info("On Realligned");
  immobilized = false;
  spawnProtection = 0;
  if (engine::Rigidbody* rb = rigid.Get()) {
    rb->SetVelocity(glm::vec3(0.f));
    rb->SetAngularVelocity(glm::vec3(0.f));
  }
  changingLines = ChangingLines::Straight;
  // Draws from the base speed, not the last draw, so speeds do not creep up with each reuse: a
  // base of 10 always gives 10 to 15.
  maximumSpeed = gameObject().world().random().Range(_maximumSpeed, 1.5f * _maximumSpeed);
  distance = 50;
}

void TrafficCarController::ChangeLines() {
  // A lane change under way is finished before another request is taken.
  if (changingLines != ChangingLines::Straight) return;
  changingLines =
      gameObject().world().random().Range(0, 2) == 0 ? ChangingLines::Right : ChangingLines::Left;
}

}  // namespace EndlessRacer
