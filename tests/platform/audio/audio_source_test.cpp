// Sources as the game drives them: play, stop, loop, pause, one-shots, pitch, and what the
// recording backend and the run journal make of it.

#include "platform/audio/audio_source.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "audio_test_clips.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/recording_audio.h"
#include "platform/core/journal.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace engine {
namespace {

using test::ConstantClip;

// Builds sources in a small World, steps it by hand at 60 frames a second and looks at the result
// from several sides. A source's own state and the events in the recording backend can be read
// straight after a call such as Play or Stop, while the system's voice list is read after at least
// one more frame. Clip lengths are whole numbers of frames, so a test can stand one frame before
// the end of a clip and then step over it.
constexpr float kFrame = 1.f / 60;

class AudioSourceTest : public ::testing::Test {
 protected:
  // The members below are constructed before this body runs, so `recording` is ready to be handed
  // over. The world owns the system; `system` only points at it.
  AudioSourceTest() {
    world.MakeCurrent();
    system = &world.AddSystem(std::make_unique<AudioSystem>(world));
    system->AddBackend(recording);
    system->SetVoiceDetail(true);  // these tests read the voice list, which counting skips
  }
  // `path` "A/B" makes B under A.
  AudioSource& NewSource(std::string path, AudioClipPtr clip) {
    Transform* parent = nullptr;
    std::size_t slash;
    // Takes one name off the front per round. For "Sound/Effects" the only round finds or makes
    // Sound and leaves "Effects" as the path. That last name is not looked up: it makes a new
    // object on each call.
    while ((slash = path.find('/')) != std::string::npos) {
      const std::string head = path.substr(0, slash);
      Transform* found = parent ? parent->Find(head) : nullptr;
      // Only the first name is looked up in the world; once there is a parent, later names are
      // searched for under it.
      if (!found && !parent)
        if (GameObject* root = world.Find(head)) found = &root->transform();
      parent = found ? found : &world.CreateObject(head, parent).transform();
      path = path.substr(slash + 1);
    }
    GameObject& g = world.CreateObject(path, parent);
    auto* s = g.AddComponent<AudioSource>();
    // Set after AddComponent, which has already enabled the source on its active object.
    // Play-on-awake, on by default, had no clip then, so a new source is idle and has recorded
    // nothing.
    s->clip = std::move(clip);
    return *s;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kFrame);
  }

  World world;
  AudioSystem* system = nullptr;
  std::shared_ptr<RecordingAudio> recording = std::make_shared<RecordingAudio>();
};

TEST_F(AudioSourceTest, PlayStopAndOneShotsAreRecordedWithTheirSettings) {
  AudioSource& music = NewSource("Music", ConstantClip(0.1f, 10.f, 1000, "menu"));
  AudioSource& fx = NewSource("Sound/Effects", ConstantClip(0.1f, 1.f, 1000, "click"));
  music.volume = 0.25f;
  music.loop = true;
  music.Play();
  Frames(2);
  fx.volume = 0.4f;
  fx.pitch = 1.5f;
  // A one-shot brings its own clip, so the source's "click" is never recorded. Its volume is the
  // source's times the scale given here: 0.4 * 0.7 = 0.28.
  fx.PlayOneShot(ConstantClip(0.1f, 1.f, 1000, "coin"), 0.7f);
  music.Stop();

  const std::vector<AudioEvent>& events = recording->Events();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].kind, AudioEvent::Kind::Play);
  EXPECT_EQ(events[0].source, "Music");
  EXPECT_EQ(events[0].clip, "menu");
  EXPECT_FLOAT_EQ(events[0].volume, 0.25f);
  EXPECT_TRUE(events[0].loop);
  // Play came before the first step, hence frame 0; the one-shot came after two steps and carries
  // frame 2.
  EXPECT_EQ(events[0].frame, 0);

  EXPECT_EQ(events[1].kind, AudioEvent::Kind::OneShot);
  EXPECT_EQ(events[1].source, "Sound/Effects");
  EXPECT_EQ(events[1].clip, "coin");
  EXPECT_FLOAT_EQ(events[1].volume, 0.4f * 0.7f);
  EXPECT_FLOAT_EQ(events[1].pitch, 1.5f);
  EXPECT_FALSE(events[1].loop);
  EXPECT_EQ(events[1].frame, 2);

  EXPECT_EQ(events[2].kind, AudioEvent::Kind::Stop);
  // Plays takes in one-shots and leaves stops out, so LastPlay is the coin although a Stop was
  // recorded after it.
  EXPECT_EQ(recording->Plays("Sound/Effects").size(), 1u);
  EXPECT_EQ(recording->LastPlay()->clip, "coin");
  EXPECT_FALSE(music.isPlaying());
}

