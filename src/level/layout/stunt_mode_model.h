#pragma once
// A stunt spot of a stunt course: a trigger across the road that tells the stunts mode when the
// player's car passes it while it is the next spot to pass. Its marker mesh (with a second marker
// as the marker's first child) shows the spot's state; its second child is a beacon shown while
// it is the next spot.

#include <vector>

#include "data/game_enum.h"
#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"

GAME_ENUM(StuntState, None, ToBePassed, Passed)

class StuntModeModel : public engine::Component {
 public:
  StuntState State = StuntState::None;
  engine::Ref<engine::MeshRenderer> EndPointMeshRenderer;
  std::vector<engine::Ref<engine::ParticleSystem>> ConfettiParticles;
  RECORD_FIELDS(State, EndPointMeshRenderer, ConfettiParticles)

  void OnTriggerEnter(engine::Collider& other) override;

  // The second marker: the first child of the marker's object.
  engine::MeshRenderer* InnerMarker() const;
  // The object shown while this is the next spot: the spot's second child.
  engine::GameObject* NextBeacon() const;
};
