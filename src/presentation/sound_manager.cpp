#include "presentation/sound_manager.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "data/economy_manager.h"
#include "platform/assets/component_registry.h"
#include "platform/assets/resource_path.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"

REGISTER_COMPONENT(SoundManager)

namespace {

constexpr const char* kMenuTrackFolder = "Sounds/MainMenu/";

// Stored volumes come from the preferences store, which the shell can write anything into.
float SafeVolume(float v, float fallback) {
  // Tested first because comparisons with NaN are false, so the clamp would pass it on. Otherwise
  // 1.7 becomes 1 and -0.2 becomes 0.
  if (std::isnan(v)) return fallback;
  return std::clamp(v, 0.f, 1.f);
}

}  // namespace

void SoundManager::Awake() {
  if (!Instance.Claim(this)) {
    engine::Object::Destroy(&gameObject());
    return;
  }
  gameObject().world().KeepAcrossLoads(transform().Root()->gameObject());

  const std::string where = transform().Path();
  if (!BGSource || !EffectsSource || !UISource || !CollisionSound)
    engine::Log::Errorf(
        "SoundManager on {}: a source is not set (BGSource, EffectsSource, "
        "UISource, CollisionSound); its sounds are skipped",
        where);
  if (gameSounds.size() != static_cast<std::size_t>(kSoundNamesCount))
    engine::Log::Errorf(
        "SoundManager on {}: gameSounds holds {} entries, not {}; the missing "
        "ones play nothing",
        where, gameSounds.size(), kSoundNamesCount);
}

bool SoundManager::IsService() const {
  return !IsDestroyPending() && Instance.Holds(this);
}

void SoundManager::OnEnable() {
  if (!IsService()) return;
  EventManager::HubChanged.Add(this, &SoundManager::Listen);
  // The event reports later hubs; one that already exists has to be picked up here.
  if (EventManager* hub = EventManager::instance.Get()) Listen(*hub);
}

void SoundManager::OnDisable() {
  EventManager::HubChanged.Remove(this, &SoundManager::Listen);
  StopListening();
}

void SoundManager::Start() {
  if (IsService() && !volumes_from_profile_) Initvolume();
}

// Each scene brings its own hub; the old one died with its scene and took our handlers with it.
void SoundManager::Listen(EventManager& hub) {
  if (hub_.Get() == &hub) return;
  // The service may start before the profile exists (the start-up wakes its managers later).
  if (!volumes_from_profile_) Initvolume();
  // Detaches from the previous hub if it is still alive, so a replaced hub can't keep driving the
  // volumes.
  StopListening();
  hub_ = &hub;
  hub.OnSoundVolumeChangeEvent.Add(this, &SoundManager::OnSoundVolumeChange);
  hub.OnMusicVolumeChangeEvent.Add(this, &SoundManager::OnMusicVolumeChange);
  hub.OnGamePaused.Add(this, &SoundManager::OnGamePause);
  hub.OnGameResumeEvent.Add(this, &SoundManager::OnGameResume);
}

void SoundManager::StopListening() {
  if (EventManager* hub = hub_.Get()) {
    hub->OnSoundVolumeChangeEvent.Remove(this, &SoundManager::OnSoundVolumeChange);
    hub->OnMusicVolumeChangeEvent.Remove(this, &SoundManager::OnMusicVolumeChange);
    hub->OnGamePaused.Remove(this, &SoundManager::OnGamePause);
    hub->OnGameResumeEvent.Remove(this, &SoundManager::OnGameResume);
  }
  hub_.Clear();
}

// The player's music setting times the track's own volume: 0.5 with a track at 0.8 gives 0.4.
float SoundManager::MusicLevel() const {
  switch (CurrentTypeOfBgSound) {
    case BgType::MainMenuBg:
      return MusicVolume * MainMenuBgSound_Default;
    case BgType::GamePlayBg:
      return MusicVolume * GamePlayBgSound_Default;
  }
  return MusicVolume;
}

engine::AudioClipPtr SoundManager::TableClip(SoundNames name) const {
  const int i = static_cast<int>(name);
  if (i < 0 || i >= static_cast<int>(gameSounds.size())) {
    engine::Log::Errorf("SoundManager: no sound table entry {} (the table holds {})", i,
                        gameSounds.size());
    return nullptr;
  }
  return gameSounds[static_cast<std::size_t>(i)].clip;
}

