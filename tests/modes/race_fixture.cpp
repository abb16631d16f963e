/*
 * Prepares a race by writing JSON scenes as assets, choosing the mode and level in the player's
 * profile, and running one frame in which the level builds itself from them. The scenes refer to
 * their own objects by full path, so renaming a child means changing its references too. The
 * accessors at the end look up the managers and progress models that this frame leaves behind, so
 * they are of use only after BuildRace.
 */
#include "modes/race_fixture.h"

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "data/economy_manager.h"
#include "data/scriptableobject_manager.h"
#include "level/game_play_manager.h"
#include "modes/ai_manager.h"
#include "modes/position_model.h"
#include "modes/race_manager.h"
#include "modes/time_trail_manager.h"
#include "platform/assets/resource_path.h"

namespace stuntcar::test {

namespace {

namespace fs = std::filesystem;

// The five start poses cap the number of opponents. The start indices 10, 20 and 30 belong to
// routes R0 to R2 and differ so that a test can tell which entry was used. They lie past the four
// waypoints a route has, so a test about passing waypoints sets its own index.
const char* kRaceLayout = R"({"object": {"name": "Layout", "components": [
  {"type": "StartingPointModel", "PlayerStartingPosition": "Layout/PlayerStart",
   "PlayerEndingIndexOfWayPoint": 2, "RacingStartWaypointIndex": 1,
   "OpponentsStartingPosition": [
     {"StartingPosition": "Layout/O1"}, {"StartingPosition": "Layout/O2"},
     {"StartingPosition": "Layout/O3"}, {"StartingPosition": "Layout/O4"},
     {"StartingPosition": "Layout/O5"}],
   "AiStartWaypointDictionaryIndex": [10, 20, 30]}],
  "children": [
    {"name": "PlayerStart", "position": [0, 0, 0]},
    {"name": "O1", "position": [-6, 0, 0]}, {"name": "O2", "position": [6, 0, 0]},
    {"name": "O3", "position": [-6, 0, -10]}, {"name": "O4", "position": [6, 0, -10]},
    {"name": "O5", "position": [0, 0, -20]}]}})";

// Builds the reference list and the child objects in one loop so that paths and names agree. For
// R0 these are R0W0 to R0W3 at z = 50, 100, 150 and 200.
std::string Route(const std::string& name) {
  std::string points, children;
  for (int i = 0; i < 4; ++i) {
    const std::string p = name + "W" + std::to_string(i);
    points += std::string(i ? ", " : "") + "\"Waypoints/" + name + "/" + p + "\"";
    children += std::string(i ? ", " : "") + R"({"name": ")" + p + R"(", "position": [0, 0, )" +
                std::to_string(50 * (i + 1)) + R"(], "components": [{"type": "VXT_Waypoint"}]})";
  }
  return R"({"name": ")" + name +
         R"(", "components": [{"type": "VXT_AIWaypointsContainer", "waypoints": [)" + points +
         "]}], \"children\": [" + children + "]}";
}

// A bare run of objects without brackets, since Waypoints() splices it into its children list.
const char* kRacePoints = R"(
  {"name": "RP0", "position": [0, 0, 40]}, {"name": "RP1", "position": [0, 0, 80]},
  {"name": "RP2", "position": [0, 0, 120]}, {"name": "RP3", "position": [0, 0, 160]})";

