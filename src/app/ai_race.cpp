#include "app/ai_race.h"

#include <chrono>
#include <cstring>
#include <memory>
#include <optional>

#include "data/economy_manager.h"
#include "data/event_manager.h"
#include "data/level_model.h"
#include "data/scriptableobject_manager.h"
#include "data/user_prefs.h"
#include "level/car_properties.h"
#include "level/checkpoints/fake_drift.h"
#include "level/checkpoints/off_route_watch.h"
#include "level/game_play_manager.h"
#include "level/layout/vxt_ai_waypoints_container.h"
#include "level/layout/vxt_waypoint.h"
#include "level/layout/way_points_manager.h"
#include "level/vehicle/vxt_car_controller_v3.h"
#include "modes/ai_manager.h"
#include "modes/autopilot.h"
#include "modes/position_model.h"
#include "modes/vxt_ai_car_controller.h"
#include "platform/assets/data_asset.h"
#include "platform/assets/scene_builder.h"
#include "platform/assets/scene_manager.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/recording_audio.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/nav/nav_system.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/render_system.h"
#include "platform/tween/ui_setup.h"

namespace stuntcar {

double AiRaceResult::SimulatedPerWallSecond() const {
  return wall_seconds > 0 ? game_seconds / wall_seconds : 0;
}

double AiRaceResult::MicrosecondsPerCarStep() const {
  const double steps = static_cast<double>(physics_steps) * static_cast<double>(cars.size());
  return steps > 0 ? wall_seconds * 1e6 / steps : 0;
}

namespace {

constexpr float kFrame = 1.f / 60.f;

// FNV-1a over the exact bits of what it is given.
struct EndState {
  std::uint64_t value = 1469598103934665603ull;
  void AddBytes(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) value = (value ^ bytes[i]) * 1099511628211ull;
  }
  void Add(long long v) { AddBytes(&v, sizeof v); }
  void Add(const glm::vec3& v) { AddBytes(&v, sizeof v); }
  void Add(const glm::quat& q) { AddBytes(&q, sizeof q); }
};
// At or below this, and not moving forwards, a car counts as stalled (km/h).
constexpr float kStallSpeed = 5.f;

struct Tracked {
  engine::Ref<VXT_CarControllerV3> car;
  engine::Ref<PositionModel> progress;
  // The car's driver, looked up again only when the car's components change.
  VXT_AICarController* driver = nullptr;
  unsigned long long driver_lookup = ~0ull;
  double stall = 0;
  int resets = 0;
  int first_lap_count = -1;  // the progress record's lap count at the start
  AiRaceCar out;
  // Where a reset may put the car back: the waypoint of its route it reached last (before the
  // first one, where it started and the waypoint it headed for), and for the player's car the
  // checkpoint it passed last. Followed here from the driver's pass count, not from what the
  // reset itself aims at.
  int passed = -1;
  std::optional<glm::vec3> heading_for, reached, start;
};

// Follows the waypoints the car passes, and measures how far a reset put it from the last one.
void FollowRecovery(Tracked& t, const VXT_CarControllerV3& car, const VXT_AICarController* driver,
                    bool was_reset) {
  const glm::vec3 here = car.transform().Position();
  if (!t.start) t.start = here;
  if (was_reset) {
    std::vector<glm::vec3> anchors;
    if (t.reached) {
      anchors.push_back(*t.reached);
    } else {
      anchors.push_back(*t.start);
      if (t.heading_for) anchors.push_back(*t.heading_for);
    }
    if (t.out.name == "Player")
      if (FakeDrift* drift = FakeDrift::Instance.Get())
        if (drift->LastPassedWayPoint)
          anchors.push_back(drift->LastPassedWayPoint->transform().Position());
    float nearest = 1e9f;
    for (const glm::vec3& a : anchors) nearest = std::min(nearest, glm::length(a - here));
    t.out.worst_reset_offset = std::max(t.out.worst_reset_offset, static_cast<double>(nearest));
  }
  if (!driver) return;
  // A waypoint the driver counts from well beneath it (fallen from the road below a raised
  // stretch) has not been reached: a reset there would put the car further on than it got.
  if (t.passed >= 0 && driver->totalWaypointPassed > t.passed && t.heading_for &&
      here.y >= t.heading_for->y - OffRouteWatch::kFallenBelow)
    t.reached = t.heading_for;
  t.passed = driver->totalWaypointPassed;
  t.heading_for = driver->CurrentWaypoint();
}

// The first racing level of the environment.
int RacingLevelOf(const ScriptableobjectManager& data, int environment) {
  const ModeModel* racing = data.GetMode(static_cast<int>(Mode::Racing));
  if (!racing) return -1;
  for (int i = 0; i < static_cast<int>(racing->LevelsData.size()); ++i)
    if (static_cast<int>(racing->LevelsData[i].Environment) == environment) return i;
  return -1;
}

// The start poses as the race begins: heading against the nearest checkpoint of the player's
// path, and what lies under each car.
void RecordStarts(GamePlayManager& game, const std::vector<Tracked>& cars,
                  std::vector<AiRaceStart>& out) {
  VXT_AIWaypointsContainer* path =
      game._WayPointsManager ? game._WayPointsManager->PlayerWayPoint.Get() : nullptr;
  for (const Tracked& t : cars) {
    VXT_CarControllerV3* c = t.car.Get();
    if (!c) continue;
    AiRaceStart s;
    s.name = t.out.name;
    s.position = c->transform().Position();
    s.forward = c->transform().Forward();
    if (auto* box = c->gameObject().GetComponent<engine::BoxCollider>())
      s.half_size = glm::vec2(box->Size().x, box->Size().z) * 0.5f;
    const engine::Transform& root = c->transform();
    for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(
             s.position + glm::vec3(0, 1.5f, 0), glm::vec3(0, -1, 0), 4.f,
             engine::kDefaultRaycastLayers, engine::QueryTriggerInteraction::Ignore)) {
      if (!hit.transform || hit.transform == &root || hit.transform->IsChildOf(root)) continue;
      s.ground = hit.transform->Path();
      break;
    }
    float nearest = 1e9f;
    for (const auto& ref : path ? path->waypoints : std::vector<engine::Ref<VXT_Waypoint>>{}) {
      const VXT_Waypoint* w = ref.Get();
      if (!w) continue;
      const float d = glm::length(w->transform().Position() - s.position);
      if (d >= nearest) continue;
      nearest = d;
      glm::vec3 a = w->transform().Forward(), b = s.forward;
      a.y = b.y = 0;
      if (glm::length(a) > 1e-4f && glm::length(b) > 1e-4f)
        s.along_route = glm::dot(glm::normalize(a), glm::normalize(b));
    }
    out.push_back(s);
  }
}

}  // namespace

