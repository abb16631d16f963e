// The committed clip set: every sound of the table is there, the music lists have their tracks,
// and every clip is in the one format the game ships (22050 Hz, 16-bit, mono) within budget.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/assets/resource_path.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The sound table in order; the two music ids come from the music lists instead.
constexpr const char* kSoundNames[50] = {"Click",
                                         "MainMenuBg",
                                         "GamePlayBg",
                                         "CountDownTimer",
                                         "PaintSound",
                                         "CarTuningUpgrade",
                                         "CarEngineSound",
                                         "ClickClose",
                                         "OnGameStart",
                                         "OnItemPurchase",
                                         "ClockTicking",
                                         "ToastGood",
                                         "ToastBad",
                                         "LevelComplete",
                                         "LevelFailure",
                                         "PropsHitCollisionSound",
                                         "NitroDoubleBoosterStart",
                                         "DriftingSound",
                                         "NitroCollectiblePickup",
                                         "BeachEnvCutSceneAmbiance",
                                         "DesertEnvCutSceneAmbiance",
                                         "WinterEnvCutSceneAmbiance",
                                         "Whoosh",
                                         "StarSound",
                                         "CarThrottleSound",
                                         "LevelFailureNew",
                                         "TypeWritingSound",
                                         "CarChangeSound",
                                         "CarSpawnSound",
                                         "CarBurnOutSound",
                                         "CarIdleEngineSound",
                                         "FlameThrowerSound",
                                         "CountDownTimer3",
                                         "CountDownTimer2",
                                         "CountDownTimer1",
                                         "NarrationWritingSound",
                                         "GirlAppearingSound",
                                         "CashMovement",
                                         "ConfettiSound",
                                         "LevelEndCutsceneSound",
                                         "WaterSplashSound",
                                         "MudParticle",
                                         "StoneBreakingParticle",
                                         "AirHitImpactSound",
                                         "BowlingPin",
                                         "PoolBalls",
                                         "CoinPickup",
                                         "PortalEngine",
                                         "Springjump",
                                         "WindSound"};

// Loads the sound files from the assets folder through AudioClip::Load and checks their presence,
// length, format and total size. Two tests start from fixed names and so catch a missing or
// renamed file. The third walks the folder itself and so also covers files that no list mentions.
// Loaded clips are cached, and the destructor empties that cache so that one test's clips don't
// stay on for the next.
class ClipSetTest : public ::testing::Test {
 protected:
  ~ClipSetTest() override { AudioClip::ClearCache(); }
};

TEST_F(ClipSetTest, EveryTableSoundHasAClip) {
  // Opened before the loop so that it gathers whatever the loads log. The check after the loop
  // then covers all of them at once.
  LogCapture log;
  for (int i = 0; i < 50; ++i) {
    const std::string name = kSoundNames[i];
    // Skipping these two leaves 48 of the 50 names, the count used again in the size test.
    if (name == "MainMenuBg" || name == "GamePlayBg") continue;
    // Resource names are relative to the assets folder and have no extension. A failed load still
    // gives a clip object, an empty one, so the checks below can use the pointer.
    AudioClipPtr clip = AudioClip::Load("Sounds/Effects/" + name);
    EXPECT_FALSE(clip->empty()) << i << " " << name;
    // At 22050 Hz this lower bound is 441 samples, which catches a file with a good header and
    // next to no sound.
    EXPECT_GT(clip->length(), 0.02f) << name;
    EXPECT_LT(clip->length(), 3.f) << name << ": effects are short";
  }
  // The message is built only when the check fails, so front() isn't called on an empty list.
  EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
}

TEST_F(ClipSetTest, MusicListsHaveTracksOfFifteenToThirtySeconds) {
  // These paths are written out in full because music lies in folders of its own, outside
  // Sounds/Effects.
  const char* tracks[] = {"Sounds/MainMenu/MenuTheme", "Sounds/GamePlay/GamePlay1",
                          "Sounds/GamePlay/GamePlay2", "Sounds/GamePlay/GamePlay3",
                          "Sounds/GamePlay/GamePlay4"};
  for (const char* t : tracks) {
    AudioClipPtr clip = AudioClip::Load(t);
    EXPECT_GE(clip->length(), 15.f) << t;
    EXPECT_LE(clip->length(), 30.f) << t;
  }
}

TEST_F(ClipSetTest, EveryClipIsSmallMonoAt22050Hz) {
  // The walk starts at Sounds, but names are made relative to the assets folder, since that is
  // what Load expects.
  const fs::path root = AssetsRoot() / "Sounds";
  std::uintmax_t total = 0;
  int count = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.path().extension() != ".wav") continue;
    // Turns a path on disk into a resource name: Sounds/Effects/Click.wav under the assets folder
    // becomes Sounds/Effects/Click.
    std::string resource = fs::relative(entry.path(), AssetsRoot()).replace_extension().string();
    AudioClipPtr clip = AudioClip::Load(resource);
    EXPECT_FALSE(clip->empty()) << resource;
    EXPECT_EQ(clip->frequency(), 22050) << resource;
    EXPECT_EQ(clip->channels(), 1) << resource;
    // This is the size on disk, header included, not the size of the decoded samples.
    total += entry.file_size();
    ++count;
  }
  // 48 effects plus the 5 music tracks. It's a lower bound, so new clips may be added, and it also
  // stops a walk that finds nothing from passing.
  EXPECT_GE(count, 48 + 5);
  // Six million bytes at 22050 Hz, 16-bit mono (44100 bytes a second) is room for about 136
  // seconds of sound in total.
  EXPECT_LT(total, 6'000'000u) << "the clip set stays under 6 MB";
}

}  // namespace
}  // namespace engine
