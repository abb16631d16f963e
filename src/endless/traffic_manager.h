#pragma once
// The endless traffic: a fixed pool of cars created when the scene starts and recycled for ever.
// A car the camera has left 15 units behind is placed again 300 to 899 units ahead on a random
// lane. A second, equal pool joins the recycling while a bonus runs.

#include <string>
#include <vector>

#include "endless/particle_sound_pack.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/physics/box_collider.h"

namespace EndlessRacer {

class BouncyTrafficCar;

class TrafficManager : public engine::Component {
 public:
  struct TrafficCars {
    std::string trafficCar;  // template resource path
    int frequence = 1;       // copies in each pool
    RECORD_FIELDS(trafficCar, frequence)
  };

  static inline engine::Ref<TrafficManager> instance;
  static TrafficManager* Instance() { return instance.Get(); }

  engine::Ref<engine::GameObject> reference;
  std::vector<engine::Ref<engine::GameObject>> lines;
  ParticleSoundPack ExplosionEffect;
  bool animateNow = true;
  std::vector<TrafficCars> trafficCars;
  int TrafficLayer = 0;  // layer mask with one bit
  RECORD_FIELDS(lines, ExplosionEffect, animateNow, trafficCars, TrafficLayer)

  std::vector<engine::Ref<BouncyTrafficCar>> _trafficCars;
  std::vector<engine::Ref<BouncyTrafficCar>> _tankTrafficCars;

  void CreateTraffic();
  void AnimateTraffic();
  void ReAlignTraffic(BouncyTrafficCar& car);
  bool CheckIfClipping(const engine::BoxCollider& box) const;
  void UpdateTrafficFrequency();
  void ResetFarAwayTraffic();
  void DestroyTrafficInRadius(const engine::Transform& pos, float distance);
  engine::Routine TrafficDestroyer(glm::vec3 pos, float distance);

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void FillPool(std::vector<engine::Ref<BouncyTrafficCar>>& pool);
  float ReferenceZ() const;
};

}  // namespace EndlessRacer