void SoundManager::PlaySound(SoundNames name, SoundType type, float volumeScale, bool isLooping) {
  // A profile that woke after the service, in the same scene, is read before the first sound.
  if (!volumes_from_profile_) Initvolume();
  float volume = volumeScale;
  if (type == SoundType::Effect || type == SoundType::UISource) volume *= SoundVolume;

  engine::AudioSource* source = nullptr;
  switch (type) {
    case SoundType::BackGround:
      if (engine::AudioSource* music = BGSource.Get()) {
        // The id, scale and loop flag do not apply: the lists pick the track, the source loops.
        music->clip = GetRandomBgSound();
        music->volume = MusicLevel();
        music->Play();
      }
      return;
    case SoundType::Effect:
      source = EffectsSource.Get();
      if (source) source->loop = isLooping;
      break;
    case SoundType::UISource:
      source = UISource.Get();
      if (source) source->loop = isLooping;
      break;
    case SoundType::Collision:
      source = CollisionSound.Get();
      break;
    default:
      return;
  }
  if (!source) return;
  source->volume = volume;
  source->clip = TableClip(name);
  source->Play();
}

void SoundManager::StopSound(SoundType type) {
  engine::AudioSource* source = nullptr;
  switch (type) {
    case SoundType::BackGround:
      source = BGSource.Get();
      break;
    case SoundType::Effect:
      source = EffectsSource.Get();
      break;
    case SoundType::UISource:
      source = UISource.Get();
      break;
    default:
      return;
  }
  if (source) source->Stop();
}

void SoundManager::ChangeBg(SoundNames AudioClipName, BgType BgType) {
  // Set before playing, because the clip choice and the music level both branch on it.
  CurrentTypeOfBgSound = BgType;
  PlaySound(AudioClipName, SoundType::BackGround, 1, false);
}

int SoundManager::DrawIndex(const std::vector<BackgroundSound>& list, const char* which) {
  if (list.empty()) {
    engine::Log::Errorf("SoundManager on {}: {} is empty; no music plays", transform().Path(),
                        which);
    return -1;
  }
  return engine::Random::Global().Range(0, static_cast<int>(list.size()));
}

engine::AudioClipPtr SoundManager::LoadMenuClip(const BackgroundSound& track) const {
  // A bare file name: the list may only pick tracks from the menu folder.
  if (!engine::IsSafeName(track.ClipName)) {
    engine::Log::Errorf("SoundManager on {}: menu track name \"{}\" is not a plain file name",
                        transform().Path(), track.ClipName);
    return nullptr;
  }
  return engine::AudioClip::Load(kMenuTrackFolder + track.ClipName);
}

// Menu music is drawn afresh on each call, along with its volume. Gameplay music returns the clip
// cached earlier, so CacheTheGameplaySound has to have run for that type first.
engine::AudioClipPtr SoundManager::GetRandomBgSound() {
  switch (CurrentTypeOfBgSound) {
    case BgType::MainMenuBg: {
      const int i = DrawIndex(MainMenuBgSounds, "MainMenuBgSounds");
      if (i < 0) return nullptr;
      CurrentSelectedBgIndex = i;
      const BackgroundSound& track = MainMenuBgSounds[static_cast<std::size_t>(i)];
      MainMenuBgSound_Default = track.Volume;
      return LoadMenuClip(track);
    }
    case BgType::GamePlayBg:
      return CacheGameplayClip;
  }
  return nullptr;
}

void SoundManager::CacheTheGameplaySound(BgType Type) {
  switch (Type) {
    case BgType::GamePlayBg: {
      // Drawn even for the tutorial, so a valid index remains when the list is too short for the
      // fixed track. An empty list leaves the previously cached clip and volume in place.
      int i = DrawIndex(GamePlayBgSounds, "GamePlayBgSounds");
      if (i < 0) return;
      EconomyManager* profile = EconomyManager::instance.Get();
      if (profile && profile->IsGamePlayTutorial()) {
        constexpr int kTutorialTrack = 3;
        if (kTutorialTrack >= static_cast<int>(GamePlayBgSounds.size())) {
          engine::Log::Errorf(
              "SoundManager on {}: the gameplay tutorial plays track {}, but "
              "GamePlayBgSounds holds {}; a random track plays",
              transform().Path(), kTutorialTrack, GamePlayBgSounds.size());
        } else {
          i = kTutorialTrack;
        }
      }
      CurrentSelectedBgIndex = i;
      const BackgroundSound& track = GamePlayBgSounds[static_cast<std::size_t>(i)];
      CacheGameplayClip = track.SoundClip;
      GamePlayBgSound_Default = track.Volume;
      return;
    }
    case BgType::MainMenuBg: {
      const int i = DrawIndex(MainMenuBgSounds, "MainMenuBgSounds");
      if (i < 0) return;
      const BackgroundSound& track = MainMenuBgSounds[static_cast<std::size_t>(i)];
      LoadMenuClip(track);  // warms the clip cache; the clip itself is not kept
      CurrentSelectedBgIndex = i;
      MainMenuBgSound_Default = track.Volume;
      return;
    }
  }
}

