/*
 * Spawns the level's opponents, holds them until the game starts and then watches that they stay
 * on their routes. Initialize draws a car for an opponent, has SetAiCar and SetCarAttributes turn
 * it into an AI car, takes a route from GetAiWayPointContainer and leaves the car frozen with its
 * driver and controller off. The hub's game start event lets the cars go through
 * OnGameStartOperations. From then on Update steps one watch per entry of OpponentCars. Initialize
 * must fill _Model and the two route lists before it spawns, because the helpers read them.
 */
#include "modes/ai_manager.h"

#include <algorithm>

#include "data/economy_manager.h"
#include "data/event_manager.h"
#include "data/scriptableobject_manager.h"
#include "data/utility_class.h"
#include "level/car_customization.h"
#include "level/car_properties.h"
#include "level/checkpoints/fake_drift.h"
#include "level/game_play_manager.h"
#include "level/layout/starting_point_model.h"
#include "level/layout/way_points_manager.h"
#include "level/vehicle/vxt_car_controller_v3.h"
#include "level/vehicle/vxt_light.h"
#include "level/vehicle/vxt_wheel_collider.h"
#include "level/wreck/car_wreckage.h"
#include "modes/item_visibility.h"
#include "modes/position_model.h"
#include "modes/vxt_ai_car_controller.h"
#include "platform/assets/component_registry.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"

REGISTER_COMPONENT(AIManager)

namespace {

// Lives as long as the program, so DifficultyRow can return a reference to it when the data has no
// rows.
const DifficultyParameter kDefaultDifficulty{};

// Reuses a component found on the car or below it, so a template that already carries one does not
// get a second.
template <class T>
T& Ensure(engine::GameObject& car) {
  if (T* found = car.GetComponentInChildren<T>(true)) return *found;
  return *car.AddComponent<T>();
}

}  // namespace

void AIManager::Awake() {
  // The first manager keeps the place; a later one takes its whole game object down with it.
  if (!instance.Claim(this)) {
    gameObject().world().Destroy(gameObject());
    return;
  }
}

void AIManager::OnDestroy() {
  instance.Release(this);
}

void AIManager::OnEnable() {
  Subscribe(true);
}

void AIManager::OnDisable() {
  Subscribe(false);
}

void AIManager::Subscribe(bool on) {
  hub_.Set(on, [this](EventManager& hub, bool on) {
    hub.OnGameStart.Bind(on, this, &AIManager::OnGameStart);
  });
}

// Decides whether the watch or the driver's own rule deals with a car off its route. The driver's
// rule counts when the car is not held back and is either stalled or seen to fall. Stalled and
// free gives false, so the driver handles it; stalled but held back gives true, as does a car
// driving on at speed that the driver does not see falling.
bool AIManager::LeftToTheWatch(OffRouteWatch::Verdict verdict, bool held_back, bool stalled,
                               bool driver_sees_fall) {
  if (verdict == OffRouteWatch::Verdict::OnRoute) return false;
  const bool drivers_rule_counts = !held_back && (stalled || driver_sees_fall);
  return !drivers_rule_counts;
}

