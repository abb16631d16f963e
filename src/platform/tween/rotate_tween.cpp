/*
 * Reads the rotation through get_, fixes a start and an end or change, and writes the blend
 * through set_, as a slerp or through Euler angles.
 */
#include "platform/tween/rotate_tween.h"

#include "platform/core/transform.h"

namespace engine::detail {

void RotateTween::TakeStartValues() {
  start_q_ = get_();
  by_angles_ = relative || beyond_360_;
  if (by_angles_) {
    start_e_ = Transform::EulerFromQuat(start_q_);
    change_e_ = relative ? euler_ : euler_ - start_e_;
  } else {
    end_q_ = Transform::QuatFromEuler(euler_);
  }
}

// The current rotation becomes the end, and the start is shown at once.
void RotateTween::MakeFrom(bool relative_from) {
  const glm::vec3 current = Transform::EulerFromQuat(get_());
  by_angles_ = true;
  start_e_ = relative_from ? current + euler_ : euler_;
  change_e_ = current - start_e_;
  started = true;
  set_(Transform::QuatFromEuler(start_e_));
}

// A relative 90 degrees at loop 1, eased 0.5, adds 135.
void RotateTween::Apply(float eased, int loop) {
  if (by_angles_)
    set_(Transform::QuatFromEuler(start_e_ + change_e_ * (static_cast<float>(loop) + eased)));
  else
    set_(glm::slerp(start_q_, end_q_, eased));
}

}  // namespace engine::detail
