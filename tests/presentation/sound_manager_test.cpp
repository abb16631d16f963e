// The sound service: which source plays which clip at what volume, the music lists, the
// car-audio factor, and the hub it listens to after scene loads.

#include "presentation/sound_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/utility_class.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "presentation/sound_fixture.h"

namespace stuntcar::test {
namespace {

using SoundManagerTest = SoundFixture;

// The recorder knows a source by its object path, so the short names used in the tests are looked
// up below the service's root object. The result is null when that source has no recorded play,
// which is why callers assert it before reading fields.
const engine::AudioEvent* LastPlay(engine::RecordingAudio& r, const std::string& source) {
  return r.LastPlay("SoundManager/" + source);
}

TEST_F(SoundManagerTest, PlayCallsReachTheirSourceWithTheScaledVolume) {
  struct Case {
    SoundNames name;
    SoundType type;
    float scale;
    bool loop;
    const char* source;
    const char* clip;
    float volume;
    bool played_loop;
  };
  // "Sound" is 0.4; the collision source takes the scale as it is and keeps its own loop flag.
  const Case cases[] = {
      {SoundNames::Click, SoundType::Effect, 1, false, "EffectsSource", "Sounds/Effects/Click",
       0.4f, false},
      {SoundNames::ToastGood, SoundType::Effect, 0.7f, false, "EffectsSource",
       "Sounds/Effects/ToastGood", 0.28f, false},
      {SoundNames::ToastBad, SoundType::UISource, 0.7f, false, "UISource",
       "Sounds/Effects/ToastBad", 0.28f, false},
      {SoundNames::PaintSound, SoundType::Effect, 1, true, "EffectsSource",
       "Sounds/Effects/PaintSound", 0.4f, true},
      {SoundNames::CarBurnOutSound, SoundType::Effect, 0.35f, true, "EffectsSource",
       "Sounds/Effects/CarBurnOutSound", 0.14f, true},
      {SoundNames::NarrationWritingSound, SoundType::UISource, 1, true, "UISource",
       "Sounds/Effects/NarrationWritingSound", 0.4f, true},
      {SoundNames::GirlAppearingSound, SoundType::Effect, 0.4f, false, "EffectsSource",
       "Sounds/Effects/GirlAppearingSound", 0.16f, false},
      {SoundNames::LevelComplete, SoundType::UISource, 1, false, "UISource",
       "Sounds/Effects/LevelComplete", 0.4f, false},
      {SoundNames::PoolBalls, SoundType::Collision, 0.9f, true, "CollisionSound",
       "Sounds/Effects/PoolBalls", 0.9f, false},
      // The music source ignores the id, scale and loop flag: menu track 0.8 x "Music" 0.5.
      {SoundNames::Click, SoundType::BackGround, 0.2f, false, "BGSource",
       "Sounds/MainMenu/MenuTheme", 0.4f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(UtilityClass::GetEnumName(c.name)) + " on " + c.source);
    Sound().PlaySound(c.name, c.type, c.scale, c.loop);
    const engine::AudioEvent* play = LastPlay(Recorded(), c.source);
    ASSERT_TRUE(play);
    EXPECT_EQ(play->clip, c.clip);
    EXPECT_NEAR(play->volume, c.volume, 1e-5f);
    EXPECT_EQ(play->loop, c.played_loop);
    // Several cases in a row use the same source. Without this, a call that played nothing would
    // still find the play of the case before it.
    Recorded().Clear();
  }
}

// One source holds one clip and one loop flag, so the second call must overwrite both. If the flag
// of the looping ClockTicking stayed set, Click would repeat without end.
TEST_F(SoundManagerTest, ASoundOnABusySourceCutsItOffAndResetsTheLoop) {
  Sound().PlaySound(SoundNames::ClockTicking, SoundType::Effect, 1, true);
  Sound().PlaySound(SoundNames::Click, SoundType::Effect, 1, false);
  engine::AudioSource& effects = *Sound().EffectsSource;
  EXPECT_EQ(effects.clip->name(), "Click");
  EXPECT_FALSE(effects.loop);
  // The click is still expected to sound after one frame of 1/60 s, so replacing the clip must
  // restart the source and not just stop the old sound.
  world().Frame(kFrame);
  EXPECT_TRUE(effects.isPlaying());

  // Stop reaches the music, effects and interface sources; a collision sound plays out.
  Sound().PlaySound(SoundNames::MainMenuBg, SoundType::BackGround, 1, false);
  Sound().PlaySound(SoundNames::WaterSplashSound, SoundType::UISource, 1, false);
  Sound().PlaySound(SoundNames::BowlingPin, SoundType::Collision, 1, false);
  // All four types get the same stop call, so the collision source that still plays below shows
  // that the call leaves that type alone, not that it was never made.
  for (SoundType t :
       {SoundType::BackGround, SoundType::Effect, SoundType::UISource, SoundType::Collision})
    Sound().StopSound(t);
  EXPECT_FALSE(Sound().BGSource->isPlaying());
  EXPECT_FALSE(effects.isPlaying());
  EXPECT_FALSE(Sound().UISource->isPlaying());
  EXPECT_TRUE(Sound().CollisionSound->isPlaying());
}

TEST_F(SoundManagerTest, TheGameplayTrackIsPreparedInTheMenuAndKeptFromLevelToLevel) {
  // A level entered before any menu preparation: no clip, the music source stays silent.
  Sound().OnGameStart();
  EXPECT_FALSE(Sound().BGSource->isPlaying());

  // The tutorial flag matters while the track is being chosen, in CacheTheGameplaySound. It is
  // cleared again before the levels start, and they still play the tutorial's track, so the choice
  // is not made anew at level start.
  Profile().SetIsGamePlayTutorial(true);
  Sound().CurrentTypeOfBgSound = BgType::MainMenuBg;
  Sound().PlaySound(SoundNames::MainMenuBg, SoundType::BackGround, 1, false);
  Sound().CacheTheGameplaySound(BgType::GamePlayBg);
  EXPECT_EQ(Sound().CurrentSelectedBgIndex, 3) << "the gameplay tutorial plays entry 3";
  Profile().SetIsGamePlayTutorial(false);

  // The second round makes no new preparation. It passes only if OnGameEnd leaves the prepared
  // clip in place, and if it empties the car list, since otherwise the count of 1 below would be
  // 2.
  for (int level = 0; level < 2; ++level) {
    Sound().OnGameStart();
    Sound().AddCarSound(
        world().CreateObject("Engine Sound AudioSource").AddComponent<engine::AudioSource>());
    const engine::AudioEvent* music = LastPlay(Recorded(), "BGSource");
    ASSERT_TRUE(music);
    // Entry 3 counts from zero, so it is the fourth track, GamePlay4.
    EXPECT_EQ(music->clip, "Sounds/GamePlay/GamePlay4");
    // The "Music" volume 0.5 times the track's own level 0.6 gives 0.3.
    EXPECT_NEAR(music->volume, 0.5f * 0.6f, 1e-5f);
    EXPECT_TRUE(Sound().IsGameplayRunning);
    // A car's share of 0.5 times the "Sound" volume 0.4 gives 0.2. The music slider has no part in
    // this factor.
    EXPECT_NEAR(Sound().EngineVolumePercentageDecrease, 0.5f * 0.4f, 1e-6f);
    EXPECT_EQ(Sound().AllCarsSounds.size(), 1u);
    Sound().OnGameEnd();
    EXPECT_FALSE(Sound().IsGameplayRunning);
    EXPECT_TRUE(Sound().AllCarsSounds.empty());
  }

  // The music slider acts at once on the playing track's level.
  Sound().OnGameStart();
  // The new level is 0.25 x 0.6 = 0.15: the track's own 0.6 still applies, and no further
  // OnGameStart is needed.
  Hub().OnMusicVolumeChangeEvent.Invoke(0.25f);
  EXPECT_NEAR(Sound().BGSource->volume, 0.25f * 0.6f, 1e-6f);
}

// Each case damages one list and then takes the usual path from menu music through preparation to
// level start. It expects a logged error and a defined result: a playable track where one can
// still be had, silence where none can.
TEST_F(SoundManagerTest, BrokenMusicListsAreLoggedErrorsNotCrashes) {
  struct Case {
    const char* name;
    void (*spoil)(SoundManager&);
    const char* error;
    const char* gameplay_clip;  // the track a level then plays, null for silence
  };
  const Case cases[] = {
      {"empty gameplay list", [](SoundManager& s) { s.GamePlayBgSounds.clear(); },
       "GamePlayBgSounds is empty", nullptr},
      {"tutorial with two tracks", [](SoundManager& s) { s.GamePlayBgSounds.resize(2); },
       "GamePlayBgSounds holds 2", "Sounds/GamePlay/GamePlay"},
      {"empty menu list", [](SoundManager& s) { s.MainMenuBgSounds.clear(); },
       "MainMenuBgSounds is empty", "Sounds/GamePlay/GamePlay4"},
      {"menu track outside its folder",
       [](SoundManager& s) { s.MainMenuBgSounds[0].ClipName = "../GamePlay/GamePlay1"; },
       "is not a plain file name", "Sounds/GamePlay/GamePlay4"},
  };
  // The tutorial asks for entry 3, which is what makes a list of two tracks too short. The flag
  // stays set for all cases, so an undamaged gameplay list gives GamePlay4.
  Profile().SetIsGamePlayTutorial(true);
  // These are copies, taken before any damage. Each case starts from them, so the clear, resize or
  // rename of one case does not reach the next.
  const std::vector<BackgroundSound> menu = Sound().MainMenuBgSounds;
  const std::vector<BackgroundSound> gameplay = Sound().GamePlayBgSounds;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sound().MainMenuBgSounds = menu;
    Sound().GamePlayBgSounds = gameplay;
    // A clip prepared by the case before would otherwise still be there, and the empty gameplay
    // list would seem to play a track.
    Sound().CacheGameplayClip = nullptr;
    c.spoil(Sound());
    engine::LogCapture log;
    Recorded().Clear();
    Sound().CurrentTypeOfBgSound = BgType::MainMenuBg;
    Sound().PlaySound(SoundNames::MainMenuBg, SoundType::BackGround, 1, false);
    Sound().CacheTheGameplaySound(BgType::GamePlayBg);
    Sound().OnGameStart();
    world().Frame(kFrame);
    // The capture covers the menu play, the preparation and the level start together, so the error
    // may come from whichever step meets the damaged list.
    EXPECT_TRUE(log.Contains(c.error));
    if (c.gameplay_clip) {
      ASSERT_TRUE(Sound().BGSource->clip);
      // rfind with position 0 tests for a prefix. For the two-track list the expected text is only
      // the common start of the names, so either remaining track is accepted; the other cases name
      // GamePlay4 itself.
      EXPECT_EQ(Sound().BGSource->clip->resource().rfind(c.gameplay_clip, 0), 0u);
    } else {
      EXPECT_FALSE(Sound().BGSource->isPlaying());
    }
  }
}

// A factor of 0 can mean two things: the car is held silent, or the slider stands at 0. The slider
// must not lift the first, yet must be able to leave the second. The cases hold the car through
// the hub, through the service's own call, and by writing the field directly.
TEST_F(SoundManagerTest, TheSoundSliderLeavesAHeldCarSilentUntilItIsReleased) {
  struct Case {
    const char* name;
    void (*hold)(SoundManager&, EventManager&);
    void (*release)(SoundManager&, EventManager&);
  };
  const Case cases[] = {
      {"pause", [](SoundManager&, EventManager& hub) { hub.OnGamePaused.Invoke(); },
       [](SoundManager&, EventManager& hub) { hub.OnGameResumeEvent.Invoke(); }},
      {"cutscene", [](SoundManager& s, EventManager&) { s.StopEngineSound(); },
       [](SoundManager& s, EventManager&) { s.ToogleEngineSound(true); }},
      {"intro writes the factor",
       [](SoundManager& s, EventManager&) { s.EngineVolumePercentageDecrease = 0; },
       [](SoundManager& s, EventManager&) { s.ToogleEngineSound(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case before left the slider at 0.8. Setting 0.4 again before the level starts gives each
    // case an audible car to hold, and makes the later 0.8 a real change.
    Hub().OnSoundVolumeChangeEvent.Invoke(0.4f);
    Sound().OnGameStart();
    c.hold(Sound(), Hub());
    EXPECT_EQ(Sound().EngineVolumePercentageDecrease, 0.f);
    Hub().OnSoundVolumeChangeEvent.Invoke(0.8f);
    EXPECT_EQ(Sound().EngineVolumePercentageDecrease, 0.f) << "the slider made the car audible";
    // Only the car factor is held. The effects source and the stored volume take the new value at
    // once.
    EXPECT_FLOAT_EQ(Sound().EffectsSource->volume, 0.8f);
    EXPECT_FLOAT_EQ(Sound().SoundVolume, 0.8f);
    c.release(Sound(), Hub());
    // The release uses the slider's present value, 0.5 x 0.8 = 0.4, and not the 0.5 x 0.4 = 0.2
    // from before the hold.
    EXPECT_NEAR(Sound().EngineVolumePercentageDecrease, 0.5f * 0.8f, 1e-6f);
  }

  // A car that is heard follows the slider, down to silence and back.
  Hub().OnSoundVolumeChangeEvent.Invoke(0.f);
  // This zero comes from the slider, not from a hold, so the next move to 0.6 must bring the car
  // back at 0.5 x 0.6 = 0.3.
  EXPECT_EQ(Sound().EngineVolumePercentageDecrease, 0.f);
  Hub().OnSoundVolumeChangeEvent.Invoke(0.6f);
  EXPECT_NEAR(Sound().EngineVolumePercentageDecrease, 0.5f * 0.6f, 1e-6f);
}

TEST_F(SoundManagerTest, PauseMutesTheNitroSourceAndResumeUnmutesIt) {
  // The lambda below captures nothing, and it can name this variable only because it is static.
  // The fixture's destructor clears the hook, so no later test reaches the source through it.
  static engine::Ref<engine::AudioSource> nitro;
  nitro = world().CreateObject("NOS Sound AudioSource").AddComponent<engine::AudioSource>();
  SoundManager::PlayerNitroSound = [] { return nitro.Get(); };
  Hub().OnGamePaused.Invoke();
  EXPECT_TRUE(nitro->mute);
  Hub().OnGameResumeEvent.Invoke();
  EXPECT_FALSE(nitro->mute);
}

TEST_F(SoundManagerTest, TheServiceOutlivesSceneLoadsAndHearsEachNewHub) {
  SoundManager* service = &Sound();
  for (int load = 1; load <= 2; ++load) {
    SCOPED_TRACE("scene load " + std::to_string(load));
    NewScene();
    // The next scene carries its own copy of the service: the copy removes itself.
    engine::Ref<engine::GameObject> copy(engine::Instantiate("Templates/SoundManager"));
    // The frame lets the copy start and remove itself, and gives the surviving service a chance to
    // find the new hub before events are sent through it.
    world().Frame(kFrame);
    EXPECT_TRUE(copy.IsEmpty());
    ASSERT_EQ(SoundManager::Instance.Get(), service);

    Sound().OnGameStart();
    // The volumes depend on the load number, 0.2 and then 0.4, so a service still listening to the
    // first hub would keep 0.2 and fail on the second load.
    Hub().OnSoundVolumeChangeEvent.Invoke(0.2f * load);
    EXPECT_FLOAT_EQ(Sound().SoundVolume, 0.2f * load);
    Hub().OnMusicVolumeChangeEvent.Invoke(0.1f * load);
    EXPECT_FLOAT_EQ(Sound().MusicVolume, 0.1f * load);
    Hub().OnGamePaused.Invoke();
    EXPECT_EQ(Sound().EngineVolumePercentageDecrease, 0.f);
    Hub().OnGameResumeEvent.Invoke();
    // On the second load this is 0.5 x 0.4 = 0.2. Pause and resume must both arrive through the
    // new hub for the factor to drop to 0 and return.
    EXPECT_NEAR(Sound().EngineVolumePercentageDecrease, 0.5f * 0.2f * load, 1e-6f);
  }
}

TEST_F(SoundManagerTest, TheShippedTableHoldsEachSoundAtItsOwnPosition) {
  // The size is asserted first because the loop indexes the table by enum value. A sound added to
  // the enum without a row, or a row out of order, fails here.
  ASSERT_EQ(Sound().gameSounds.size(), static_cast<std::size_t>(kSoundNamesCount));
  for (int i = 0; i < kSoundNamesCount; ++i) {
    const auto name = static_cast<SoundNames>(i);
    const Sounds& entry = Sound().gameSounds[static_cast<std::size_t>(i)];
    SCOPED_TRACE(std::string(UtilityClass::GetEnumName(name)));
    EXPECT_EQ(entry.name, name);
    // Music does not come from this table but from the two lists checked below, so these two rows
    // need no clip.
    if (name == SoundNames::MainMenuBg || name == SoundNames::GamePlayBg) continue;
    ASSERT_TRUE(entry.clip);
    EXPECT_FALSE(entry.clip->empty());
    EXPECT_EQ(entry.clip->name(), UtilityClass::GetEnumName(name));
  }
  // The gameplay tutorial plays entry 3, so the list needs at least four tracks.
  ASSERT_GE(Sound().GamePlayBgSounds.size(), 4u);
  for (const BackgroundSound& track : Sound().GamePlayBgSounds)
    EXPECT_TRUE(track.SoundClip && !track.SoundClip->empty()) << track.ClipName;
  // Menu tracks are checked by loading them by name from their folder, while the gameplay tracks
  // above must already carry their clip.
  ASSERT_FALSE(Sound().MainMenuBgSounds.empty());
  for (const BackgroundSound& track : Sound().MainMenuBgSounds)
    EXPECT_FALSE(engine::AudioClip::Load("Sounds/MainMenu/" + track.ClipName)->empty())
        << track.ClipName;
}

}  // namespace
}  // namespace stuntcar::test

namespace stuntcar::test {
namespace {

// The start-up scene wakes the service before its managers exist: the volumes are read once the
// first scene with the profile brings its hub, and only once.
TEST_F(DataFixture, TheServiceReadsTheVolumesWhenTheProfileArrives) {
  world().MakeCurrent();
  // The stored volumes are written before AddManagers, so they are in place when the profile first
  // wakes.
  prefs().SetFloat("Sound", 0.3f);
  prefs().SetFloat("Music", 0.6f);
  ASSERT_TRUE(engine::Instantiate("Templates/SoundManager"));
  world().Frame(1.f / 60);
  SoundManager& sound = *SoundManager::Instance.Get();
  // This is the factor before any volume is applied, after a frame with neither profile nor hub.
  // The expected values below are built on it, so the test does not depend on the template's
  // number.
  const float factor = sound.EngineVolumePercentageDecrease;
  engine::GameObject& managers = AddManagers();
  managers.AddComponent<EventManager>();
  world().Frame(1.f / 60);
  EXPECT_FLOAT_EQ(sound.SoundVolume, 0.3f);
  EXPECT_FLOAT_EQ(sound.MusicVolume, 0.6f);
  EXPECT_NEAR(sound.EngineVolumePercentageDecrease, factor * 0.3f, 1e-6f);
  // The reading multiplies the factor by the volume. Applied twice it would give factor x 0.09 in
  // place of factor x 0.3, so the unchanged value shows that the second hub did not trigger it
  // again.
  managers.AddComponent<EventManager>();  // a second hub: no second reading
  world().Frame(1.f / 60);
  EXPECT_NEAR(sound.EngineVolumePercentageDecrease, factor * 0.3f, 1e-6f);
}

// A profile that wakes after the service in the same scene (no new hub) is read before the first
// sound, so nothing plays at volume 0.
TEST_F(DataFixture, AProfileThatWakesLaterInTheSameSceneIsReadAtTheFirstSound) {
  world().MakeCurrent();
  prefs().SetFloat("Sound", 0.3f);
  ASSERT_TRUE(engine::Instantiate("Templates/SoundManager"));
  world().AddSystem(std::make_unique<engine::AudioSystem>(world()));
  engine::GameObject& hub = world().CreateObject("Hub");
  // The hub arrives alone and gets a frame of its own, so its arrival passes while there is still
  // no profile to read.
  hub.AddComponent<EventManager>();
  world().Frame(1.f / 60);
  SoundManager& sound = *SoundManager::Instance.Get();
  AddManagers();
  world().Frame(1.f / 60);
  // No hub came with the profile, so this call is the last chance to read the stored 0.3 before
  // the sound's volume is worked out.
  sound.PlaySound(SoundNames::Click, SoundType::UISource, 1, false);
  EXPECT_FLOAT_EQ(sound.SoundVolume, 0.3f);
}

}  // namespace
}  // namespace stuntcar::test
