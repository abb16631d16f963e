// Mixer groups and exposed parameters in decibels, as the endless racer's volume sliders and
// pause screen use them; mixer assets and their references in records.

#include "platform/audio/audio_mixer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/assets/record_json.h"
#include "platform/assets/temp_assets.h"
#include "platform/audio/audio_field_codecs.h"
#include "platform/audio/decibels.h"
#include "platform/core/log.h"

namespace engine {
namespace {

// Decibels are 20 * log10(level), so 0.5 gives -6.02 and 0.1 gives -20. The result is held between
// -80 and 0: levels above 1 count as 1, while zero, negative levels and NaN all give the floor.
TEST(DecibelsTest, SliderLevelsToDecibelsAndBack) {
  struct Case {
    float linear;
    float decibels;
  };
  const Case cases[] = {
      {0.f, -80.f},  {0.0001f, -80.f}, {0.5f, -6.0206f}, {1.f, 0.f},
      {0.1f, -20.f}, {2.f, 0.f},       {-1.f, -80.f},    {NAN, -80.f},
  };
  for (const Case& c : cases) EXPECT_NEAR(LinearToDecibels(c.linear), c.decibels, 1e-3) << c.linear;

  // By the formula -80 dB would be 0.0001, which is still a faint sound. A slider pulled to zero
  // has to be truly silent, so the floor and anything below it map to exactly 0.
  EXPECT_EQ(DecibelsToLinear(-80.f), 0.f) << "the floor is silence, not 0.0001";
  EXPECT_EQ(DecibelsToLinear(-120.f), 0.f);
  EXPECT_EQ(DecibelsToLinear(NAN), 0.f);
  EXPECT_FLOAT_EQ(DecibelsToLinear(0.f), 1.f);
  EXPECT_NEAR(DecibelsToLinear(LinearToDecibels(0.5f)), 0.5f, 1e-5);
}

// A valid mixer of name, parent and level in dB: UI lies under BG, BG and Traffic lie under
// Master. The order matters, because a parent must come before its children and the error tests
// below edit the entries by index.
AudioMixer::Description EndlessMixer() {
  AudioMixer::Description d;
  d.groups = {{"Master", "", 0}, {"BG", "Master", 0}, {"Traffic", "Master", -3}, {"UI", "BG", 0}};
  d.exposed = {{"masterVolume", "Master"}, {"bgVolume", "BG"}};
  return d;
}

TEST(AudioMixerTest, ExposedParametersSetTheirGroupsInDecibels) {
  std::string error;
  AudioMixerPtr mixer = AudioMixer::Create("Endless", EndlessMixer(), &error);
  ASSERT_TRUE(mixer) << error;
  AudioMixerGroupPtr bg = mixer->FindGroup("BG");
  AudioMixerGroupPtr ui = mixer->FindGroup("UI");
  ASSERT_TRUE(bg && ui);
  EXPECT_EQ(ui->Path(), "Master/BG/UI");
  // Traffic's own -3 dB under a Master at 0 dB gives a gain of about 0.708.
  EXPECT_NEAR(mixer->FindGroup("Traffic")->Gain(), std::pow(10.f, -3.f / 20), 1e-6);

  EXPECT_TRUE(mixer->SetFloat("bgVolume", LinearToDecibels(0.5f)));
  EXPECT_TRUE(mixer->SetFloat("masterVolume", LinearToDecibels(0.5f)));
  float db = 0;
  ASSERT_TRUE(mixer->GetFloat("bgVolume", db));
  EXPECT_NEAR(db, -6.0206f, 1e-3);
  // Half for BG times half for Master is 0.25. UI adds 0 dB of its own, so it ends at the same
  // gain.
  EXPECT_NEAR(bg->Gain(), 0.25f, 1e-5) << "a group's level multiplies with its parents'";
  EXPECT_NEAR(ui->Gain(), 0.25f, 1e-5);

  // The pause screen: master to -80 dB silences everything, then its saved level comes back.
  float saved = 0;
  // The level is saved in decibels and set back as it was, so BG's own setting is not touched by
  // the pause.
  ASSERT_TRUE(mixer->GetFloat("masterVolume", saved));
  mixer->SetFloat("masterVolume", -80.f);
  EXPECT_EQ(ui->Gain(), 0.f);
  mixer->SetFloat("masterVolume", saved);
  EXPECT_NEAR(ui->Gain(), 0.25f, 1e-5);

  // LinearToDecibels stops at 0 dB, but a parameter may be set higher by hand, up to 20 dB.
  mixer->SetFloat("bgVolume", 50.f);
  mixer->GetFloat("bgVolume", db);
  EXPECT_EQ(db, 20.f) << "clamped to the mixer's range";
  // Clearing drops the value set at run time and returns to the level in the description, here 0
  // dB.
  EXPECT_TRUE(mixer->ClearFloat("bgVolume"));
  mixer->GetFloat("bgVolume", db);
  EXPECT_EQ(db, 0.f);
}

TEST(AudioMixerTest, UnknownParameterOrNaNIsRefusedWithOneWarning) {
  AudioMixerPtr mixer = AudioMixer::Create("Endless", EndlessMixer(), nullptr);
  ASSERT_TRUE(mixer);
  LogCapture log;
  // A marker value: a failed GetFloat must leave the caller's variable as it was.
  float db = 7;
  EXPECT_FALSE(mixer->SetFloat("musicVolume", -10));
  EXPECT_FALSE(mixer->SetFloat("musicVolume", -10));
  EXPECT_FALSE(mixer->GetFloat("musicVolume", db));
  EXPECT_EQ(db, 7.f);
  // Three refused calls with the same name give one warning, so a call made each frame does not
  // flood the log.
  EXPECT_EQ(log.Count("\"musicVolume\" is not an exposed parameter"), 1);
  // NaN is refused and not clamped, and BG keeps its level of 0.
  EXPECT_FALSE(mixer->SetFloat("bgVolume", NAN));
  mixer->GetFloat("bgVolume", db);
  EXPECT_EQ(db, 0.f);
}

// Each case spoils one thing in a valid description, and the error must name the entry at fault by
// its index.
TEST(AudioMixerTest, InconsistentDescriptionsAreNamedErrors) {
  struct Case {
    const char* what;
    void (*edit)(AudioMixer::Description&);
    const char* expected;
  };
  // The indices follow EndlessMixer: 0 is Master, 1 BG, 2 Traffic and 3 UI. Making UI the parent
  // of BG names a group that exists but comes later; as UI is itself under BG, the order rule also
  // keeps out loops.
  const Case cases[] = {
      {"no groups", [](auto& d) { d.groups.clear(); }, "groups: a mixer needs"},
      {"unknown parent", [](auto& d) { d.groups[1].parent = "Music"; },
       "groups[1].parent: no group \"Music\""},
      {"parent listed later", [](auto& d) { d.groups[1].parent = "UI"; }, "groups[1].parent"},
      {"second root", [](auto& d) { d.groups[2].parent = ""; }, "groups[2].parent: only the first"},
      {"root with a parent", [](auto& d) { d.groups[0].parent = "BG"; }, "groups[0].parent"},
      {"duplicate group", [](auto& d) { d.groups[3].name = "BG"; }, "groups[3].name: \"BG\""},
      {"exposed twice", [](auto& d) { d.exposed[1].name = "masterVolume"; }, "exposed[1].name"},
      {"exposed missing group", [](auto& d) { d.exposed[0].group = "Music"; },
       "exposed[0].group: no group \"Music\""},
  };
  for (const Case& c : cases) {
    // A new copy for each case, so the edits do not add up.
    AudioMixer::Description d = EndlessMixer();
    c.edit(d);
    std::string error;
    EXPECT_FALSE(AudioMixer::Create("m", d, &error)) << c.what;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
  }
}

// A record with the three kinds of audio reference: a clip by path, a group by mixer path and
// name, and a whole mixer by path.
struct TrafficCarSound {
  AudioClipPtr engineSound;
  AudioMixerGroupPtr mixer;
  AudioMixerPtr masterMixer;
  RECORD_FIELDS(engineSound, mixer, masterMixer)
};

class MixerAssetTest : public ::testing::Test {
 protected:
  MixerAssetTest() {
    assets_.Write("Audio/Endless.json", R"({
      "groups": [{"name": "Master"}, {"name": "Traffic", "parent": "Master", "volume": -6}],
      "exposed": [{"name": "masterVolume", "group": "Master"}]})");
  }
  ~MixerAssetTest() override {
    // Loaded assets are cached by path for the whole process. Without this, the next test would
    // get this test's mixer and not the file it wrote itself.
    AudioMixer::ClearCache();
    AudioClip::ClearCache();
  }
  test::TempAssets assets_;
};

TEST_F(MixerAssetTest, MixerLoadsOnceAndRecordsReferToItsGroups) {
  AudioMixerPtr mixer = AudioMixer::Load("Audio/Endless");
  ASSERT_TRUE(mixer);
  EXPECT_EQ(mixer->name(), "Endless");
  // The second load returns the same object, so a volume set through one reference is heard
  // through all of them.
  EXPECT_EQ(AudioMixer::Load("Audio/Endless"), mixer);

  std::string error;
  std::optional<TrafficCarSound> car = FromJsonText<TrafficCarSound>(
      R"({"engineSound": null, "mixer": {"mixer": "Audio/Endless", "group": "Traffic"},
          "masterMixer": "Audio/Endless"})",
      &error, true);
  ASSERT_TRUE(car) << error;
  EXPECT_FALSE(car->engineSound);
  ASSERT_TRUE(car->mixer);
  EXPECT_EQ(&car->mixer->audioMixer(), mixer.get()) << "the one shared mixer";
  EXPECT_EQ(car->masterMixer, mixer);
  // Writing the record gives back the paths it was read from, with the fields in the order
  // RECORD_FIELDS lists them and a null clip kept as null.
  EXPECT_EQ(ToJsonText(*car),
            R"({"engineSound":null,"mixer":{"mixer":"Audio/Endless","group":"Traffic"},)"
            R"("masterMixer":"Audio/Endless"})");
}

