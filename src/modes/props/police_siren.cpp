/*
 * Drives a siren's lamp and sound along two separate paths. Update steps the lamp material through
 * the colour list on a timer, while the sound follows EventManager events for start, end, pause,
 * resume and volume. Those events are bound in OnEnable and unbound in OnDisable, so a disabled
 * siren does not react to them.
 */
#include "modes/props/police_siren.h"

#include "data/event_manager.h"
#include "platform/assets/component_registry.h"
#include "platform/audio/audio_source.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "presentation/sound_manager.h"

REGISTER_COMPONENT(PoliceSiren)

void PoliceSiren::OnEnable() {
  Subscribe(true);
}

void PoliceSiren::OnDisable() {
  Subscribe(false);
}

// One list serves both binding and unbinding, so an event added here is also released on disable.
void PoliceSiren::Subscribe(bool on) {
  EventManager* hub = EventManager::instance.Get();
  if (!hub) return;
  hub->OnGameStart.Bind(on, this, &PoliceSiren::OnGameStart);
  hub->OnLevelComplete.Bind(on, this, &PoliceSiren::OnLevelEnd);
  hub->OnLevelFail.Bind(on, this, &PoliceSiren::OnLevelEnd);
  hub->OnGamePaused.Bind(on, this, &PoliceSiren::OnGamePaused);
  hub->OnGameResumeEvent.Bind(on, this, &PoliceSiren::OnGameResume);
  hub->OnSoundVolumeChangeEvent.Bind(on, this, &PoliceSiren::OnSoundVolumeChange);
}

void PoliceSiren::Start() {
  if (sirenMaterial) sirenMaterial->EnableKeyword("_EMISSION");
}

void PoliceSiren::Update() {
  timeSinceLastColorChange += engine::Time::deltaTime();
  if (timeSinceLastColorChange < colorChangeInterval) return;
  // The overshoot is dropped rather than carried over, so a long frame advances the lamp by one
  // colour at most.
  timeSinceLastColorChange = 0.f;
  // Must come before the modulo below, which would otherwise divide by zero.
  if (emissionColors.empty()) return;
  // With 3 colours the index runs 0, 1, 2 and back to 0; it is a recorded field, so the next line
  // catches a negative stored value.
  currentColorIndex = (currentColorIndex + 1) % static_cast<int>(emissionColors.size());
  if (currentColorIndex < 0) currentColorIndex = 0;
  const auto index = static_cast<std::size_t>(currentColorIndex);
  if (!sirenMaterial) return;
  sirenMaterial->SetColor("_EmissionColor", emissionColors[index]);
  // The lamp textures are optional; a shorter list keeps the texture it has.
  if (index < emissionTextures.size())
    sirenMaterial->SetTexture("_EmissionMap", emissionTextures[index]);
}

float PoliceSiren::SoundVolume() const {
  SoundManager* sound = SoundManager::Instance.Get();
  return sound ? sound->SoundVolume : 1.f;
}

void PoliceSiren::OnGameStart() {
  if (!SirenAudio) return;
  SirenAudio->volume = SirenVolume * SoundVolume();
  SirenAudio->Play();
}

void PoliceSiren::OnLevelEnd() {
  if (SirenAudio) SirenAudio->Stop();
}

void PoliceSiren::OnGamePaused() {
  // Muting leaves the volume field alone, so a volume change during the pause is stored and heard
  // on resume.
  if (SirenAudio) SirenAudio->mute = true;
}

void PoliceSiren::OnGameResume() {
  if (SirenAudio) SirenAudio->mute = false;
}

void PoliceSiren::OnSoundVolumeChange(float) {
  // Reads the manager's current setting and ignores the event's argument; SirenVolume scales it,
  // so 0.5 at a setting of 0.8 gives 0.4.
  if (SirenAudio) SirenAudio->volume = SirenVolume * SoundVolume();
}

void PoliceSiren::TurnOnLight() {
  gameObject().SetActive(true);
}
