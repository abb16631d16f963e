#pragma once
// A rotation: the short way to the target orientation, or, for relative tweens and the
// beyond-360 mode, through the Euler angles as given (so +360 about x turns once, and
// incremental loops keep turning).

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/tween/tween_core.h"

namespace engine::detail {

class RotateTween : public TweenCore {
 public:
  RotateTween(std::function<glm::quat()> get, std::function<void(const glm::quat&)> set,
              glm::vec3 euler, bool beyond_360)
      : get_(std::move(get)), set_(std::move(set)), euler_(euler), beyond_360_(beyond_360) {}

  void MakeFrom(bool relative_from) override;

 protected:
  void TakeStartValues() override;
  void Apply(float eased, int loop) override;

 private:
  std::function<glm::quat()> get_;
  std::function<void(const glm::quat&)> set_;
  glm::vec3 euler_;
  bool beyond_360_;
  bool by_angles_ = false;
  glm::quat start_q_{1, 0, 0, 0}, end_q_{1, 0, 0, 0};
  glm::vec3 start_e_{0.f}, change_e_{0.f};
};

}  // namespace engine::detail