std::string Waypoints() {
  return R"({"object": {"name": "Waypoints", "components": [
  {"type": "WayPointsManager", "PlayerWayPoint": "Waypoints/Player",
   "AIWayPoints": [
     {"WayPointsContainer": "Waypoints/R0"}, {"WayPointsContainer": "Waypoints/R1"},
     {"WayPointsContainer": "Waypoints/R2"}],
   "RaceWayPoints": ["Waypoints/RP0", "Waypoints/RP1", "Waypoints/RP2", "Waypoints/RP3"]}],
  "children": [
    {"name": "Player", "components": [{"type": "VXT_AIWaypointsContainer",
     "waypoints": ["Waypoints/Player/CP0", "Waypoints/Player/CP1", "Waypoints/Player/CP2"]}],
     "children": [
      {"name": "CP0", "components": [{"type": "WayPointCheckPoint"}, {"type": "VXT_Waypoint"}]},
      {"name": "CP1", "components": [{"type": "WayPointCheckPoint"}, {"type": "VXT_Waypoint"}]},
      {"name": "CP2", "components": [{"type": "WayPointCheckPoint"}, {"type": "VXT_Waypoint"}]}]},
    )" + Route("R0") +
         ", " + Route("R1") + ", " + Route("R2") + ", " + kRacePoints + "]}}";
}

}  // namespace

void RaceFixture::BuildRace(Mode mode, int level, const std::function<void(LevelModel&)>& edit) {
  // The fixture's folder stands in for the assets; the shipped cars come from the real ones.
  const fs::path own = engine::AssetsRoot();
  // Dropping the override makes AssetsRoot() report the shipped folder; the fixture's own is
  // restored before anything is written.
  engine::SetAssetsRoot({});
  const fs::path shipped = engine::AssetsRoot();
  engine::SetAssetsRoot(own);
  BuildLevel();
  WriteAsset("Levels/Desert/Full", kRaceLayout);
  for (int i = 1; i <= 15; ++i) WriteAsset("Levels/Desert/Level" + std::to_string(i), kRaceLayout);
  WriteAsset("Waypoints/Desert", Waypoints());
  // Opponents drive the shipped cars, each with the game's car component; the player keeps the
  // fixture's car.
  for (const auto& entry : fs::directory_iterator(shipped / "Cars/PlayerCars")) {
    const std::string name = entry.path().stem().string();
    if (name == "Pipsqueak") continue;
    nlohmann::ordered_json car = nlohmann::ordered_json::parse(std::ifstream(entry.path()));
    // Added to the parsed copy, so the shipped file stays as it is.
    car["object"]["components"].push_back({{"type", "CarProperties"}});
    WriteAsset("Cars/PlayerCars/" + name, car.dump());
  }
  EconomyManager& profile = *EconomyManager::instance.Get();
  profile.SetTutorialState(TutorialState::Completed);
  // Mode, level and the restart flag have to be in place before the Frames(1) below, when the
  // level is set up.
  profile.SetSelectedMode(static_cast<int>(mode));
  profile.SetSelectedLevel(level);
  ScriptableobjectManager::Keys().IsRestartButtonClicked = start_at_once_;
  // The edit works on the manager's own record, not a copy; if there is no such level it is
  // skipped silently.
  if (edit)
    if (LevelModel* model =
            ScriptableobjectManager::instance->GetLevel(static_cast<int>(mode), level))
      edit(*model);
  Frames(1);
}

void RaceFixture::StartGame() {
  Level().ForceGameStart();
  Frames(1);
}

RaceManager* RaceFixture::Race() {
  return RaceManager::Instance.Get();
}

// Null when the level has no timer or holds one of another type.
TimeTrailManager* RaceFixture::Timer() {
  return dynamic_cast<TimeTrailManager*>(Level()._TimeTrailManager.Get());
}

AIManager* RaceFixture::Spawner() {
  return AIManager::instance.Get();
}

PositionModel* RaceFixture::PlayerProgress() {
  return dynamic_cast<PositionModel*>(Level()._positionModel.Get());
}

// Null both for an unknown car name and for a car without a PositionModel.
PositionModel* RaceFixture::Progress(const std::string& car_name) {
  engine::GameObject* car = engine::GameObject::Find(car_name);
  return car ? car->GetComponent<PositionModel>() : nullptr;
}

// Dereferenced unchecked, so a level must have been built first.
LevelModel& RaceFixture::Model() {
  return *Level()._LevelModel;
}

}  // namespace stuntcar::test
