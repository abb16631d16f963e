// Haptic pulses: each impact is a pulse of its own strength, recorded headless with the frame it
// came on and journaled; switched off, nothing reaches the device.

#include "platform/haptics/haptics.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/journal.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/haptics/device_haptics.h"
#include "platform/haptics/recording_haptics.h"

namespace engine {
namespace {

class HapticsTest : public ::testing::Test {
 protected:
  HapticsTest() {
    world.MakeCurrent();
    Haptics::SetBackend(recording);
  }
  // Backend and switch are reached through static calls and outlive the fixture, so both are put
  // back for the next test.
  ~HapticsTest() override {
    Haptics::SetBackend(nullptr);
    Haptics::SetEnabled(true);
  }
  World world;
  // Shared with Haptics, so the test can still read the pulses after another backend has taken its
  // place.
  std::shared_ptr<RecordingHaptics> recording = std::make_shared<RecordingHaptics>();
};

TEST_F(HapticsTest, PulsesAreRecordedInOrderWithTheirFrame) {
  Haptics::Light();
  world.Frame(1.f / 60);
  world.Frame(1.f / 60);
  Haptics::Medium();
  Haptics::Heavy();
  const std::vector<RecordingHaptics::Entry> pulses = recording->Pulses();
  ASSERT_EQ(pulses.size(), 3u);
  EXPECT_EQ(pulses[0].pulse.impact, HapticImpact::Light);
  // A pulse before the first frame carries 0; after two frames the next one carries 2.
  EXPECT_EQ(pulses[0].frame, 0);
  EXPECT_EQ(pulses[1].pulse.impact, HapticImpact::Medium);
  EXPECT_EQ(pulses[1].frame, 2);
  EXPECT_EQ(pulses[2].pulse.impact, HapticImpact::Heavy);
  // Heavier impacts are stronger and no shorter.
  for (int i = 1; i < 3; ++i) {
    EXPECT_GT(pulses[i].pulse.strength, pulses[i - 1].pulse.strength);
    EXPECT_GE(pulses[i].pulse.duration, pulses[i - 1].pulse.duration);
  }
  EXPECT_EQ(pulses[2].pulse.strength, 1.f);
  for (const auto& p : pulses) EXPECT_GT(p.pulse.duration, 0.f);
}

TEST_F(HapticsTest, SwitchedOffDropsPulses) {
  Haptics::SetEnabled(false);
  Haptics::Heavy();
  EXPECT_TRUE(recording->Pulses().empty());
  Haptics::SetEnabled(true);
  Haptics::Heavy();
  // One pulse, not two: the one dropped while switched off is not kept for later.
  EXPECT_EQ(recording->Pulses().size(), 1u);
}

TEST_F(HapticsTest, EachPulseIsAJournalLine) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("stuntcar-haptics-journal-" + std::to_string(::getpid()));
  ASSERT_TRUE(Journal::Open(file, nullptr));
  Haptics::Medium();
  // Closed before reading, so that the line is complete in the file.
  Journal::Close();
  std::ifstream in(file);
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  std::filesystem::remove(file);
  const auto j = nlohmann::json::parse(line);
  EXPECT_EQ(j["kind"], "haptics");
  EXPECT_EQ(j["impact"], "medium");
  // The comparison is in double precision: a float 0.6 widened to double, about 0.60000002, would
  // fail, so the journal has to hold the short decimal.
  EXPECT_DOUBLE_EQ(j["strength"].get<double>(), 0.6);
}

TEST_F(HapticsTest, DeviceHookOnlyLogs) {
  // Replaces the recorder set by the fixture, which is why the recorder must stay empty at the
  // end.
  Haptics::SetBackend(std::make_shared<DeviceHaptics>());
  LogCapture log;
  Haptics::Heavy();
  EXPECT_TRUE(log.Contains("Haptic pulse: heavy (40 ms"));
  EXPECT_TRUE(recording->Pulses().empty());
}

}  // namespace
}  // namespace engine
