#pragma once
// A racing level in a world of its own: the level fixture's scene with a layout of five opponent
// start poses, three opponents' routes and four race gates, and the shipped car templates (each
// with the game's car component) for the opponents.

#include <functional>
#include <string>

#include "data/enumerations.h"
#include "level/level_fixture.h"

class LevelModel;
class PositionModel;
class RaceManager;
class TimeTrailManager;
class AIManager;

namespace stuntcar::test {

class RaceFixture : public LevelFixture {
 protected:
  // Builds the level of `mode` (its first level unless told), tutorial completed; the level is
  // set up on the first frame, which this runs.
  // `edit` changes the level's record before the level starts.
  void BuildRace(Mode mode, int level = 0, const std::function<void(LevelModel&)>& edit = {});
  // The game start, as the end of the opening would raise it.
  void StartGame();
  // The next level opens as a pause-panel restart does: the game starts on its first frame, with
  // no fly-over to run into later.
  bool start_at_once_ = false;

  RaceManager* Race();
  TimeTrailManager* Timer();
  AIManager* Spawner();
  PositionModel* PlayerProgress();
  PositionModel* Progress(const std::string& car_name);
  LevelModel& Model();
};

}  // namespace stuntcar::test
