/*
 * Gives each level test a private assets folder, an in-memory preferences store, an analytics file
 * and a log capture, then builds a small playable level from them. The constructor redirects the
 * engine's global settings to these, and the destructor undoes that in an order that lets the
 * world go first. BuildLevel writes the level's assets and creates a new world; it must run before
 * the accessors and the frame stepping are used. Tests then advance time in fixed steps and read
 * results from the level's objects, the analytics file or the captured log.
 */
#include "level_fixture.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "data/economy_manager.h"
#include "data/scriptableobject_manager.h"
#include "data/user_prefs.h"
#include "level/game_play_manager.h"
#include "level/vehicle/vxt_car_controller_v3.h"
#include "level/vxt_camera.h"
#include "platform/assets/component_registry.h"
#include "platform/assets/data_asset.h"
#include "platform/assets/resource_path.h"
#include "platform/assets/scene_manager.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/tween/ui_setup.h"
#include "presentation/sound_manager.h"

namespace stuntcar::test {

namespace fs = std::filesystem;

namespace {

// Not valid JSON as it stands: OVERVIEW and CHEER are bare words that BuildLevel replaces with a
// quoted path or null. Paths start with the root object's name, so renaming the root means
// renaming them too.
const char* kLayout = R"({"object": {"name": "Layout", "components": [
  {"type": "StartingPointModel", "PlayerStartingPosition": "Layout/PlayerStart",
   "PlayerEndingIndexOfWayPoint": 2, "LevelOverviewCutscene": OVERVIEW, "CheerLeader": CHEER}],
  "children": [
    {"name": "PlayerStart", "position": [10, 0, 5], "rotation": [0, 90, 0]},
    {"name": "Overview", "components": [
      {"type": "LevelOverviewCutsceneManager", "_timelineDirector": "Layout/Overview",
       "_Cam": "Layout/Overview/Cam"},
      {"type": "PlayableDirector", "playableAsset": "Timelines/Overview"}],
     "children": [{"name": "Cam", "components": [{"type": "Camera"}, {"type": "LetterboxEffect"}]}]},
    {"name": "Cheer", "active": false}]}})";

// Added to a shipped car: the game's car component and its cut-scene cameras.
const char* kCarParts = R"({"components": [
  {"type": "CarProperties", "Cutscenes": "Pipsqueak"},
  {"type": "CamEffects", "CutScenesCamera": [
    {"ModeType": 0, "StartingCam": "Pipsqueak/StartCut", "EndingCam": "Pipsqueak/EndCam"}]}],
  "children": [
    {"name": "StartCut", "active": false, "components": [
      {"type": "IntroCamModel"},
      {"type": "PlayableDirector", "playableAsset": "Timelines/StartCut", "playOnAwake": true}],
     "children": [{"name": "Shot", "position": [0, 3, -8], "components": [
       {"type": "Camera", "fieldOfView": 35},
       {"type": "VxtCamSwitch", "_CamModel": "Pipsqueak/StartCut"}]}]},
    {"name": "EndCam", "active": false, "components": [{"type": "Camera"}]}]})";

// The shipped first car, its top speed 50 and without gravity (the test levels have no ground).
// Its own game component and cut-scene cameras stay (kShipped), give way to the short ones above
// (kTest), or go (kNone: a car without cut-scene cameras).
std::string TestCar(const fs::path& shipped, CarParts parts_kind) {
  std::ifstream in(shipped / "Cars" / "PlayerCars" / "Pipsqueak.json");
  nlohmann::ordered_json car = nlohmann::ordered_json::parse(in);
  auto& object = car["object"];
  auto& components = object["components"];
  // Applies to all three kinds of car, so it comes before the early return for the shipped one.
  for (auto& c : components) {
    if (c["type"] == "Rigidbody") c["useGravity"] = false;
    if (c["type"] == "VXT_CarControllerV3") c["maxspeed"] = 50;
  }
  if (parts_kind == CarParts::kShipped) return car.dump(1);
  // erase returns the element after the removed one, so the iterator moves on by itself only when
  // nothing was removed; advancing in both cases would skip an entry.
  for (auto it = components.begin(); it != components.end();)
    it = (*it)["type"] == "CarProperties" ? components.erase(it) : it + 1;
  auto& children = object["children"];
  for (auto it = children.begin(); it != children.end();)
    it = (*it)["name"] == "CutScenes" ? children.erase(it) : it + 1;
  if (parts_kind == CarParts::kNone) {
    // The shipped CarProperties was removed above, but the level still expects the component, so a
    // bare one takes its place.
    components.push_back(nlohmann::ordered_json::object({{"type", "CarProperties"}}));
    return car.dump(1);
  }
  const auto parts = nlohmann::ordered_json::parse(kCarParts);
  for (const auto& c : parts["components"]) components.push_back(c);
  for (const auto& c : parts["children"]) children.push_back(c);
  return car.dump(1);
}