// Works from the unscaled base, so repeated calls don't compound: with base 0.5 and SoundVolume
// 0.8, switching on gives 0.4 each time. The flag tells an explicit hold from a factor that is 0
// because the slider is.
void SoundManager::SetCarAudio(bool on) {
  car_audio_held_ = !on;
  EngineVolumePercentageDecrease = on ? InitlPercentageDecrease * SoundVolume : 0.f;
}

// With the slider at 0 the product below is 0 as well, so that silence doesn't count as a hold and
// raising the slider brings the car back.
bool SoundManager::IsCarAudioHeld() const {
  if (car_audio_held_) return true;
  // A zero factor while the car would be heard means it was silenced by a direct write of the
  // field (the level intro does that).
  return EngineVolumePercentageDecrease == 0.f && InitlPercentageDecrease * SoundVolume > 0.f;
}

void SoundManager::OnGameStart() {
  CurrentTypeOfBgSound = BgType::GamePlayBg;
  PlaySound(SoundNames::GamePlayBg, SoundType::BackGround, 1, false);
  IsGameplayRunning = true;
  SetCarAudio(true);
}

// Empties the car source list so the next level starts collecting from nothing; the music source
// is left alone.
void SoundManager::OnGameEnd() {
  IsGameplayRunning = false;
  AllCarsSounds.clear();
}

void SoundManager::AddCarSound(engine::AudioSource* source) {
  // The service outlives level loads; the sources of cars gone with their level are dropped
  // here, so a thousand restarts do not keep a thousand cars' worth of entries.
  std::erase_if(AllCarsSounds, [](const engine::Ref<engine::AudioSource>& s) { return !s; });
  if (source) AllCarsSounds.emplace_back(source);
}

void SoundManager::StopEngineSound() {
  SetCarAudio(false);
}

void SoundManager::ToogleEngineSound(bool Status) {
  SetCarAudio(Status);
}

void SoundManager::Initvolume() {
  EconomyManager* profile = EconomyManager::instance.Get();
  // Nothing to apply yet, and nothing wrong: the start-up wakes the service before its
  // managers. The volumes are read when a scene's hub brings the profile, or at the first sound.
  if (!profile) return;
  InitlPercentageDecrease = EngineVolumePercentageDecrease;
  SoundVolume = SafeVolume(profile->SoundVolume(), 1.f);
  MusicVolume = SafeVolume(profile->MusicVolume(), 0.5f);
  volumes_from_profile_ = true;
  if (engine::AudioSource* music = BGSource.Get()) music->volume = MusicLevel();
  EngineVolumePercentageDecrease = EngineVolumePercentageDecrease * SoundVolume;
  car_audio_held_ = false;
}

void SoundManager::OnSoundVolumeChange(float Volume) {
  // Decided before the volume changes: a held car stays silent whatever the slider says.
  const bool held = IsCarAudioHeld();
  // NaN keeps the current volume.
  SoundVolume = SafeVolume(Volume, SoundVolume);
  // Gives the sources the bare slider value at once; the next PlaySound sets its own volume again.
  for (engine::Ref<engine::AudioSource>* source : {&EffectsSource, &UISource, &CollisionSound})
    if (engine::AudioSource* s = source->Get()) s->volume = SoundVolume;
  if (!held) EngineVolumePercentageDecrease = InitlPercentageDecrease * SoundVolume;
}

void SoundManager::OnMusicVolumeChange(float Volume) {
  MusicVolume = SafeVolume(Volume, MusicVolume);
  if (engine::AudioSource* music = BGSource.Get()) music->volume = MusicLevel();
}

// Does nothing when no provider is set or it returns null. Muting leaves the source's volume
// untouched, so unmuting needs no saved value.
void SoundManager::MuteNitro(bool mute) {
  if (!PlayerNitroSound) return;
  if (engine::AudioSource* nitro = PlayerNitroSound()) nitro->mute = mute;
}

void SoundManager::OnGamePause() {
  SetCarAudio(false);
  MuteNitro(true);
}

void SoundManager::OnGameResume() {
  SetCarAudio(true);
  MuteNitro(false);
}