void AIManager::Update() {
  GamePlayManager* level = GamePlayManager::Instance.Get();
  if (!level || level->CurrentGameState != GameState::RUNNING ||
      level->GamePlayTimer <= OffRouteWatch::kPutBackAfter)
    return;
  // The modes whose opponents the driver puts back on their route (a chase car reverses).
  const Mode mode = level->_OnGoingLevel.mode;
  if (mode != Mode::Racing && mode != Mode::Elimination) return;
  // Watches pair with OpponentCars by index; growing the list keeps the time the existing watches
  // have gathered.
  watches_.resize(OpponentCars.size());
  const float dt = engine::Time::deltaTime();
  for (std::size_t i = 0; i < OpponentCars.size(); ++i) {
    VXT_AICarController* driver = OpponentCars[i].Get();
    VXT_CarControllerV3* car = driver ? driver->CarController() : nullptr;
    if (!car) continue;
    // Being off the route counts just for a car that is really racing. One that has done its laps,
    // say lap 3 with stopLap 3, is judged as on its route wherever it stands.
    const bool driving = driver->Enabled() && car->Enabled() && car->engineRunning &&
                         car->canControl &&
                         driver->navigationMode == NavigationMode::FollowWaypoints &&
                         !(driver->stopAfterLap && driver->lap >= driver->stopLap);
    const std::optional<glm::vec3> from = driver->PreviousWaypoint(),
                                   to = driver->CurrentWaypoint();
    // Without both ends of the current stretch there is nothing to judge against, so the car
    // counts as on its route.
    const OffRouteWatch::Verdict verdict =
        driving && from && to ? OffRouteWatch::Judge(car->transform().Position(), *from, *to)
                              : OffRouteWatch::Verdict::OnRoute;
    // A car on its route (nearly always) needs none of what the driver's own rule sees.
    bool off = false;
    if (verdict != OffRouteWatch::Verdict::OnRoute) {
      // An opponent out of the player's view whose throttle rule applies may be slow on purpose,
      // so its low speed must not pass for a stall.
      const bool held_back =
          !driver->IsPlayedBasedAiController && !driver->IsVisible && driver->ThrottleRuleApplies();
      // Both limits must hold. Local z is signed, so a car rolling backwards slowly counts as
      // stalled too.
      const bool stalled = car->speed <= 5.f && car->LocalVelocity().z <= 1.f;
      off = LeftToTheWatch(verdict, held_back, stalled, driver->OffTheRoute());
    }
    // Stepped with off false as well, so the watch also learns of the frames spent on the route.
    if (watches_[i].Step(off, dt, car->ResetCount())) {
      car->ResetTheCar(true);
      // Time the driver had gathered before the put-back must not count against the car
      // afterwards.
      driver->resetTime = 0.f;
    }
  }
}

// One car is taken off because the player's own is not handed to opponents. Wanting 5 with 4 cars
// and 6 start poses gives 3; with no cars the -1 is raised to 0.
int AIManager::OpponentLimit(int wanted, int cars, int start_poses) {
  return std::max(0, std::min({wanted, cars - 1, start_poses}));
}

const DifficultyParameter& AIManager::DifficultyRow(AIDifficulty difficulty) const {
  ScriptableobjectManager* data = ScriptableobjectManager::instance.Get();
  const auto* rows = data && data->AIScriptableObjectData
                         ? &data->AIScriptableObjectData->Attributes.Difficulty
                         : nullptr;
  const int index = static_cast<int>(difficulty);
  // An unknown difficulty falls back to the first row, and without rows to kDefaultDifficulty, so
  // the caller gets a usable row either way.
  if (rows && index >= 0 && index < static_cast<int>(rows->size())) return (*rows)[index];
  engine::Log::Errorf("AIManager: no difficulty row {} in the AI data; the defaults are used",
                      index);
  return rows && !rows->empty() ? rows->front() : kDefaultDifficulty;
}

void AIManager::Initialize() {
  GamePlayManager* level = GamePlayManager::Instance.Get();
  if (level && level->_LevelModel) Initialize(*level->_LevelModel);
}