AiRaceResult RunAiRace(const AiRaceOptions& o) {
  AiRaceResult result;
  std::string error;
  auto store = engine::PrefsStore::Open(":memory:", &error);
  if (!store) {
    result.error = "no preferences store: " + error;
    return result;
  }
  engine::PrefsStore::SetCurrent(store.get());
  UserPrefs::ResetRunState();
  engine::ClearDataAssetCache();
  engine::Time::SetTimeScale(1.f);

  {
    auto world = std::make_unique<engine::World>(o.seed);
    world->MakeCurrent();
    auto& scenes = world->AddSystem(std::make_unique<engine::SceneManager>(*world));
    world->AddSystem(std::make_unique<engine::RenderSystem>(*world))
        .SetListenersOnlyWhenHeadless(o.exact_savings);
    engine::AddUiSystems(*world);
    world->AddSystem(std::make_unique<engine::AudioSystem>(*world))
        .AddBackend(std::make_shared<engine::RecordingAudio>());

    world->BeginBuild();
    engine::GameObject& managers = world->CreateObject("Managers");
    auto* data = managers.AddComponent<ScriptableobjectManager>();
    auto* profile = managers.AddComponent<EconomyManager>();
    managers.AddComponent<EventManager>();
    // The sound service of the game, as every level has it (car audio asks it each frame).
    if (engine::GameObject* sound = engine::Instantiate("Templates/SoundManager"))
      world->KeepAcrossLoads(*sound);
    world->EndBuild();
    world->KeepAcrossLoads(managers);

    const int level_index = RacingLevelOf(*data, o.environment);
    const EnvironmentModel* env = data->GetEnvironment(o.environment);
    if (level_index < 0 || !env) {
      result.error = "environment " + std::to_string(o.environment) + " has no racing level";
    } else if (!scenes.LoadSceneNow(env->SceneName)) {
      result.error = "scene " + env->SceneName + " does not load";
    } else {
      if (engine::NavSystem* nav = engine::NavSystem::Find(world.get()))
        nav->UseAvoidanceSampler(o.exact_savings);
      LevelModel& level = *data->GetLevel(static_cast<int>(Mode::Racing), level_index);
      level.LapData._LapType = LapType::Finite;
      if (o.laps > 0) level.LapData.TotalLaps = o.laps;
      if (o.opponents >= 0)
        level.AIData.AICARS.assign(o.opponents, AIAttributes{AIDifficulty::Hard});
      profile->SetTutorialState(TutorialState::Completed);
      profile->SetLevelsPlayed(10);
      profile->SetSelectedMode(static_cast<int>(Mode::Racing));
      profile->SetSelectedEnvironment(o.environment);
      profile->SetSelectedLevel(level_index);
      // The race starts at once, as after a pause-panel restart.
      ScriptableobjectManager::Keys().IsRestartButtonClicked = true;
      world->BeginBuild();
      world->CreateObject("GamePlayManager").AddComponent<GamePlayManager>();
      // The scene's own level controller, when it carries one, runs the level too.
      for (GamePlayManager* g : world->FindObjectsOfType<GamePlayManager>(true))
        g->layoutOverride = o.layout;
      world->EndBuild();
      world->Frame(kFrame);
      GamePlayManager* game = GamePlayManager::Instance.Get();
      if (!game || game->SetupFailed() || !game->_Car) {
        result.error = "the racing level did not set up";
      } else {
        // The player's checkpoint progress rides on the car in the shipped game.
        if (!FakeDrift::Instance.Get()) game->_Car->AddComponent<FakeDrift>();
        if (!Autopilot::Set(true, &error)) result.error = "autopilot: " + error;
        // The race measures driving: the autopilot's bumps do not wreck the opponents (a wreck
        // holds a car for 10 s by design).
        if (AIManager* spawner = AIManager::instance.Get())
          for (const auto& driver : spawner->OpponentCars)
            if (driver)
              if (auto* props = driver->gameObject().GetComponentInChildren<CarProperties>(true))
                props->IsHealthBased = false;
      }
    }

    std::vector<Tracked> cars;
    if (result.error.empty()) {
      GamePlayManager& game = *GamePlayManager::Instance.Get();
      auto track = [&](engine::GameObject& car) {
        Tracked t;
        t.car = car.GetComponent<VXT_CarControllerV3>();
        t.progress = car.GetComponent<PositionModel>();
        t.out.name = car.Name();
        cars.push_back(t);
      };
      track(*game._Car);
      if (AIManager* spawner = AIManager::instance.Get())
        for (const auto& driver : spawner->OpponentCars)
          if (driver) track(driver->gameObject());

      RecordStarts(game, cars, result.starts);
      const auto wall_start = std::chrono::steady_clock::now();
      const long long steps_start = world->clock().fixedStepCount();
      const double start = world->clock().time();
      bool all_done = false;
      while (!all_done && world->clock().time() - start < o.max_seconds) {
        // The player's level is decided before the opponents are home, and its end sequence
        // takes the game out of the running state, where the opponents' rules (ranking,
        // un-sticking) stand still: the all-AI race keeps running until the last one is in.
        if (game.LevelDecided() || game._OnGoingLevel.CurrentLevelState != LevelState::Ongoing)
          game.CurrentGameState = GameState::RUNNING;
        world->Frame(kFrame);
        all_done = true;
        for (Tracked& t : cars) {
          PositionModel* p = t.progress.Get();
          VXT_CarControllerV3* c = t.car.Get();
          if (!p || !c) continue;
          // The race decides the player's level at its last lap (the lap count starts at 1, so
          // one completion before the position record's last); the level-end sequence then
          // takes the car.
          const bool decided =
              p->IsPlayer && game._OnGoingLevel.CurrentLevelState != LevelState::Ongoing;
          const bool done = p->CurrentCarState == RacingCarState::Completed || decided;
          // The place a car crossed the line in (the player's is still ranked after its race is
          // decided, as the others drive on).
          if (t.first_lap_count < 0) t.first_lap_count = p->Lap();
          if (t.out.first_lap < 0 && p->Lap() > t.first_lap_count)
            t.out.first_lap = world->clock().time() - start;
          if (decided && result.decided_at < 0) result.decided_at = world->clock().time() - start;
          if (done && t.out.finish_time < 0) {
            t.out.finish_time = world->clock().time() - start;
            t.out.position = p->Position();
          }
          if (!done) all_done = false;
          // A car put back on its route by the un-sticking rule is no longer stuck, and one the
          // rubber band holds back out of sight while the player trails is waiting, not stuck.
          if (c->gameObject().ComponentsVersion() != t.driver_lookup) {
            t.driver = c->gameObject().GetComponent<VXT_AICarController>();
            t.driver_lookup = c->gameObject().ComponentsVersion();
          }
          VXT_AICarController* driver = t.driver;
          // Every reset of the car counts, whichever rule put it back.
          const int resets = c->ResetCount();
          FollowRecovery(t, *c, driver, resets != t.resets);
          const bool held_back = driver && !driver->IsPlayedBasedAiController &&
                                 !driver->IsVisible && driver->ThrottleRuleApplies();
          // Stuck as the driver's own rule sees it: slow and not moving forwards while the driver
          // has the car (the level takes the player's car off it for a moment now and then).
          const bool driving = driver && driver->Enabled() && c->canControl;
          if (!done && driving && !held_back && resets == t.resets && game.GamePlayTimer > 5.f &&
              c->speed <= kStallSpeed && c->LocalVelocity().z <= 1.f)
            t.stall += kFrame;
          else
            t.stall = 0;
          t.resets = resets;
          t.out.longest_stall = std::max(t.out.longest_stall, t.stall);
        }
      }
      result.wall_seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
      result.physics_steps = world->clock().fixedStepCount() - steps_start;
      result.game_seconds = world->clock().time() - start;
      result.finished = all_done;
      EndState end_state;
      end_state.Add(result.physics_steps);
      for (Tracked& t : cars) {
        if (VXT_CarControllerV3* c = t.car.Get()) {
          t.out.resets = c->ResetCount();
          end_state.Add(c->transform().Position());
          end_state.Add(c->transform().Rotation());
        }
        if (PositionModel* p = t.progress.Get()) {
          t.out.laps = p->Lap();
          if (t.out.finish_time < 0) t.out.position = p->Position();
        }
        result.cars.push_back(t.out);
      }
      result.end_state = end_state.value;
    }
    ScriptableobjectManager::Keys().IsRestartButtonClicked = false;
    world.reset();
  }
  engine::ClearDataAssetCache();
  engine::PrefsStore::SetCurrent(nullptr);
  return result;
}

}  // namespace stuntcar
