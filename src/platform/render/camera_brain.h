#pragma once
// Sits next to a Camera and, after every LateUpdate, puts it where the live VirtualCamera is, with
// that shot's field of view. With no live shot the camera is left alone (the chase camera drives
// it then).

#include "platform/assets/fields.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {

class VirtualCamera;

class CameraBrain : public Component {
 public:
  int ExecutionOrder() const override { return 2000; }
  void LateUpdate() override;

  // The shot followed in the last frame, or nullptr.
  VirtualCamera* activeCamera() const { return active_.Get(); }

 private:
  Ref<VirtualCamera> active_;
};

}  // namespace engine
