#pragma once
// A scene with the event hub, the profile and the shipped sound service template, with every
// play recorded. Volumes start at "Sound" 0.4 and "Music" 0.5.

#include <memory>

#include "data/data_fixture.h"
#include "data/event_manager.h"
#include "platform/assets/scene_builder.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/recording_audio.h"
#include "presentation/sound_manager.h"

namespace stuntcar::test {

class SoundFixture : public DataFixture {
 protected:
  static constexpr float kFrame = 1.f / 60;

  SoundFixture() {
    world().MakeCurrent();
    auto& audio = world().AddSystem(std::make_unique<engine::AudioSystem>(world()));
    audio.AddBackend(recording_);
    SoundManager::PlayerNitroSound = nullptr;
    NewScene();
    Profile().SetSoundVolume(0.4f);
    Profile().SetMusicVolume(0.5f);
    engine::GameObject* service = engine::Instantiate("Templates/SoundManager");
    EXPECT_TRUE(service) << "the shipped sound service template";
    world().Frame(kFrame);  // Start: the volumes are read
  }
  ~SoundFixture() override {
    SoundManager::PlayerNitroSound = nullptr;
    engine::AudioClip::ClearCache();
  }

  // What a scene load leaves: kept objects only, then the next scene's hub and managers.
  void NewScene() {
    world().DestroySceneObjects();
    engine::GameObject& g = AddManagers();
    g.AddComponent<EventManager>();
  }

  SoundManager& Sound() { return *SoundManager::Instance.Get(); }
  EventManager& Hub() { return *EventManager::instance.Get(); }
  engine::RecordingAudio& Recorded() { return *recording_; }

 private:
  std::shared_ptr<engine::RecordingAudio> recording_ = std::make_shared<engine::RecordingAudio>();
};

}  // namespace stuntcar::test