void AIManager::Initialize(const LevelModel& model) {
  GamePlayManager* level = GamePlayManager::Instance.Get();
  ScriptableobjectManager* data = ScriptableobjectManager::instance.Get();
  EconomyManager* profile = EconomyManager::instance.Get();
  EventManager* hub = EventManager::instance.Get();
  // Returns before the lists are cleared, so a failed call leaves the earlier opponents and routes
  // as they were.
  if (!level || !data || !data->CarsScriptableObjectData || !level->_StartingPointModel) {
    engine::Log::Error("AIManager: no level, data or layout to spawn opponents in");
    return;
  }
  const StartingPointModel& layout = *level->_StartingPointModel;
  AiWayPointsContainer.clear();
  if (level->_WayPointsManager) AiWayPointsContainer = level->_WayPointsManager->AIWayPoints;
  // Routes without a container go before the list is copied. Route numbers used later, by the
  // forced paths and the start index table, therefore count the routes that remain.
  std::erase_if(AiWayPointsContainer, [](const AIWayPoint& r) { return !r.WayPointsContainer; });
  AvailableWayPoints = AiWayPointsContainer;
  // SetCarAttributes reads the difficulty from this copy, so it has to be set before the first car
  // is made.
  _Model = model.AIData;
  OpponentCars.clear();

  const CarScriptableObject& cars = *data->CarsScriptableObjectData;
  // Without a profile, car 0 stands for the player's and is kept from the opponents.
  const int player_car = profile ? profile->SelectedCar() : 0;
  std::vector<int> pool;
  for (int k = 0; k < static_cast<int>(cars.CarsData.size()); ++k)
    if (k != player_car) pool.push_back(k);

  const int wanted = static_cast<int>(_Model.AICARS.size());
  const int count = OpponentLimit(wanted, static_cast<int>(cars.CarsData.size()),
                                  static_cast<int>(layout.OpponentsStartingPosition.size()));
  if (count < wanted)
    engine::Log::Errorf(
        "AIManager: the level asks for {} opponents but {} cars and {} start poses allow {}",
        wanted, cars.CarsData.size(), layout.OpponentsStartingPosition.size(), count);
  if (count > 0 && AiWayPointsContainer.empty())
    engine::Log::Error("AIManager: the level has no opponents' routes");

  engine::Random& random = gameObject().world().random();
  for (int i = 0; i < count; ++i) {
    const DifficultyParameter& d = DifficultyRow(_Model.AICARS[i].Difficulty);
    VXT_CarControllerV3* controller = nullptr;
    int car_number = -1;
    // A drawn car leaves the pool whether or not its template works, so no car is used twice and
    // the loop ends. From {0, 2, 3}, j = 1 takes car 2 and leaves {0, 3}.
    while (!controller && !pool.empty()) {
      const int j = random.Range(0, static_cast<int>(pool.size()));
      car_number = pool[j];
      pool.erase(pool.begin() + j);
      const std::string path = cars.CarPrefabPath + "/" + cars.CarsData[car_number].name;
      controller = VXT_CarControllerV3::InstantiateCar(path, glm::vec3(0.f), glm::quat(1, 0, 0, 0));
      if (!controller)
        engine::Log::Errorf("AIManager: opponent {} skips car {} without a usable template", i + 1,
                            cars.CarsData[car_number].name);
    }
    if (!controller) {
      engine::Log::Errorf("AIManager: no car left for opponent {}; {} opponents race", i + 1, i);
      // Later opponents would find the pool empty too; those already made stay in the race.
      break;
    }
    SelectedCars.push_back(car_number);
    engine::GameObject& car = controller->gameObject();
    // Must come before the driver is fetched below, since SetAiCar is what adds it, and before the
    // start pose is set, since the centre of mass is placed with the car still at the origin.
    SetAiCar(car, i, d);
    car.SetName("AICAR" + std::to_string(i + 1));
    if (engine::GameObject* pose = layout.OpponentsStartingPosition[i].StartingPosition.Get())
      car.transform().SetPose(pose->transform().Position(), pose->transform().Rotation());
    else
      engine::Log::Errorf("AIManager: start pose {} of the layout is missing", i);
    auto& driver = *car.GetComponent<VXT_AICarController>();
    OpponentCars.emplace_back(&driver);
    // SetAiCar left the driver on; driver and controller both wait here for OnGameStartOperations.
    driver.SetEnabled(false);
    controller->SetEnabled(false);
    // Stands when the level has no routes; otherwise the route's own start index replaces it
    // below.
    driver.currentWaypointIndex = _Model.OpponentStartingIndexOfWayPoint;

    engine::MeshRenderer* body = nullptr;
    auto* props = car.GetComponentInChildren<CarProperties>(true);
    if (props && props->CarBody) body = props->CarBody.Get();
    if (!body) body = car.GetComponentInChildren<engine::MeshRenderer>(true);
    // Sits on the object of the renderer itself, the car's named body if there is one and
    // otherwise the first mesh found.
    if (body) body->gameObject().AddComponent<ItemVisibility>()->_AI = &driver;

    ScriptableobjectManager* store = ScriptableobjectManager::instance.Get();
    const float health = store && store->AIScriptableObjectData
                             ? store->AIScriptableObjectData->Attributes.Health
                             : 30.f;
    if (props) {
      // The factor scales the health: 1.2 on 30 gives 36. It is set before the component, which
      // SetAiCar switched off, is enabled again.
      props->InitializeHealth(d.Difficultyfactor * health, false);
      props->SetEnabled(true);
      if (level->_OnGoingLevel.mode == Mode::Chase && props->CarIndicator)
        props->CarIndicator->SetActive(true);
    }
    if (model.LapData._LapType == LapType::Finite) {
      driver.stopLap = model.LapData.TotalLaps;
      driver.stopAfterLap = true;
    } else {
      driver.stopAfterLap = false;
    }
    // Listeners get the car with its health and laps set, but before it has a route and before the
    // SetActive below.
    if (hub) hub->OnCarGeneration.Invoke(&car);
    const AIWayPoint route = GetAiWayPointContainer();
    if (route.WayPointsContainer) {
      driver.waypointsContainer = route.WayPointsContainer;
      driver.currentWaypointIndex = route.StartingIndex;
    }
    if (engine::Rigidbody* rb = controller->Rigid()) {
      // A body of 1000 goes down to 850. CarWreckage later saves and gives back this lighter mass,
      // not the template's.
      rb->SetMass(rb->Mass() * 0.85f);
      // The car was moved through its transform, so the body is given the same pose before it is
      // frozen.
      rb->SetPosition(car.transform().Position());
      rb->SetRotation(car.transform().Rotation());
      // Held on its grid spot until the game start lets it go: with its controller off and no
      // brake a dynamic body rolls away during the opening.
      rb->SetKinematic(true);
    }
    car.SetActive(true);
    // Runs once the route and the start index are in place.
    if (model.AdvanceTheAiCarsStartingPosition) driver.AdvanceThePositionOfAiCar(i);
    // Without the level's paint applier the car keeps its own colours.
    if (level->Customization) level->Customization->ApplyRandomPaintsToAiCars(car_number, car);
  }
}

