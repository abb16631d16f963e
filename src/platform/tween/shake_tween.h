#pragma once
// A shake: the value jumps between random offsets around where it started, `vibrato` times a
// second, each offset roughly opposite the last (within `randomness` degrees), shrinking to
// nothing over the shake when `fadeOut` is set, and ends where it started. Offsets come from the
// world's seeded random source, so runs repeat.

#include <functional>
#include <glm/vec3.hpp>
#include <vector>

#include "platform/tween/tween_core.h"

namespace engine::detail {

class ShakeTween : public TweenCore {
 public:
  ShakeTween(std::function<glm::vec3()> get, std::function<void(const glm::vec3&)> set,
             glm::vec3 strength, int vibrato, float randomness, bool snapping, bool fade_out);

 protected:
  void TakeStartValues() override;
  void Apply(float eased, int loop) override;

 private:
  std::function<glm::vec3()> get_;
  std::function<void(const glm::vec3&)> set_;
  glm::vec3 strength_;
  int vibrato_;
  float randomness_;
  bool snapping_, fade_out_;
  glm::vec3 start_{0.f};
  std::vector<glm::vec3> points_;
};

}  // namespace engine::detail
