// What a source's voice carries to the mixer: volume, mute, mixer group, listener volume,
// distance and pan, and filters.

#include "platform/audio/audio_system.h"

#include <gtest/gtest.h>

#include "audio_test_clips.h"
#include "platform/audio/audio_high_pass_filter.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_low_pass_filter.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/decibels.h"
#include "platform/core/world.h"

namespace engine {
namespace {

// Steps a world by one frame and reads back the voice that the AudioSystem lists for a playing
// source. Playing starts the source, a test then changes fields on the source, mixer group,
// listener or filters, and OnlyVoice runs the frame that carries those changes into a VoiceState.
// No sound is rendered here: the checks are on the gains and cutoffs in that state.
class AudioSystemTest : public ::testing::Test {
 protected:
  AudioSystemTest() {
    world.MakeCurrent();
    // The world takes ownership of the system, so this raw pointer is good for as long as the
    // world member lives.
    system = &world.AddSystem(std::make_unique<AudioSystem>(world));
  }
  AudioSource& Playing(const char* name, glm::vec3 at = {}) {
    GameObject& g = world.CreateObject(name);
    g.transform().SetPosition(at);
    auto* s = g.AddComponent<AudioSource>();
    // Ten seconds of clip outlast the few 1/60 s frames a test steps, so the voice can't run out
    // between checks.
    s->clip = test::ConstantClip(0.1f, 10.f);
    s->Play();
    return *s;
  }
  // The result refers into the system's own list, so read it before the next call, which steps
  // another frame.
  const VoiceState& OnlyVoice() {
    world.Frame(1.f / 60);
    EXPECT_EQ(system->Voices().size(), 1u);
    return system->Voices().front();
  }

  World world;
  AudioSystem* system = nullptr;
};

TEST_F(AudioSystemTest, GainFoldsVolumeMuteGroupAndListenerVolume) {
  AudioMixer::Description d;
  d.groups = {{"Master", "", 0}, {"Music", "Master", 0}};
  d.exposed = {{"bgVolume", "Music"}};
  AudioMixerPtr mixer = AudioMixer::Create("Game", d, nullptr);
  AudioSource& s = Playing("Music");
  s.volume = 0.8f;
  s.outputAudioMixerGroup = mixer->FindGroup("Music");
  // The exposed parameter is in decibels: about -6 dB comes back as a gain of 0.5, and 0.8 * 0.5 *
  // 0.5 gives 0.2.
  mixer->SetFloat("bgVolume", LinearToDecibels(0.5f));
  AudioListener::SetVolume(0.5f);
  const VoiceState& v = OnlyVoice();
  EXPECT_NEAR(v.gain_left, 0.8f * 0.5f * 0.5f, 1e-5);
  EXPECT_EQ(v.gain_left, v.gain_right) << "2D sound is centred";

  s.mute = true;
  EXPECT_EQ(OnlyVoice().gain_left, 0.f);
  s.mute = false;
  s.volume = 3.f;
  // The listener volume is set through a static call, so it's put back to 1 here. That leaves 1
  // (clamped from 3) * 0.5 for the group.
  AudioListener::SetVolume(1.f);
  EXPECT_NEAR(OnlyVoice().gain_left, 0.5f, 1e-5) << "volume is clamped to 1";
}

TEST_F(AudioSystemTest, PositionalSoundFadesWithDistanceAndPansToTheListener) {
  GameObject& camera = world.CreateObject("Camera");
  camera.AddComponent<AudioListener>();
  AudioSource& s = Playing("Crash", {4, 0, 0});  // to the listener's right
  s.spatialBlend = 1;
  s.minDistance = 1;
  s.maxDistance = 20;
  // At distance 4 with minDistance 1 the gain is 1 / 4, and all of it goes to the right channel.
  const VoiceState& v = OnlyVoice();
  EXPECT_NEAR(v.gain_right, 0.25f, 1e-5) << "minDistance / distance";
  EXPECT_NEAR(v.gain_left, 0.f, 1e-5) << "hard right";

  // Distance 100 counts as 20, so the gain is 1 / 20. A centred sound has that full gain on both
  // channels, not half on each.
  s.transform().SetPosition({0, 0, 100});  // far ahead: held at maxDistance, centred
  const VoiceState& far = OnlyVoice();
  EXPECT_NEAR(far.gain_left, 1.f / 20, 1e-5);
  EXPECT_NEAR(far.gain_right, 1.f / 20, 1e-5);

  camera.transform().SetEulerAngles({0, 180, 0});  // turned round: the right is now left
  s.transform().SetPosition({4, 0, 0});
  EXPECT_NEAR(OnlyVoice().gain_left, 0.25f, 1e-5);

  s.spatialBlend = 0;
  EXPECT_NEAR(OnlyVoice().gain_left, 1.f, 1e-5) << "2D ignores distance";
}

TEST_F(AudioSystemTest, FiltersOnTheSourceObjectReachTheVoice) {
  AudioSource& s = Playing("Turbo");
  auto* high = s.gameObject().AddComponent<AudioHighPassFilter>();
  high->cutoffFrequency = 10000;
  EXPECT_EQ(OnlyVoice().high_pass_hz, 10000.f);
  EXPECT_EQ(OnlyVoice().low_pass_hz, 0.f);
  // A disabled filter has to read as 0 Hz, the same as no filter at all.
  high->SetEnabled(false);
  s.gameObject().AddComponent<AudioLowPassFilter>()->cutoffFrequency = 800;
  EXPECT_EQ(OnlyVoice().high_pass_hz, 0.f);
  EXPECT_EQ(OnlyVoice().low_pass_hz, 800.f);
}

}  // namespace
}  // namespace engine