void AIManager::SetAiCar(engine::GameObject& car, int i, const DifficultyParameter& d) {
  GamePlayManager* level = GamePlayManager::Instance.Get();
  auto* props = car.GetComponentInChildren<CarProperties>(true);
  if (props) {
    props->IgnoreStaticReference = true;
    props->SetPlayer(false);
  }
  car.SetTag("AI");
  // Looks at the first child alone and removes just the component, leaving the child itself.
  if (engine::Transform* first =
          car.transform().ChildCount() > 0 ? car.transform().Children()[0] : nullptr)
    if (auto* drift = first->gameObject().GetComponent<FakeDrift>())
      gameObject().world().Destroy(*drift);
  auto& driver = Ensure<VXT_AICarController>(car);
  driver.raycastLength = 15.f;
  driver.raycastAngle = 30.f;
  SetCarAttributes(*car.GetComponent<VXT_CarControllerV3>(), driver, i, d);
  driver.SetEnabled(true);
  // Off until Initialize has given the car its health.
  if (props) props->SetEnabled(false);
  VXT_CarControllerV3& controller = *car.GetComponent<VXT_CarControllerV3>();
  for (const auto& wheel : controller.AllWheelColliders())
    if (wheel) wheel->IsAiBasedWheel = true;
  for (const auto& light : controller.AllLights())
    if (light) light->gameObject().SetActive(false);
  auto& progress = Ensure<PositionModel>(car);
  progress.IsPlayer = false;
  progress.SetPlayerName(UtilityClass::GenerateRandomAIName());
  if (level && level->_StartingPointModel)
    progress.activeWaypointIndex = level->_StartingPointModel->RacingStartWaypointIndex;
  if (engine::Transform* particles = car.transform().Find("Particles"))
    particles->gameObject().SetActive(false);
  // A second one on the same car would count its wreck twice and, with its own saved mass, cut the
  // weight again: 900 to 300 to 100.
  if (!car.GetComponent<CarWreckage>()) car.AddComponent<CarWreckage>();
  ScriptableobjectManager* data = ScriptableobjectManager::instance.Get();
  const EnvironmentModel* env = data ? data->CurrentEnvironment() : nullptr;
  // A non-null env implies that data is set, so data needs no check of its own here.
  if (env && env->SetTyresLayer && data->EnvironmentScriptableObjectData)
    for (const auto& wheel : controller.AllWheelColliders())
      if (wheel && wheel->wheelModel)
        wheel->wheelModel->SetLayer(data->EnvironmentScriptableObjectData->TyreLayer);
}

