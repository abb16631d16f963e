#pragma once
// A crate that breaks: anything driving into its trigger swaps the whole crate for its broken
// model and plays the crash once, at the authored volume scaled by the sound setting.

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"

namespace engine {
class AudioSource;
class BoxCollider;
class MeshRenderer;
}  // namespace engine

class CrashCrate : public engine::Component {
  INVOKABLE(CrashCrate, Test)

 public:
  engine::Ref<engine::MeshRenderer> wholeCrate;
  engine::Ref<engine::BoxCollider> boxCollider;
  engine::Ref<engine::GameObject> fracturedCrate;
  engine::Ref<engine::AudioSource> crashAudioClip;
  RECORD_FIELDS(wholeCrate, boxCollider, fracturedCrate, crashAudioClip)

  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;
  // The swap without the sound.
  void Test();

  bool Broken() const { return broken_; }

 private:
  void Swap();
  bool broken_ = false;
  float authored_volume_ = 1.f;
};
