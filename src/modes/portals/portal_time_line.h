#pragma once
// The portal tunnel's own sequence: the player's car model (or a stand-in) rides the tunnel's
// timeline, shaking, with the tunnel camera shaking too. Everything dies with the tunnel.

#include <string>
#include <vector>

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/render/mesh_renderer.h"
#include "platform/timeline/playable_director.h"

class PortalTimeLine : public engine::Component {
 public:
  engine::Ref<engine::PlayableDirector> _timelineDirector;
  engine::Ref<engine::GameObject> TimelinePlayerCar;
  engine::Ref<engine::GameObject> Camera;
  std::vector<engine::Ref<engine::GameObject>> ParticlesWrap;
  engine::Ref<engine::MeshRenderer> PortalEffectMesh;
  RECORD_FIELDS(_timelineDirector, TimelinePlayerCar, Camera, ParticlesWrap, PortalEffectMesh)

  void Start() override;
  // The car model that rides the tunnel (nullptr when the stand-in shows).
  engine::GameObject* LoadedCar() const { return loaded_car_.Get(); }

 private:
  void OnTimelineStopped(engine::PlayableDirector&) {}
  engine::GameObject* LoadCarModel();
  engine::GameObject* BodyOnly(const std::string& resource, engine::Transform* parent);
  engine::Routine ShowNextFrame(engine::GameObject& holder);
  engine::Ref<engine::GameObject> loaded_car_;
};
