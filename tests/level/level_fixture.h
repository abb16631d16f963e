#pragma once
// A level scene in a world of its own: a temporary assets folder with the shipped data assets
// and small level templates (layout, car, waypoints, controls), an in-memory preferences store,
// and the analytics service writing to a file the test reads.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/event_manager.h"
#include "platform/assets/fields.h"
#include "platform/core/component.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"
#include "platform/sdk/analytics_sdk.h"

class GamePlayManager;
class VXT_Camera;
class VXT_CarControllerV3;

namespace stuntcar::test {

// Which cut-scene cameras the player car carries: short test ones, the shipped template's own, or
// none.
enum class CarParts { kTest, kShipped, kNone };

struct LevelOptions {
  bool car = true;
  CarParts car_parts = CarParts::kTest;
  bool layout = true;
  bool waypoints = true;
  bool sound = true;     // the sound service is in the scene
  bool overview = true;  // the layout has an overview fly-over of 1 s
  bool cheerleader = false;
};

class LevelFixture : public ::testing::Test {
 protected:
  LevelFixture();
  ~LevelFixture() override;

  // Writes the templates, creates the managers and the level; the level starts on the first
  // frame.
  void BuildLevel(const LevelOptions& options = {});
  void Frames(int n);
  // Frames until `seconds` of game time have passed (rounded up to whole frames).
  void Run(float seconds);

  engine::World& world() { return *world_; }
  engine::PrefsStore& prefs() { return *store_; }
  EventManager& Hub();
  GamePlayManager& Level();
  VXT_Camera& Chase();
  VXT_CarControllerV3* Car();
  double Now() const;

  // Analytics event names written so far (design events; progression events as
  // "Start:ModeTimeTrail:Level1:EnvironmentDesert").
  std::vector<std::string> Events() const;
  bool HasEvent(const std::string& name) const;
  int CountEvent(const std::string& name) const;
  std::vector<std::string> Logs() const { return logs_; }
  bool Logged(const std::string& text) const;
  // Game times at which OnGameStart was raised.
  const std::vector<double>& GameStarts() const { return starts_; }

  void WriteAsset(const std::string& resource, const std::string& json);

  std::filesystem::path root_;
  std::filesystem::path shipped_;

 private:
  std::unique_ptr<engine::PrefsStore> store_;
  std::unique_ptr<engine::World> world_;
  engine::AnalyticsSdk sdk_;
  std::filesystem::path events_file_;
  std::vector<std::string> logs_;
  std::vector<double> starts_;
  int log_sink_ = 0;
};

}  // namespace stuntcar::test