void AIManager::SetCarAttributes(VXT_CarControllerV3& controller, VXT_AICarController& driver,
                                 int i, const DifficultyParameter& d) {
  ScriptableobjectManager* data = ScriptableobjectManager::instance.Get();
  // Static because t may refer to it for the rest of the call.
  static const CarAttributes kNone{};
  const CarAttributes& t =
      data && data->AIScriptableObjectData ? data->AIScriptableObjectData->Attributes : kNone;
  const float factor = d.Difficultyfactor;
  // With 6 gears on the car and 5 in the template, the first 5 are replaced and the sixth stays.
  const std::size_t gears = std::min(controller.gears.size(), t.GearData.size());
  if (gears < controller.gears.size())
    engine::Log::Errorf(
        "AIManager: the AI template has {} gears for a car with {}; the rest keep "
        "their own",
        t.GearData.size(), controller.gears.size());
  for (std::size_t k = 0; k < gears; ++k) {
    controller.gears[k].maxRatio = factor * t.GearData[k].maxRatio;
    // The cast drops the fraction: 0.85 * 75 = 63.75 becomes 63.
    controller.gears[k].maxSpeed = static_cast<int>(factor * t.GearData[k].maxSpeed);
    controller.gears[k].targetSpeedForNextGear =
        static_cast<int>(factor * t.GearData[k].targetSpeedForNextGear);
  }
  controller.useRevLimiter = t.useRevLimiter;
  controller.RunEngineAtAwake = t.RunEngineAtAwake;
  controller.orgSteerAngle = t.MaxSteerAngle;
  controller.IsPlayer = false;
  controller.useCollisionParticles = controller.useCollisionAudio = false;
  controller.useNOS = controller.useTurbo = false;
  driver.raycastAngle = t.RaycastAngle;
  driver.raycastLength = t.RaycastLength;
  driver.DifficultyLevel =
      i < static_cast<int>(_Model.AICARS.size()) ? _Model.AICARS[i].Difficulty : AIDifficulty::Easy;
  driver._StartNitroAtPlayerPosition = d._NitroStartAtPlayerPosition;
  if (engine::GameObject* com = controller.COM.Get()) {
    // The height is a world one. It fits the car because SetAiCar runs while the car still stands
    // unrotated at the origin; on a raised start pose the same line would put the point far below
    // the car.
    glm::vec3 p = com->transform().Position();
    p.y = -0.6f;
    com->transform().SetPosition(p);
  }
  // Top speed comes straight from the difficulty row and is not scaled by the factor, unlike the
  // gear speeds above.
  controller.maxspeed = d.MaxSpeed;
  driver.OrignalmaximumSpeed = driver.maximumSpeed = d.MaxSpeed;
  GamePlayManager* level = GamePlayManager::Instance.Get();
  if (level && level->_StartingPointModel)
    driver.FinalWayPointIndex = level->_StartingPointModel->PlayerEndingIndexOfWayPoint;
}

