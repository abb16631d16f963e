#pragma once
// The game's sound service: four sources (music, effects, interface, collision), the table of 50
// named sounds, the menu and gameplay music lists, and the car-audio factor the vehicle multiplies
// into all of its own audio.
//
//   SoundManager::Instance->PlaySound(SoundNames::Click, SoundType::Effect, 1, false);
//
// One service serves the whole run: the first one becomes `Instance` and keeps its object across
// scene loads (the gameplay track is picked in the main menu and played in the level); a copy in
// a later scene destroys its own object. Because every scene brings its own event hub, the
// service follows `EventManager::HubChanged` and listens to each new hub, so the sliders, pause
// and resume keep working after the first scene change.

#include <vector>

#include "data/event_manager.h"
#include "data/scene_instance.h"
#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_field_codecs.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "presentation/background_sound.h"
#include "presentation/sound_enums.h"
#include "presentation/sounds.h"

class SoundManager : public engine::Component {
 public:
  static inline SceneInstance<SoundManager> Instance;

  // Set by the level layer: the player car's nitro source (muted while paused), or null when
  // no level runs. A plain function so it holds nothing across scenes.
  static inline engine::AudioSource* (*PlayerNitroSound)() = nullptr;

  std::vector<BackgroundSound> MainMenuBgSounds;
  // At least four: the gameplay tutorial plays entry 3.
  std::vector<BackgroundSound> GamePlayBgSounds;
  int CurrentSelectedBgIndex = 0;
  float MainMenuBgSound_Default = 0;
  float GamePlayBgSound_Default = 0;
  float MusicVolume = 0;
  float SoundVolume = 0;
  // Read by the vehicle each time it sets a volume of its own audio.
  float EngineVolumePercentageDecrease = 0.5f;
  float InitlPercentageDecrease = 0.5f;
  float volumeChangeSpeed = 1;
  engine::Ref<engine::AudioSource> BGSource;
  engine::Ref<engine::AudioSource> EffectsSource;
  engine::Ref<engine::AudioSource> UISource;
  engine::Ref<engine::AudioSource> CollisionSound;
  // Indexed by SoundNames value.
  std::vector<Sounds> gameSounds;
  std::vector<engine::Ref<engine::AudioSource>> AllCarsSounds;
  BgType CurrentTypeOfBgSound = BgType::MainMenuBg;
  bool IsGameplayRunning = false;
  float SuppresingGameplayBgSound = 0;
  engine::AudioClipPtr CacheGameplayClip;
  RECORD_FIELDS(MainMenuBgSounds, GamePlayBgSounds, CurrentSelectedBgIndex, MainMenuBgSound_Default,
                GamePlayBgSound_Default, MusicVolume, SoundVolume, EngineVolumePercentageDecrease,
                InitlPercentageDecrease, volumeChangeSpeed, BGSource, EffectsSource, UISource,
                CollisionSound, gameSounds, AllCarsSounds, CurrentTypeOfBgSound, IsGameplayRunning,
                SuppresingGameplayBgSound, CacheGameplayClip)

  // Music (the id is then ignored) or a table sound on one of the other three sources.
  void PlaySound(SoundNames name, SoundType type, float volumeScale, bool isLooping);
  // Music, effects or interface source; Collision does nothing.
  void StopSound(SoundType type);
  void ChangeBg(SoundNames AudioClipName, BgType BgType);
  // Picks the gameplay track for the next levels (the main menu asks 1 s after it starts).
  void CacheTheGameplaySound(BgType Type);
  engine::AudioClipPtr GetRandomBgSound();

  // Level flow: gameplay music and car audio on; the player quits the level.
  void OnGameStart();
  void OnGameEnd();
  void AddCarSound(engine::AudioSource* source);
  // The clip of a sound of the table (empty when the table lacks it).
  engine::AudioClipPtr TableClip(SoundNames name) const;
  // Car-audio factor to 0 (cutscenes), or back on.
  void StopEngineSound();
  void ToogleEngineSound(bool Status);
  void Initvolume();

  // Event hub handlers.
  void OnSoundVolumeChange(float Volume);
  void OnMusicVolumeChange(float Volume);
  void OnGamePause();
  void OnGameResume();

  // The car is held silent (pause, cutscene, intro): the sound slider then leaves it silent.
  bool IsCarAudioHeld() const;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

 private:
  bool IsService() const;
  void Listen(EventManager& hub);
  void StopListening();
  float MusicLevel() const;
  void SetCarAudio(bool on);
  void MuteNitro(bool mute);
  int DrawIndex(const std::vector<BackgroundSound>& list, const char* which);
  engine::AudioClipPtr LoadMenuClip(const BackgroundSound& track) const;

  engine::Ref<EventManager> hub_;
  bool car_audio_held_ = false;
  bool volumes_from_profile_ = false;
};
