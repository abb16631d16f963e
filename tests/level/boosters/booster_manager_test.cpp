// The boosters' count-down: a launch picks stored boosters up again, a purchase counts once
// however often it is announced, a booster whose last frame brings it to exactly 0 ends in that
// frame (and its end is announced after the walk over the list), nothing counts at time scale 0
// or in the background, and the seconds left are saved when the game goes to the background.

#include <gtest/gtest.h>

#include <vector>

#include "data/data_fixture.h"
#include "data/event_manager.h"
#include "level/boosters/booster_manager.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/os/os.h"

namespace stuntcar::test {
namespace {

class BoosterManagerTest : public DataFixture {
 protected:
  void Launch() {
    engine::GameObject& g = AddManagers();
    g.AddComponent<EventManager>();
    manager_ = g.AddComponent<BoosterManager>();
    Frames(1);
    Hub().OnBoosterFinish.Add(&g, [this](BoosterType t) { finished_.push_back(t); });
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world().Frame(1.f / 60.f);
  }
  EventManager& Hub() { return *EventManager::instance.Get(); }
  BoosterModel& Record(BoosterType t) { return *Data().BoostersScriptableObjectData->Find(t); }

  BoosterManager* manager_ = nullptr;
  std::vector<BoosterType> finished_;
};

TEST_F(BoosterManagerTest, ALaunchTakesUpTheStoredSecondsAndTheLastFrameEndsTheBooster) {
  prefs().SetInt("BoosterExtraTank", 1);
  Launch();
  ASSERT_TRUE(BoosterManager::IsBoosterActive(BoosterType::ExtraTank));
  EXPECT_FALSE(BoosterManager::IsBoosterActive(BoosterType::NitroStarter));
  EXPECT_EQ(manager_->ActiveBoosters, std::vector<BoosterType>{BoosterType::ExtraTank});
  // One second was stored: the second's last frame ends it.
  Frames(58);
  EXPECT_TRUE(BoosterManager::IsBoosterActive(BoosterType::ExtraTank));
  EXPECT_TRUE(finished_.empty());
  Frames(2);
  EXPECT_FALSE(BoosterManager::IsBoosterActive(BoosterType::ExtraTank));
  EXPECT_EQ(finished_, std::vector<BoosterType>{BoosterType::ExtraTank});
  EXPECT_EQ(prefs().GetInt("BoosterExtraTank", -1), 0);
  EXPECT_TRUE(manager_->ActiveBoosters.empty());
  EXPECT_FALSE(manager_->IsAnyBoosterActive);
}

TEST_F(BoosterManagerTest, AFrameThatBringsTheTimeToExactlyZeroEndsIt) {
  prefs().SetInt("BoosterDoubleCredits", 5);
  Launch();
  BoosterModel& credits = Record(BoosterType::DoubleCredits);
  credits.RemainingTime = 1.f / 60.f;
  Frames(1);
  EXPECT_FALSE(credits.IsActive);
  EXPECT_EQ(finished_, std::vector<BoosterType>{BoosterType::DoubleCredits});
}

TEST_F(BoosterManagerTest, TwoBoostersEndingInOneFrameBothEndAndTheOthersGoOn) {
  prefs().SetInt("BoosterNitroStarter", 1);
  prefs().SetInt("BoosterAvoidance", 1);
  prefs().SetInt("BoosterDoubleCredits", 30);
  Launch();
  Frames(60);
  EXPECT_EQ(finished_,
            (std::vector<BoosterType>{BoosterType::NitroStarter, BoosterType::Avoidance}));
  EXPECT_EQ(manager_->ActiveBoosters, std::vector<BoosterType>{BoosterType::DoubleCredits});
  EXPECT_TRUE(BoosterManager::IsBoosterActive(BoosterType::DoubleCredits));
}

TEST_F(BoosterManagerTest, APurchaseAnnouncedTwiceCountsDownOnce) {
  Launch();
  BoosterModel& tank = Record(BoosterType::ExtraTank);
  tank.Buy();
  Hub().OnBoosterBought.Invoke(BoosterType::ExtraTank);
  EXPECT_EQ(manager_->ActiveBoosters.size(), 1u);
  EXPECT_EQ(prefs().GetInt("BoosterExtraTank", -1), 600);
  Frames(60);
  EXPECT_NEAR(tank.RemainingTime, 599.f, 0.01f);
}

TEST_F(BoosterManagerTest, NothingCountsAtTimeScaleZeroOrInTheBackground) {
  Launch();
  BoosterModel& tank = Record(BoosterType::ExtraTank);
  tank.Buy();
  Frames(30);
  const float before = tank.RemainingTime;
  engine::Time::SetTimeScale(0.f);
  Frames(120);
  EXPECT_FLOAT_EQ(tank.RemainingTime, before);
  engine::Time::SetTimeScale(1.f);
  engine::Os::SetApplicationPaused(world(), true);
  // Going to the background saves the whole seconds left.
  EXPECT_EQ(prefs().GetInt("BoosterExtraTank", -1), static_cast<int>(before));
  Frames(120);
  EXPECT_FLOAT_EQ(tank.RemainingTime, before);
  engine::Os::SetApplicationPaused(world(), false);
  Frames(60);
  EXPECT_NEAR(tank.RemainingTime, before - 1.f, 0.01f);
}

TEST(BoosterManagerNoData, AskingWithoutTheDataStoreLogsAndAnswersNo) {
  engine::World world(1);
  world.MakeCurrent();
  std::vector<std::string> errors;
  const int sink = engine::Log::AddSink([&](engine::LogLevel level, std::string_view line) {
    if (level == engine::LogLevel::Error) errors.emplace_back(line);
  });
  EXPECT_FALSE(BoosterManager::IsBoosterActive(BoosterType::DoubleCredits));
  engine::Log::RemoveSink(sink);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("SCRIPTABLE OBJECT INSTANCE IS NULL"), std::string::npos);
}

}  // namespace
}  // namespace stuntcar::test