TEST_F(AudioSourceTest, OneShotClipEndsOnTimeLoopKeepsGoing) {
  AudioSource& once = NewSource("Once", ConstantClip(0.1f, 0.5f));
  AudioSource& looped = NewSource("Looped", ConstantClip(0.1f, 0.5f));
  looped.loop = true;
  once.Play();
  looped.Play();
  Frames(29);
  EXPECT_TRUE(once.isPlaying());
  EXPECT_NEAR(once.time(), 29 * kFrame, 1e-4);
  Frames(1);
  EXPECT_FALSE(once.isPlaying()) << "0.5 s clip is over after 30 frames";
  EXPECT_EQ(once.time(), 0.f);
  Frames(45);
  EXPECT_TRUE(looped.isPlaying());
  // 75 frames are 1.25 s; two rounds of the 0.5 s clip come off, which leaves 0.25 s.
  EXPECT_NEAR(looped.time(), 75 * kFrame - 1.f, 1e-3) << "wrapped twice";
  EXPECT_EQ(recording->Plays("Looped").size(), 1u) << "a loop is one play";
  EXPECT_EQ(recording->SoundingVoices(), 1u);
}

TEST_F(AudioSourceTest, PitchTwoPlaysAClipInHalfTheTimeOnRealTime) {
  AudioSource& s = NewSource("Engine", ConstantClip(0.1f, 1.f));
  // At pitch 2 the 1 s clip lasts 0.5 s, or 30 frames. The steps count in full although game time
  // stands still.
  s.pitch = 2;
  world.clock().SetTimeScale(0);  // a paused game still hears its sounds
  s.Play();
  Frames(29);
  EXPECT_TRUE(s.isPlaying());
  Frames(1);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, SecondPlayCutsOffTheFirstAndOneShotsStackOnTop) {
  AudioSource& s = NewSource("Effects", ConstantClip(0.1f, 1.f, 1000, "paint"));
  s.loop = true;
  s.Play();
  Frames(10);
  s.clip = ConstantClip(0.1f, 1.f, 1000, "tick");
  s.loop = false;
  s.Play();
  EXPECT_NEAR(s.time(), 0.f, 1e-6) << "restarted from the beginning";
  s.PlayOneShot(ConstantClip(0.1f, 2.f), 1);
  s.PlayOneShot(ConstantClip(0.1f, 2.f), 1);
  Frames(1);
  // One voice for "tick" and one for each one-shot; the looping "paint" has left none behind. The
  // source's own voice is listed before its one-shots.
  ASSERT_EQ(system->Voices().size(), 3u);
  EXPECT_EQ(system->Voices()[0].clip->name(), "tick");
  // 61 frames have now passed since the second Play, about 1.02 s: past the end of the 1 s "tick",
  // well short of the one-shots' 2 s.
  Frames(60);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(s.OneShotCount(), 2u) << "one-shots play out on their own";
  s.Stop();
  EXPECT_EQ(s.OneShotCount(), 0u);
}

TEST_F(AudioSourceTest, ChangingTheClipWhilePlayingEndsIt) {
  AudioSource& s = NewSource("Music", ConstantClip(0.1f, 5.f));
  s.Play();
  Frames(3);
  // Same level, length and name, but another clip object: what matters is which clip it is, not
  // what it holds. The source stops reading as playing at once, and its voice is gone after the
  // next frame.
  s.clip = ConstantClip(0.1f, 5.f);
  EXPECT_FALSE(s.isPlaying());
  Frames(1);
  EXPECT_TRUE(system->Voices().empty());
}

TEST_F(AudioSourceTest, PauseHoldsThePlaceAndUnPauseGoesOn) {
  AudioSource& s = NewSource("Siren", ConstantClip(0.1f, 2.f));
  s.Play();
  Frames(30);
  s.Pause();
  EXPECT_FALSE(s.isPlaying());
  // Paused frames do not count towards the place: 30 before and 30 after make 1 s, with these 60
  // left out.
  Frames(60);
  EXPECT_NEAR(s.time(), 0.5f, 1e-4);
  s.UnPause();
  EXPECT_TRUE(s.isPlaying());
  Frames(30);
  EXPECT_NEAR(s.time(), 1.f, 1e-4);
}

TEST_F(AudioSourceTest, ListenerPauseHoldsAllButSourcesThatIgnoreIt) {
  AudioSource& game = NewSource("Game", ConstantClip(0.1f, 2.f));
  AudioSource& menu = NewSource("Menu", ConstantClip(0.1f, 2.f));
  menu.ignoreListenerPause = true;
  game.Play();
  menu.Play();
  AudioListener::SetPause(true);
  Frames(30);
  EXPECT_EQ(game.time(), 0.f);
  EXPECT_NEAR(menu.time(), 0.5f, 1e-4);
  // Unlike Pause on the source itself, which makes isPlaying false.
  EXPECT_TRUE(game.isPlaying()) << "held, not stopped";
  AudioListener::SetPause(false);
  Frames(30);
  EXPECT_NEAR(game.time(), 0.5f, 1e-4);
}