// Hands out a route at random, without repeats until the pool is used up. An empty result means
// the level has no routes, and the caller checks its container.
AIWayPoint AIManager::GetAiWayPointContainer() {
  if (AiWayPointsContainer.empty()) return {};
  // With 2 routes and 3 opponents, the third draws from the full list again.
  if (AvailableWayPoints.empty()) AvailableWayPoints = AiWayPointsContainer;
  engine::Random& random = gameObject().world().random();
  int index = random.Range(0, static_cast<int>(AvailableWayPoints.size()));
  GamePlayManager* level = GamePlayManager::Instance.Get();
  const StartingPointModel* layout = level ? level->_StartingPointModel.Get() : nullptr;
  AIWayPoint route;
  const bool forced =
      layout && layout->ForceAiPathNumber && !layout->ForcedAIPathWayPointsIndex.empty();
  if (forced) {
    const auto& allowed = layout->ForcedAIPathWayPointsIndex;
    // A forced route is not taken out of the pool, so several cars may share it. The pool stays
    // full as well, which keeps the layout's route numbers valid from car to car.
    index = allowed[random.Range(0, static_cast<int>(allowed.size()))];
    if (index < 0 || index >= static_cast<int>(AvailableWayPoints.size())) {
      engine::Log::Errorf("AIManager: forced route {} is not among the {} routes", index,
                          AvailableWayPoints.size());
      index = 0;
    }
    route = AvailableWayPoints[index];
  } else {
    route = AvailableWayPoints[index];
    AvailableWayPoints.erase(AvailableWayPoints.begin() + index);
  }
  // The start index belongs to the route itself: its place in the full list, not in the pool
  // that shrinks as routes are handed out.
  int full = 0;
  // Finds the route again by its container. With routes A, B and C and A already gone, drawing
  // index 0 gives B, whose place in the full list is 1.
  for (int k = 0; k < static_cast<int>(AiWayPointsContainer.size()); ++k)
    if (AiWayPointsContainer[k].WayPointsContainer == route.WayPointsContainer) {
      full = k;
      break;
    }
  // When the table is too short, the route keeps the start index it came with.
  if (layout && full < static_cast<int>(layout->AiStartWaypointDictionaryIndex.size()))
    route.StartingIndex = layout->AiStartWaypointDictionaryIndex[full];
  return route;
}

void AIManager::SetOpponentCarsStatus(bool status) {
  // Switches the root of the driver's hierarchy, so the car goes on or off as a whole.
  for (const auto& driver : OpponentCars)
    if (driver) driver->transform().Root()->gameObject().SetActive(status);
}

void AIManager::OnGameStart() {
  StartCoroutine(OnGameStartOperations());
}

engine::Routine AIManager::OnGameStartOperations() {
  EconomyManager* profile = EconomyManager::instance.Get();
  // The first level of the chase mode is an exception: its opponents are unfrozen, but the driver
  // is turned off again and the controller and engine are not started here.
  const bool first_chase = profile && profile->SelectedMode() == static_cast<int>(Mode::Chase) &&
                           profile->SelectedLevel() == 0;
  for (const auto& driver : OpponentCars) {
    if (!driver) continue;
    driver->SetEnabled(true);
    VXT_CarControllerV3* car = driver->CarController();
    // Has to precede StartEngine for the car to move, as a kinematic body does not answer to
    // forces.
    if (car)
      if (engine::Rigidbody* rb = car->Rigid()) rb->SetKinematic(false);
    if (first_chase) {
      driver->SetEnabled(false);
      continue;
    }
    if (car) {
      car->SetEnabled(true);
      car->StartEngine();
    }
  }
  co_await engine::NextFrame();
}
