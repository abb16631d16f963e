#pragma once
// A camera shot that drives a real camera while it is live: cutscene and overview timelines move
// and zoom virtual cameras, and the CameraBrain on the rendering camera follows the live one with
// the highest priority (ties: the one enabled last), copying its pose and lens field of view.

#include <vector>

#include "platform/assets/fields.h"
#include "platform/core/component.h"

namespace engine {

class World;

class VirtualCamera : public Component {
 public:
  float fieldOfView = 60.f;  // the lens, degrees
  int priority = 10;
  RECORD_FIELDS(fieldOfView, priority)

  void OnEnable() override;
  void OnDisable() override;

  // The shot a brain in `world` follows now, or nullptr.
  static VirtualCamera* Live(const World* world);

 private:
  std::uint64_t enabled_order_ = 0;
};

}  // namespace engine
