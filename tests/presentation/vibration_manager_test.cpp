// Haptic patterns: two pulses a delay apart, one pattern at a time, on real time.

#include "presentation/vibration_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/world.h"
#include "platform/haptics/haptics.h"
#include "platform/haptics/recording_haptics.h"

namespace stuntcar::test {
namespace {

using engine::HapticImpact;
constexpr float kFrame = 1.f / 60;

class VibrationManagerTest : public ::testing::Test {
 protected:
  VibrationManagerTest() {
    world.MakeCurrent();
    // The haptics backend is global, so the destructor takes the recorder out again before the
    // next test.
    engine::Haptics::SetBackend(recording);
    vibration = world.CreateObject("VibrationManager").AddComponent<VibrationManager>();
  }
  ~VibrationManagerTest() override { engine::Haptics::SetBackend(nullptr); }

  void Seconds(float s) {
    // Adding a half rounds to the nearest frame. For 2.1 s this gives 126 frames even if the float
    // product falls just under 126.
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5f); ++i) world.Frame(kFrame);
  }
  // Only the strengths are kept, in the order the pulses were played, so a test can compare a
  // whole pattern at once.
  std::vector<HapticImpact> Impacts() const {
    std::vector<HapticImpact> out;
    for (const auto& e : recording->Pulses()) out.push_back(e.pulse.impact);
    return out;
  }

  engine::World world{7};
  std::shared_ptr<engine::RecordingHaptics> recording =
      std::make_shared<engine::RecordingHaptics>();
  VibrationManager* vibration = nullptr;
};

// Each row starts a pattern, tries two more while it runs, and expects only the pulses of the
// first. The flag is up as soon as the call returns, so a second request in the same frame is
// already refused.
TEST_F(VibrationManagerTest, EachPatternIsTwoPulsesADelayApartAndIgnoresOthersMeanwhile) {
  struct Case {
    void (*play)(VibrationManager&, float);
    float delay;
    HapticImpact first, second;
  };
  const Case cases[] = {
      {[](VibrationManager& v, float d) { v.PlayLight(d); }, 0.1f, HapticImpact::Light,
       HapticImpact::Light},
      {[](VibrationManager& v, float d) { v.PlayHaptics(d); }, 0.5f, HapticImpact::Light,
       HapticImpact::Medium},
      {[](VibrationManager& v, float d) { v.PlayHapticsHeavy(d); }, 1, HapticImpact::Medium,
       HapticImpact::Heavy},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delay);
    recording->Clear();
    c.play(*vibration, c.delay);
    EXPECT_TRUE(vibration->isPlayingHaptics);
    // Another pattern while this one plays is dropped, not queued.
    vibration->PlayHapticsHeavy(0.1f);
    vibration->PlayLight(0.1f);
    // The wait is two delays and two frames, about 1.03 s for the 0.5 s pattern, by which time the
    // flag must be down again.
    Seconds(2 * c.delay + 2 * kFrame);
    EXPECT_FALSE(vibration->isPlayingHaptics);
    const auto pulses = recording->Pulses();
    // Comparing the whole list also catches extra pulses from the dropped requests, and stopping
    // here protects the read of the second pulse below.
    ASSERT_EQ(Impacts(), (std::vector<HapticImpact>{c.first, c.second}));
    // Pulses can only be sent as frames run, so the gap may differ from the delay by up to one
    // frame.
    EXPECT_NEAR(pulses[1].realtime - pulses[0].realtime, c.delay, kFrame);
  }
}

TEST_F(VibrationManagerTest, APatternPlaysOutWhileTheGameIsPaused) {
  // At a scale of zero, game time stands still, so a delay measured on it would never end and the
  // second pulse would not come.
  engine::Time::SetTimeScale(0);
  vibration->PlayHapticsHeavy(1);
  Seconds(2.1f);
  EXPECT_EQ(Impacts(), (std::vector<HapticImpact>{HapticImpact::Medium, HapticImpact::Heavy}));
  EXPECT_FALSE(vibration->isPlayingHaptics);
}

// The first manager keeps the shared instance and the newcomer's component is gone after a frame.
// Its object stays alive, which is why it can still be asked for the component.
TEST_F(VibrationManagerTest, ASecondManagerLeavesTheFirstInCharge) {
  engine::GameObject& other = world.CreateObject("Copy");
  other.AddComponent<VibrationManager>();
  world.Frame(kFrame);
  EXPECT_EQ(VibrationManager::Instance.Get(), vibration);
  EXPECT_EQ(other.GetComponent<VibrationManager>(), nullptr);
  // A pattern cut off by its object going away does not block the next manager's.
  vibration->PlayLight(1);
  // The object goes away during the one-second delay, so the pattern never reaches its normal end.
  // The busy state must be released by the removal, or the next manager would refuse to play.
  engine::Object::Destroy(&vibration->gameObject());
  world.Frame(kFrame);
  VibrationManager* next = world.CreateObject("Next").AddComponent<VibrationManager>();
  EXPECT_EQ(VibrationManager::Instance.Get(), next);
  next->PlayLight(0.1f);
  EXPECT_TRUE(next->isPlayingHaptics);
}

}  // namespace
}  // namespace stuntcar::test
