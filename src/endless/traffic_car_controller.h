#pragma once
// A traffic car driven by its rigid body instead of by its transform: keeps its distance to the
// car ahead (seen by a trigger volume reaching three car lengths ahead), speeds up every 4 s,
// changes lanes when asked, and stops for good once it has hit something after its spawn
// protection.

#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "endless/i_destroyable.h"
#include "platform/assets/ref_codec.h"
#include "platform/audio/audio_field_codecs.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/light.h"

namespace EndlessRacer {

class TrafficManager;

class TrafficCarController : public engine::Component, public IDestroyable {
 public:
  enum class ChangingLines : int { Straight = 0, Right = 1, Left = 2 };

  engine::Ref<engine::BoxCollider> bodyCollider;
  int currentLine = 0;
  float maximumSpeed = 10;
  std::vector<engine::Ref<engine::GameObject>> wheelModels;
  std::vector<engine::Ref<engine::Light>> headLights;
  std::vector<engine::Ref<engine::Light>> brakeLights;
  std::vector<engine::Ref<engine::Light>> signalLights;
  engine::AudioClipPtr engineSound;
  engine::AudioMixerGroupPtr mixer;
  RECORD_FIELDS(bodyCollider, currentLine, maximumSpeed, wheelModels, headLights, brakeLights,
                signalLights, engineSound, mixer)

  engine::Ref<TrafficManager> trafficPool;
  engine::Ref<engine::Rigidbody> rigid;
  bool immobilized = false;
  engine::Ref<engine::BoxCollider> triggerCollider;
  ChangingLines changingLines = ChangingLines::Straight;
  float _maximumSpeed = 10;
  float desiredSpeed = 0;
  float distance = 50;
  glm::quat steeringAngle{1.f, 0.f, 0.f, 0.f};
  float wheelRotation = 0;
  float spawnProtection = 0;
  engine::Ref<engine::AudioSource> engineSoundSource;

  INVOKABLE(TrafficCarController, SpeedUp, ChangeLines)
  void DestroyObject() override { gameObject().SetActive(false); }
  void OnReAligned();
  void SpeedUp() { distance = 50; }
  void ChangeLines();

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  TrafficManager* Pool();
  float LaneX(int lane);
  int LaneCount();
  void MakeTriggerVolume();
  void SetLayers(engine::Transform& t, int layer);
};

}  // namespace EndlessRacer
