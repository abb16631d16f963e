#pragma once
// One pooled traffic car: drives forward in its lane, is bumped forward when hit from behind,
// slides a lane aside when hit from the side (blown up at the road's edge), is blown up by the
// tank, and drops out when it stays stuck inside another car.

#include <optional>

#include "endless/i_destroyable.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/physics/box_collider.h"
#include "platform/tween/sequence.h"

namespace EndlessRacer {

class TrafficManager;

class BouncyTrafficCar : public engine::Component, public IDestroyable {
 public:
  enum class HitDirection : int { Front = 0, Rear = 1, Left = 2, Right = 3 };

  float Speed = 5;
  engine::Ref<engine::BoxCollider> triggerCollider;
  RECORD_FIELDS(Speed, triggerCollider)

  float _currentSpeed = 0;
  int _laneRecord = 0;
  float _stayTime = 0;
  engine::Sequence _speedSeq;
  glm::vec3 _moveDirection{0.f, 0.f, 1.f};
  bool _immobalized = false;

  int _currentLane() const { return _laneRecord; }
  int currentLine() const { return _laneRecord; }
  // Both names store the lane clamped to the lanes that exist.
  void set_currentLane(int lane);
  void setCurrentLine(int lane) { set_currentLane(lane); }
  bool canGoLeft() const { return _laneRecord - 1 >= 0; }
  bool canGoRight() const { return _laneRecord + 1 < LaneCount(); }
  // The x the car slides toward after a side hit, while it slides.
  std::optional<float> SlideTarget() const { return slide_target_; }

  void DestroyObject() override { SendCarUp(); }
  void SendCarUp();
  HitDirection DetermineHitDirection(const engine::Collider& other) const;
  void DoForwardYoyoSpeed(float changeSpeed, float originalSpeed, float changeTime);
  void HandleLeftCollision();
  void HandleRightCollision();
  void OnReAligned();

  void Awake() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  int LaneCount() const;
  float LaneX(int lane) const;
  void ForwardBump();
  void SlideTo(int lane);
  void KillBump();
  std::optional<float> slide_target_;
};

}  // namespace EndlessRacer
