#include "level/props/crash_crate.h"

#include "platform/assets/component_registry.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "presentation/sound_manager.h"

REGISTER_COMPONENT(CrashCrate)

void CrashCrate::Awake() {
  if (crashAudioClip) authored_volume_ = crashAudioClip->volume;
}

void CrashCrate::OnTriggerEnter(engine::Collider& other) {
  // Only something moving breaks it (a car, a thrown prop), not the road it stands on; a broken
  // crate stays broken, so a second car through it plays no second crash.
  if (broken_ || !other.attachedRigidbody()) return;
  Swap();
  if (!crashAudioClip) return;
  SoundManager* sound = SoundManager::Instance.Get();
  crashAudioClip->volume = authored_volume_ * (sound ? sound->SoundVolume : 1.f);
  crashAudioClip->Play();
}

void CrashCrate::Test() {
  Swap();
}

void CrashCrate::Swap() {
  broken_ = true;
  if (wholeCrate) wholeCrate->SetEnabled(false);
  if (boxCollider) boxCollider->SetEnabled(false);
  if (fracturedCrate) fracturedCrate->SetActive(true);
}