// Three checkpoints, CP0 to CP2, so the layout's ending index of 2 names the last.
const char* kWaypoints = R"({"object": {"name": "Waypoints", "components": [
  {"type": "WayPointsManager", "PlayerWayPoint": "Waypoints/Player"}],
  "children": [{"name": "Player", "components": [{"type": "VXT_AIWaypointsContainer",
     "waypoints": ["Waypoints/Player/CP0", "Waypoints/Player/CP1", "Waypoints/Player/CP2"]}],
   "children": [
    {"name": "CP0", "components": [{"type": "WayPointCheckPoint"}, {"type": "VXT_Waypoint"}]},
    {"name": "CP1", "components": [{"type": "WayPointCheckPoint"}, {"type": "VXT_Waypoint"}]},
    {"name": "CP2", "components": [{"type": "WayPointCheckPoint"}, {"type": "VXT_Waypoint"}]}]}]}})";

// Searches from the start again after each replacement, so the new text must not contain the old,
// or the loop never ends. Case matters: CHEER becomes "Layout/Cheer", which no longer matches.
std::string Replace(std::string text, const std::string& what, const std::string& with) {
  for (std::size_t at; (at = text.find(what)) != std::string::npos;)
    text.replace(at, what.size(), with);
  return text;
}

}  // namespace

LevelFixture::LevelFixture() {
  // Read before SetAssetsRoot below changes it, as the shipped files are still needed for copying
  // here and in BuildLevel.
  const fs::path shipped = engine::AssetsRoot();
  shipped_ = shipped;
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // The process id and test name keep tests running side by side apart. A parameterised test's
  // name contains a slash, which simply makes a nested folder.
  root_ = fs::temp_directory_path() /
          ("stuntcar-level-" + std::to_string(::getpid()) + "-" + info->name());
  fs::remove_all(root_);
  fs::create_directories(root_ / "ScriptableObject");
  // Copied rather than linked, because BuildLevel may rewrite CarData.json.
  for (const auto& entry : fs::directory_iterator(shipped / "ScriptableObject"))
    fs::copy_file(entry.path(), root_ / "ScriptableObject" / entry.path().filename());
  fs::copy(shipped / "VXT Assets", root_ / "VXT Assets", fs::copy_options::recursive);
  fs::create_directories(root_ / "Sounds");
  fs::copy(shipped / "Sounds" / "Car", root_ / "Sounds" / "Car", fs::copy_options::recursive);
  engine::SetAssetsRoot(root_);
  // Data loaded under the previous root would otherwise be served to this test.
  engine::ClearDataAssetCache();
  std::string error;
  store_ = engine::PrefsStore::Open(":memory:", &error);
  engine::PrefsStore::SetCurrent(store_.get());
  UserPrefs::ResetRunState();
  ScriptableobjectManager::Keys().IsRestartButtonClicked = false;
  events_file_ = root_ / "analytics.jsonl";
  sdk_.SetOutputFile(events_file_);
  engine::AnalyticsSdk::SetCurrent(&sdk_);
  // The view is copied into a string, since it need not outlive the call. The sink captures this
  // fixture, so the destructor has to remove it.
  log_sink_ = engine::Log::AddSink(
      [this](engine::LogLevel, std::string_view text) { logs_.emplace_back(text); });
  // The time scale is global, and an earlier test may have left it changed.
  engine::Time::SetTimeScale(1.f);
}