TEST_F(AudioSourceTest, TimeSetWhileStoppedIsWhereTheNextPlayStarts) {
  AudioSource& s = NewSource("Music", ConstantClip(0.1f, 4.f));
  // Leaves 1 s of the 4 s clip, so 60 frames reach its end.
  s.SetTime(3.f);
  s.Play();
  EXPECT_NEAR(s.time(), 3.f, 1e-6);
  Frames(60);
  EXPECT_FALSE(s.isPlaying());
  s.Play();
  EXPECT_EQ(s.time(), 0.f) << "the start time is used once";
}

TEST_F(AudioSourceTest, DisablingStopsAndEnablingPlaysOnAwake) {
  GameObject& g = world.CreateObject("Car");
  // Inactive first, so the source is not enabled before its clip and loop are set. Activation then
  // starts it at once, without a frame being stepped.
  g.SetActive(false);
  auto* s = g.AddComponent<AudioSource>();
  s->clip = ConstantClip(0.1f, 5.f);
  s->loop = true;
  g.SetActive(true);
  EXPECT_TRUE(s->isPlaying()) << "playOnAwake";
  g.SetActive(false);
  EXPECT_FALSE(s->isPlaying());
  {
    LogCapture log;
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(log.Contains("Cannot play the disabled audio source on Car"));
  }
  s->playOnAwake = false;
  g.SetActive(true);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, NoClipPlaysNothingAnEmptyClipIsRecordedButSilent) {
  AudioSource& none = NewSource("None", nullptr);
  none.Play();
  EXPECT_FALSE(none.isPlaying());
  EXPECT_TRUE(recording->Events().empty());

  // A clip without samples still makes a play event, so its name reaches the record, but it never
  // becomes a voice. A null clip does not even make the event.
  AudioSource& empty = NewSource("Empty", AudioClip::FromSamples("missing", 22050, 1, {}));
  empty.Play();
  EXPECT_FALSE(empty.isPlaying());
  ASSERT_EQ(recording->Plays().size(), 1u);
  EXPECT_EQ(recording->Plays()[0].clip, "missing");
  Frames(1);
  EXPECT_TRUE(system->Voices().empty());
}

TEST_F(AudioSourceTest, HeadlessTheVoicesAreOnlyCounted) {
  system->SetVoiceDetail(false);
  AudioSource& s = NewSource("Effects", ConstantClip(0.1f, 1.f, 1000, "paint"));
  s.loop = true;
  s.Play();
  s.PlayOneShot(ConstantClip(0.1f, 2.f), 1);
  Frames(1);
  EXPECT_EQ(recording->SoundingVoices(), 2u);
  EXPECT_TRUE(system->Voices().empty());
  s.clip = ConstantClip(0.1f, 1.f, 1000, "tick");  // the old clip's voice no longer counts
  Frames(1);
  // The one-shot is what remains: it holds to the clip it was started with, whatever the source's
  // clip becomes.
  EXPECT_EQ(recording->SoundingVoices(), 1u);
}

TEST_F(AudioSourceTest, DestroyedSourceLeavesNoVoice) {
  AudioSource& s = NewSource("Crash Sound", ConstantClip(0.1f, 5.f));
  s.Play();
  Frames(1);
  EXPECT_EQ(system->Voices().size(), 1u);
  Object::Destroy(&s.gameObject());
  // The object goes at the end of the first frame, so the second is the one sure to run without
  // it.
  Frames(2);
  EXPECT_TRUE(system->Voices().empty());
}

TEST_F(AudioSourceTest, EachPlayIsAJournalLine) {
  // The process id keeps test runs going on side by side from writing to the same file.
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("stuntcar-audio-journal-" + std::to_string(::getpid()));
  ASSERT_TRUE(Journal::Open(file, nullptr));
  AudioSource& s = NewSource("SoundManager/EffectsSource", ConstantClip(0.1f, 1.f, 1000, "toast"));
  s.volume = 0.28f;
  s.Play();
  s.Stop();
  // Closed before the file is read back, so the line is complete on disk.
  Journal::Close();
  std::ifstream in(file);
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(in, line)) lines.push_back(line);
  std::filesystem::remove(file);
  ASSERT_EQ(lines.size(), 1u) << "plays only";
  const auto j = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(j["kind"], "audio");
  EXPECT_EQ(j["event"], "play");
  EXPECT_EQ(j["source"], "SoundManager/EffectsSource");
  EXPECT_EQ(j["clip"], "toast");
  // The float 0.28f is about 1.2e-9 above 0.28, too far for this comparison. It passes only if the
  // journal writes the short decimal and not the float widened to double.
  EXPECT_DOUBLE_EQ(j["volume"].get<double>(), 0.28);
  EXPECT_EQ(j["loop"], false);
}

}  // namespace
}  // namespace engine
