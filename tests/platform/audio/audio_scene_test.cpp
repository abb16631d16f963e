// Audio components placed in scene files: fields by name, clip and group references, and a
// source that plays on awake once the tree is built.

#include <gtest/gtest.h>

#include "platform/assets/scene_builder.h"
#include "platform/assets/temp_assets.h"
#include "platform/audio/audio_high_pass_filter.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/recording_audio.h"
#include "platform/audio/wav_file.h"
#include "platform/core/world.h"

namespace engine {
namespace {

// Empties the clip and mixer caches after each test, since they outlive the world and the
// temporary assets folder.
class AudioSceneTest : public ::testing::Test {
 protected:
  ~AudioSceneTest() override {
    AudioClip::ClearCache();
    AudioMixer::ClearCache();
  }
  test::TempAssets assets;
};

TEST_F(AudioSceneTest, AuthoredSourcePlaysOnAwakeThroughItsGroup) {
  // 22050 mono samples at 22050 Hz make one second of sound at a constant level.
  const std::vector<std::uint8_t> wav = EncodeWav(22050, 1, std::vector<std::int16_t>(22050, 1000));
  assets.Write("Sounds/Car/Turbo.wav", std::string(wav.begin(), wav.end()));
  assets.Write("Audio/Car.json", R"({"groups": [{"name": "Master"},
                                               {"name": "Engine", "parent": "Master", "volume": -6}]})");
  World world;
  world.MakeCurrent();
  auto& system = world.AddSystem(std::make_unique<AudioSystem>(world));
  auto recording = std::make_shared<RecordingAudio>();
  // The system and its backend must be in place before the tree is built, because the source
  // starts playing during the build and that play has to be recorded.
  system.AddBackend(recording);
  system.SetVoiceDetail(true);  // the recording backend alone only counts voices

  SceneBuilder builder(world, "inline");
  builder.BuildList(Json::parse(R"([
    {"name": "Main Camera", "components": [{"type": "AudioListener"}]},
    {"name": "Car", "position": [0, 0, 2], "children": [{"name": "Turbo Sound AudioSource", "components": [
      {"type": "AudioSource", "clip": "Sounds/Car/Turbo", "volume": 0.5, "loop": true,
       "spatialBlend": 1, "minDistance": 0.1, "maxDistance": 0.5,
       "outputAudioMixerGroup": {"mixer": "Audio/Car", "group": "Engine"}},
      {"type": "AudioHighPassFilter", "cutoffFrequency": 10000, "highpassResonanceQ": 10}]}]}])"),
                    nullptr);
  // Stops here if any field or reference failed to read, since the checks below would then fail
  // for reasons harder to see.
  ASSERT_EQ(builder.ErrorCount(), 0);

  auto* source = world.Find("Car/Turbo Sound AudioSource")->GetComponent<AudioSource>();
  ASSERT_TRUE(source);
  EXPECT_TRUE(source->isPlaying()) << "playOnAwake defaults to true";
  // No frame has run yet, so this one play can come only from building the scene.
  ASSERT_EQ(recording->Plays().size(), 1u);
  EXPECT_EQ(recording->Plays()[0].clip, "Sounds/Car/Turbo");
  EXPECT_EQ(recording->Plays()[0].group, "Master/Engine");
  EXPECT_TRUE(recording->Plays()[0].loop);

  // Voices are worked out during a frame, so one has to pass before they can be read.
  world.Frame(1.f / 60);
  ASSERT_EQ(system.Voices().size(), 1u);
  const VoiceState& v = system.Voices()[0];
  // The car is 2 units away, but distance is held at maxDistance 0.5, so the falloff is 0.1 / 0.5
  // = 0.2. With volume 0.5 and the group's -6 dB, about 0.501, the gain comes to about 0.05.
  EXPECT_NEAR(v.gain_left, 0.5f * std::pow(10.f, -6.f / 20) * 0.2f, 1e-4)
      << "volume x group x min / max distance (farther is held at max)";
  EXPECT_EQ(v.high_pass_hz, 10000.f);
}

}  // namespace
}  // namespace engine