LevelFixture::~LevelFixture() {
  // Goes first, while the log sink, analytics and preferences are still in place for whatever the
  // components do as they are destroyed.
  world_.reset();
  engine::Log::RemoveSink(log_sink_);
  engine::AnalyticsSdk::SetCurrent(nullptr);
  engine::PrefsStore::SetCurrent(nullptr);
  ScriptableobjectManager::Keys().IsRestartButtonClicked = false;
  engine::ClearDataAssetCache();
  // Drops this test's root, so that the next fixture reads the shipped one from AssetsRoot.
  engine::SetAssetsRoot({});
  fs::remove_all(root_);
}

// Takes a path without extension, below this test's root: "Levels/Desert/Full" is written to
// Levels/Desert/Full.json. Missing folders are created and an existing file is replaced.
void LevelFixture::WriteAsset(const std::string& resource, const std::string& json) {
  const fs::path file = root_ / (resource + ".json");
  fs::create_directories(file.parent_path());
  std::ofstream(file) << json;
}

// May be called several times in one test: the world is replaced, while preferences, analytics
// events and captured logs carry on.
void LevelFixture::BuildLevel(const LevelOptions& o) {
  WriteAsset("scenes/build", R"(["Level", "MainMenu"])");
  WriteAsset("scenes/MainMenu", R"({"objects": []})");
  WriteAsset("Timelines/Overview", R"({"duration": 1.0, "tracks": []})");
  WriteAsset("Timelines/StartCut",
             R"({"duration": 1.5, "tracks": [{"name": "Hooks", "type": "Signal",
                 "signals": [{"time": 1.5, "hook": "StopCarCam"}]}]})");
  if (o.layout) {
    // The quotes belong to the replacement, so the switched-off case yields a JSON null and not
    // the text "null".
    std::string layout = Replace(kLayout, "OVERVIEW", o.overview ? "\"Layout/Overview\"" : "null");
    layout = Replace(layout, "CHEER", o.cheerleader ? "\"Layout/Cheer\"" : "null");
    WriteAsset("Levels/Desert/Full", layout);
    WriteAsset("Levels/Desert/Level1", layout);
    // The opening quote in the search text limits the change to names and paths that begin with
    // Layout; the root becomes Waypoints, and the paths below it still resolve.
    WriteAsset("Waypoints/Tutorial", Replace(layout, "\"Layout", "\"Waypoints"));
  }
  // Templates are cached by resource path for the whole run: each kind of car has its own folder.
  const std::string cars = o.car_parts == CarParts::kTest      ? "Cars/PlayerCars"
                           : o.car_parts == CarParts::kShipped ? "Cars/ShippedCars"
                                                               : "Cars/BareCars";
  if (o.car_parts != CarParts::kTest) {
    const fs::path data = root_ / "ScriptableObject" / "CarData.json";
    // The temporary input stream is closed at the end of this statement, before the same file is
    // opened for writing.
    nlohmann::ordered_json car_data = nlohmann::ordered_json::parse(std::ifstream(data));
    car_data["CarPrefabPath"] = cars;
    std::ofstream(data) << car_data.dump(1);
  }
  if (o.car) WriteAsset(cars + "/Pipsqueak", TestCar(shipped_, o.car_parts));
  // The same car under a second file name. Its root object is still called Pipsqueak, so the paths
  // inside it keep working.
  if (o.car) WriteAsset(cars + "/Driftling", TestCar(shipped_, o.car_parts));
  // Overwriting is needed because a test that builds twice finds the files of the first time.
  if (o.car_parts == CarParts::kShipped)
    fs::copy(shipped_ / "Timelines" / "Cars", root_ / "Timelines" / "Cars",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  if (o.waypoints) WriteAsset("Waypoints/Desert", kWaypoints);
  WriteAsset("UI/VXT_Things", R"({"object": {"name": "VXT_Things"}})");
  WriteAsset("UI/VXT_ThingsTutorial", R"({"object": {"name": "VXT_ThingsTutorial"}})");

  // Destroys the old world before the new one is constructed; assigning alone would have both
  // alive for a moment, sharing the static instances.
  world_.reset();
  world_ = std::make_unique<engine::World>(7);
  world_->MakeCurrent();
  world_->AddSystem(std::make_unique<engine::SceneManager>(*world_));
  engine::AddUiSystems(*world_);
  // Objects are created and linked between BeginBuild and EndBuild, so the level has its
  // PlayerCamera by the time the build closes.
  world_->BeginBuild();
  engine::GameObject& managers = world_->CreateObject("Managers");
  managers.AddComponent<ScriptableobjectManager>();
  managers.AddComponent<EconomyManager>();
  managers.AddComponent<EventManager>();
  if (o.sound) world_->CreateObject("Sound").AddComponent<SoundManager>();
  engine::GameObject& rig = world_->CreateObject("CameraRig");
  auto* chase = rig.AddComponent<VXT_Camera>();
  engine::GameObject& pivot = world_->CreateObject("Pivot", &rig.transform());
  engine::GameObject& main = world_->CreateObject("MainCamera", &pivot.transform());
  main.AddComponent<engine::Camera>();
  main.AddComponent<engine::AudioListener>();
  engine::GameObject& level = world_->CreateObject("GamePlayManager");
  level.AddComponent<GamePlayManager>()->PlayerCamera = chase;
  world_->EndBuild();
  // Hub() needs the EventManager created above. The list is not emptied here, so a second build
  // adds its start times to those of the first.
  Hub().OnGameStart.Add(&managers, [this] { starts_.push_back(Now()); });
}

