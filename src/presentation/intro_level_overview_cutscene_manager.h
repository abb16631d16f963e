#pragma once
// Holds a level layout's overview fly-over: its timeline and the camera that films it (with a
// letterbox). The opening sequencer plays it; it has no behaviour of its own.

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class Camera;
class PlayableDirector;
}  // namespace engine

class LevelOverviewCutsceneManager : public engine::Component {
 public:
  engine::Ref<engine::PlayableDirector> _timelineDirector;
  engine::Ref<engine::Camera> _Cam;
  RECORD_FIELDS(_timelineDirector, _Cam)
};