TEST_F(MixerAssetTest, BadReferencesFailTheFieldAMissingClipDoesNot) {
  struct Case {
    const char* json;
    const char* expected;
  };
  // A wrong mixer, group or value type makes the whole record fail, and the error begins with or
  // contains the reason a person needs to mend the file.
  const Case cases[] = {
      {R"({"mixer": {"mixer": "Audio/Endless", "group": "Music"}})",
       "mixer: audio mixer \"Audio/Endless\" has no group \"Music\""},
      {R"({"mixer": {"mixer": "Audio/None", "group": "Master"}})", "no audio mixer \"Audio/None\""},
      {R"({"mixer": "Traffic"})", "expected {\"mixer\": path, \"group\": name}"},
      {R"({"masterMixer": 3})", "masterMixer: expected a mixer resource path"},
      {R"({"engineSound": 3})", "engineSound: expected a clip resource path"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(FromJsonText<TrafficCarSound>(c.json, &error, true)) << c.json;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
  LogCapture log;
  std::string error;
  // A clip that cannot be found is treated more gently than a mixer: the field gets an empty clip
  // and the log says so, so a missing sound does not cost the whole record.
  auto car = FromJsonText<TrafficCarSound>(R"({"engineSound": "Sounds/Nope"})", &error, true);
  ASSERT_TRUE(car) << error;
  ASSERT_TRUE(car->engineSound);
  EXPECT_TRUE(car->engineSound->empty());
  EXPECT_TRUE(log.Contains("Audio clip \"Sounds/Nope\" not found"));
}

}  // namespace
}  // namespace engine