void LevelFixture::Frames(int n) {
  for (int i = 0; i < n; ++i) world_->Frame(1.f / 60.f);
}

// Stops 0.1 ms early, so rounding in the summed steps does not cost an extra frame: one second
// takes 60 frames even if their sum falls just short of 1.
void LevelFixture::Run(float seconds) {
  const double until = Now() + seconds - 1e-4;
  // Ends the loop if game time stands still; it also caps a run at 100000 frames, about 1666
  // seconds.
  int guard = 0;
  while (Now() < until && guard++ < 100000) world_->Frame(1.f / 60.f);
}

double LevelFixture::Now() const {
  return world_->clock().time();
}

EventManager& LevelFixture::Hub() {
  return *EventManager::instance.Get();
}
// Needs a level that is set up: after a failed set-up the instance is null, and tests must look at
// GamePlayManager::Instance itself.
GamePlayManager& LevelFixture::Level() {
  return *GamePlayManager::Instance.Get();
}
VXT_Camera& LevelFixture::Chase() {
  return *world_->FindObjectOfType<VXT_Camera>(true);
}

// Unlike Level(), copes with a missing level and returns null.
VXT_CarControllerV3* LevelFixture::Car() {
  GamePlayManager* level = GamePlayManager::Instance.Get();
  return level ? level->_CarController.Get() : nullptr;
}

// Reads the file anew on each call, so events written since the last call are included. Without a
// file the result is empty.
std::vector<std::string> LevelFixture::Events() const {
  std::vector<std::string> out;
  std::ifstream in(events_file_);
  for (std::string line; std::getline(in, line);) {
    // Parsing without exceptions turns a broken or half-written line into a value that is not an
    // object, which the next line skips.
    const auto j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_object()) continue;
    out.push_back(j.value("event", std::string()));
  }
  return out;
}

bool LevelFixture::HasEvent(const std::string& name) const {
  return CountEvent(name) > 0;
}

// Compares whole names, so the start of an event's name does not count as a match.
int LevelFixture::CountEvent(const std::string& name) const {
  const auto all = Events();
  return static_cast<int>(std::count(all.begin(), all.end(), name));
}

// Finds the text anywhere in a message, among all messages since the fixture was made, including
// those from earlier builds.
bool LevelFixture::Logged(const std::string& text) const {
  return std::any_of(logs_.begin(), logs_.end(),
                     [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

}  // namespace stuntcar::test
