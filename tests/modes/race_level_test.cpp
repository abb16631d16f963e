// Racing levels end to end in the level scene: opponents spawned and announced, the race
// decided at the player's last lap, the place prizes, and race progress along the gates.

#include <gtest/gtest.h>

#include <set>

#include "data/economy_manager.h"
#include "data/event_manager.h"
#include "data/scriptableobject_manager.h"
#include "level/car_properties.h"
#include "level/game_play_manager.h"
#include "level/layout/vxt_ai_waypoints_container.h"
#include "level/layout/vxt_waypoint.h"
#include "level/vehicle/vxt_car_controller_v3.h"
#include "modes/ai_manager.h"
#include "modes/position_model.h"
#include "modes/race_fixture.h"
#include "modes/race_manager.h"
#include "modes/vxt_ai_car_controller.h"
#include "platform/automation/script_command.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"

namespace stuntcar::test {
namespace {

// Each test builds its own race through the fixture and then works on the live components: the
// spawner, the race manager and each car's race progress. Many tests write fields such as
// _Position directly and call the handler that reads them, so a result depends on the values set
// and not on how the cars happened to drive.
class RaceLevelTest : public RaceFixture {};

TEST_F(RaceLevelTest, SpawnerMakesDistinctDifficultyScaledOpponentsAndAnnouncesThem) {
  // The first race: four UltraEasy opponents (factor 0.65, top speed 110).
  BuildRace(Mode::Racing);
  AIManager& spawner = *Spawner();
  // Four cars in the list and four entries in the set below together prove there are no repeats,
  // because a set would merge two equal picks. The player's selected car must not be among them
  // either.
  ASSERT_EQ(spawner.OpponentCars.size(), 4u);
  std::set<int> cars(spawner.SelectedCars.begin(), spawner.SelectedCars.end());
  EXPECT_EQ(cars.size(), 4u);
  EXPECT_FALSE(cars.count(EconomyManager::instance->SelectedCar()));
  const auto& ai = ScriptableobjectManager::instance->AIScriptableObjectData->Attributes;
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    engine::GameObject* car = engine::GameObject::Find("AICAR" + std::to_string(i + 1));
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->Tag(), "AI");
    auto* controller = car->GetComponent<VXT_CarControllerV3>();
    auto* driver = car->GetComponent<VXT_AICarController>();
    EXPECT_EQ(driver, spawner.OpponentCars[i].Get());
    EXPECT_FALSE(driver->Enabled());  // they wait for the game start, held on the grid
    EXPECT_TRUE(controller->Rigid()->IsKinematic());
    EXPECT_FLOAT_EQ(controller->maxspeed, 110.f);
    EXPECT_FLOAT_EQ(driver->maximumSpeed, 110.f);
    EXPECT_FLOAT_EQ(controller->gears[0].maxRatio, 0.65f * ai.GearData[0].maxRatio);
    // The scaled gear speed is cut to a whole number, not rounded: a table speed of 70 would give
    // 0.65 * 70 = 45.5 and be stored as 45. The ratios above and the health below keep their
    // fractions.
    EXPECT_EQ(controller->gears[1].maxSpeed, static_cast<int>(0.65f * ai.GearData[1].maxSpeed));
    EXPECT_FLOAT_EQ(car->GetComponent<CarProperties>()->HealthAmount, 0.65f * ai.Health);
    EXPECT_FALSE(car->GetComponent<CarProperties>()->IsPlayer);
    EXPECT_FALSE(car->GetComponent<PositionModel>()->PlayerName().empty());
    EXPECT_TRUE(driver->stopAfterLap);
    // The drivers stop after two laps, the length of this level's race.
    EXPECT_EQ(driver->stopLap, 2);
  }
  // The player first, then the opponents in spawn order.
  ASSERT_EQ(Race()->ALLCARS.size(), 5u);
  EXPECT_EQ(Race()->ALLCARS[0].Get(), PlayerProgress());
  EXPECT_TRUE(PlayerProgress()->IsPlayer);
  EXPECT_EQ(Race()->ALLCARS[1].Get(), Progress("AICAR1"));
  // The game start must change two things on every opponent: the driver is enabled and the body
  // stops being kinematic. A driver enabled on a body still held would steer a car that cannot
  // move.
  StartGame();
  for (const auto& driver : spawner.OpponentCars) {
    EXPECT_TRUE(driver->Enabled());
    EXPECT_FALSE(driver->CarController()->Rigid()->IsKinematic());
  }
}

// The expected index is worked out from the route each driver really got, so the test holds for
// whatever order the routes are drawn in.
TEST_F(RaceLevelTest, RoutesAreHandedOutWithoutRepeatsAndStartWhereTheirOwnEntrySays) {
  BuildRace(Mode::Racing);
  // Three routes for four opponents: the first three differ, the fourth draws from all again.
  // Each route's start index is the layout's entry for that route (10, 20, 30 for R0..R2).
  std::set<std::string> first_three;
  for (int i = 0; i < 4; ++i) {
    VXT_AICarController& driver = *Spawner()->OpponentCars[i];
    const std::string route = driver.waypointsContainer->gameObject().Name();
    if (i < 3) first_three.insert(route);
    // The last character of the route's name is its digit, so R0 gives 10 * (0 + 1) = 10 and R2
    // gives 30. This works only while the layout's route names end in a single digit that matches
    // their entry.
    const int expected = 10 * (route.back() - '0' + 1);
    EXPECT_EQ(driver.currentWaypointIndex, expected) << route;
  }
  EXPECT_EQ(first_three.size(), 3u);
}

// Bad level data must not stop the race from being built. Too many opponents are cut to the number
// of start poses, an unknown difficulty still yields a car, and each fault leaves its own line in
// the log.
TEST_F(RaceLevelTest, BrokenOpponentDataIsClampedWithALoggedError) {
  BuildRace(Mode::Racing, 0, [](LevelModel& level) {
    level.AIData.AICARS.assign(7, AIAttributes{});
    // The cast makes a difficulty that no row of the table matches. It sits on the second
    // opponent, inside the five that are kept, so the difficulty lookup does run on it.
    level.AIData.AICARS[1].Difficulty = static_cast<AIDifficulty>(9);
  });
  EXPECT_EQ(Spawner()->OpponentCars.size(), 5u);  // five start poses
  EXPECT_TRUE(Logged("asks for 7 opponents"));
  EXPECT_TRUE(Logged("no difficulty row 9"));
  EXPECT_NE(engine::GameObject::Find("AICAR5"), nullptr);
  EXPECT_EQ(engine::GameObject::Find("AICAR6"), nullptr);
}

// Second place pays 40 percent of the prize and third 20 percent, with fractions dropped: 333
// gives 133.2, paid as 133, and 66.6, paid as 66. Fourth place pays nothing and records prize
// position 0. The last case starts with three stars and finishes third, which alone would earn
// one, so it shows that the better result is kept.
TEST_F(RaceLevelTest, APlacePrizeTableWithStarsNeverLowered) {
  struct Case {
    int prize, position, coins, stars_before, stars, prize_position;
  };
  const Case cases[] = {
      {1000, 1, 1000, 0, 3, 1}, {1000, 2, 400, 0, 2, 2}, {1000, 3, 200, 0, 1, 3},
      {1000, 4, 0, 0, 0, 0},    {333, 2, 133, 0, 2, 2},  {333, 3, 66, 3, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.prize << " at " << c.position);
    BuildRace(Mode::Racing, 0, [&](LevelModel& level) {
      level.Prize = c.prize;
      level.CompletedStarsCount = c.stars_before;
    });
    // With the key removed first, finding it after the completion proves that this result was
    // saved and not one from an earlier case.
    prefs().DeleteKey("LevelsData");
    // The balance is read just before the result, so the check measures only what this completion
    // paid, whatever the player held before.
    const int coins = EconomyManager::instance->Coins();
    PlayerProgress()->_Position = c.position;
    Hub().OnLevelComplete.Invoke();
    EXPECT_EQ(EconomyManager::instance->Coins() - coins, c.coins);
    EXPECT_EQ(Model().CompletedStarsCount, c.stars);
    EXPECT_EQ(Level()._OnGoingLevel.PrizePosition, c.prize_position);
    EXPECT_TRUE(prefs().HasKey("LevelsData"));
    EXPECT_TRUE(
        HasEvent("GamePlay:Mode_Racing:Level1:CompletePosition" + std::to_string(c.position)));
  }
}

// First and second place complete the level, and third fails it once the tutorial is over. The
// cut-scene counter shows how often the decision was made, which the level state alone could not
// tell when the same outcome is set twice.
TEST_F(RaceLevelTest, TheRaceIsDecidedOnceAtThePlayersLastLap) {
  struct Case {
    int position;
    TutorialState tutorial;
    LevelState outcome;
  };
  const Case cases[] = {
      {1, TutorialState::Completed, LevelState::Completed},
      {2, TutorialState::Completed, LevelState::Completed},
      {3, TutorialState::Completed, LevelState::Failed},
      {4, TutorialState::RaceLevel1, LevelState::Completed},  // onboarding races always complete
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    BuildRace(Mode::Racing);  // two laps: decided at the first lap completion
    // This has to follow BuildRace, which leaves the tutorial completed and would otherwise undo
    // the onboarding case.
    EconomyManager::instance->SetTutorialState(c.tutorial);
    EconomyManager::instance->SetLevelsPlayed(0);
    int cut_scenes = 0;
    Hub().OnCompleteCutScenePlay.Add(&Level().gameObject(), [&] { ++cut_scenes; });
    PlayerProgress()->_Position = c.position;
    Race()->LapCompleted();
    EXPECT_EQ(Level()._OnGoingLevel.CurrentLevelState, c.outcome);
    EXPECT_EQ(cut_scenes, 1);
    // A later lap or an elimination leaves the first outcome standing.
    PlayerProgress()->_Position = c.outcome == LevelState::Failed ? 1 : 5;
    // The place now points the other way: a failed race gets first place and a completed one
    // fifth. In the onboarding case fifth would still complete, so there it is the unchanged
    // cut-scene count that shows nothing was decided again.
    Race()->LapCompleted();
    Race()->DoElimination();
    EXPECT_EQ(Level()._OnGoingLevel.CurrentLevelState, c.outcome);
    EXPECT_EQ(cut_scenes, 1);
  }
}

TEST_F(RaceLevelTest, ProgressCountsGatesInOrderWrapsAndFreezesAtTheLastLap) {
  BuildRace(Mode::Racing);
  PositionModel& p = *Progress("AICAR1");
  EXPECT_EQ(p.activeWaypointIndex, 1);  // the layout's racing start
  // Gate 1 is the one expected, so touching gate 3 neither counts nor moves the expected gate.
  p.IncrementCheckPoint(3);             // skipped ahead: nothing
  EXPECT_EQ(p.TotalWayPointsPassed(), 0);
  // The layout has gates 0 to 3. Starting from gate 1, the car passes 1, 2 and 3, wraps to 0 and
  // passes 1 again, which makes five passes and leaves gate 2 as the next.
  for (int gate : {1, 2, 3, 0, 1}) p.IncrementCheckPoint(gate);
  EXPECT_EQ(p.TotalWayPointsPassed(), 5);
  EXPECT_EQ(p.activeWaypointIndex, 2);
  // A new lap clears only the count since the last lap. The running total stays at 5, as the
  // checks at the end of the test confirm.
  p.SetLap(1);
  EXPECT_EQ(p.WayPointPassedSinceLapCompletion, 0);
  EXPECT_EQ(p.CurrentCarState, RacingCarState::Moving);
  p.SetLap(2);  // the level's two laps
  EXPECT_EQ(p.CurrentCarState, RacingCarState::Completed);
  // From here on the car has finished, and lap, gate and place changes must all be ignored. Gate 2
  // is the expected one, so without the freeze the total would rise to 6.
  p.SetLap(3);
  p.IncrementCheckPoint(2);
  p.SetPosition(1);
  EXPECT_EQ(p.Lap(), 2);
  EXPECT_EQ(p.TotalWayPointsPassed(), 5);
  EXPECT_NE(p.Position(), 1);
}

TEST_F(RaceLevelTest, ThePlayersRaceProgressFollowsTheLevelsReference) {
  // The drivers read the player's place many times a step through a kept cast: it must follow
  // the reference when it is set again, emptied, or its component destroyed.
  BuildRace(Mode::Racing);
  GamePlayManager& level = Level();
  EXPECT_EQ(level.PlayerRaceProgress(), PlayerProgress());
  PositionModel* other = Progress("AICAR1");
  level._positionModel = other;
  EXPECT_EQ(level.PlayerRaceProgress(), other);
  // The level's reference accepts other kinds of component, so the cast can fail. It must then
  // yield null and not the progress component found earlier.
  level._positionModel = Race();  // a component that keeps no race progress
  EXPECT_EQ(level.PlayerRaceProgress(), nullptr);
  // The reference goes back to a real progress component first, so that the null expected at the
  // end comes from its destruction and not from the race manager set above.
  level._positionModel = other;
  other->gameObject().world().Destroy(*other);
  Frames(1);
  EXPECT_EQ(level.PlayerRaceProgress(), nullptr);
}

// Every change puts the announcement off again. The changes come two frames apart and none is
// announced during the burst; within six more frames exactly one follows. If each change kept its
// own delay, three would arrive.
TEST_F(RaceLevelTest, ThePlayersPositionChangesAreAnnouncedOnceAfterTheLastOfABurst) {
  BuildRace(Mode::Racing);
  int announced = 0;
  // Adding the flag counts only the calls that pass true, so a call that passes false would not
  // disturb the count.
  Hub().OnPlayerPositionChange.Add(&Level().gameObject(), [&](bool shown) { announced += shown; });
  PositionModel& p = *PlayerProgress();
  for (int position : {3, 2, 1}) {
    p.SetPosition(position);
    Frames(2);
  }
  EXPECT_EQ(announced, 0);
  Frames(6);
  EXPECT_EQ(announced, 1);
}

TEST_F(RaceLevelTest, AnOpponentWreckIsAnnouncedWithItsOwnCar) {
  BuildRace(Mode::Racing);
  CarProperties* wrecked = nullptr;
  Hub().OnCarHealthZero.Add(&Level().gameObject(), [&](CarProperties* car) { wrecked = car; });
  auto* props = engine::GameObject::Find("AICAR2")->GetComponent<CarProperties>();
  // The damage is far more than the car's health, so a single hit wrecks it.
  props->TakeDamage(1000);
  EXPECT_EQ(wrecked, props);
  EXPECT_FALSE(props->IsHealthBased);  // further contacts do nothing until restored
  // Only an opponent is out, so the player's level goes on undecided.
  EXPECT_EQ(Level()._OnGoingLevel.CurrentLevelState, LevelState::Ongoing);
}

// BrakeThreshold is called directly as the driver's step, with no frames run between, so only its
// own counting starts and ends the nitro.
TEST_F(RaceLevelTest, CatchUpNitroGivesBackTheGearRatiosItRaised) {
  BuildRace(Mode::Racing);
  VXT_AICarController& driver = *Spawner()->OpponentCars[0];
  VXT_CarControllerV3& car = *driver.CarController();
  driver._StartNitroAtPlayerPosition = 1;
  PlayerProgress()->_Position = 1;  // the player leads
  // The ratios are copied before the first boost, because the boost changes the car's gears in
  // place.
  std::vector<float> before;
  for (const Gear& g : car.gears) before.push_back(g.maxRatio);
  // The second cycle catches a boost that is not fully taken back: raising ratios that were
  // already tripled would give nine times the first value, not three.
  for (int cycle = 0; cycle < 2; ++cycle) {
    SCOPED_TRACE(cycle);
    // The step limits here and in the wait for the end turn a nitro that never starts or never
    // stops into a failed assertion instead of an endless loop.
    for (int step = 0; step < 151 && !driver.IsNosRunning; ++step) driver.BrakeThreshold();
    ASSERT_TRUE(driver.IsNosRunning);
    EXPECT_FLOAT_EQ(car.gears[0].maxRatio, 3.f * before[0]);
    EXPECT_TRUE(car.useNOS);
    for (int step = 0; step < 520 && driver.IsNosRunning; ++step) driver.BrakeThreshold();
    ASSERT_FALSE(driver.IsNosRunning);
    for (std::size_t k = 0; k < before.size(); ++k)
      EXPECT_FLOAT_EQ(car.gears[k].maxRatio, before[k]);
    EXPECT_FALSE(car.useNOS);
  }
}

TEST_F(RaceLevelTest, TheAutopilotCommandDrivesThePlayersCarOnTheNearestRoute) {
  BuildRace(Mode::Racing);
  const engine::ScriptCommands::Entry* command = engine::ScriptCommands::Find("autopilot");
  ASSERT_NE(command, nullptr);
  auto run = [&](std::vector<std::string> words) {
    engine::ScriptContext context{world()};
    return command->run(engine::ScriptArgs{std::move(words)}, context);
  };
  // An unknown word must fail the command, and this runs before the player's car has been given a
  // driver.
  EXPECT_EQ(run({"autopilot", "sideways"}).kind, engine::ScriptStatus::kFailed);
  ASSERT_EQ(run({"autopilot", "on"}).kind, engine::ScriptStatus::kDone);
  auto* driver = Level()._Car->GetComponent<VXT_AICarController>();
  ASSERT_NE(driver, nullptr);
  EXPECT_TRUE(driver->Enabled());
  EXPECT_TRUE(driver->Autopilot());
  // The player starts at the origin; every route runs up the z axis from 50 m.
  EXPECT_EQ(driver->currentWaypointIndex, 0);
  // The car obeys the driver only while this flag is set, so switching off must clear it as well
  // as disable the driver. The driver component stays on the car, which is why the pointer can
  // still be read afterwards.
  EXPECT_TRUE(Level()._CarController->externalController);
  ASSERT_EQ(run({"autopilot", "off"}).kind, engine::ScriptStatus::kDone);
  EXPECT_FALSE(driver->Enabled());
  EXPECT_FALSE(Level()._CarController->externalController);
}

TEST_F(RaceLevelTest, ADriverThatRunsWideOfAWaypointMovesOnOnceItIsPastIt) {
  BuildRace(Mode::Racing);
  StartGame();
  VXT_AICarController& driver = *Spawner()->OpponentCars[0];
  // Without raycasts, nearby cars and scenery have no say in how the driver behaves.
  driver.useRaycasts = false;
  const int index = 1;  // the route's waypoints run up the z axis every 50 m
  driver.currentWaypointIndex = index;
  ASSERT_TRUE(driver.waypointsContainer);
  const VXT_Waypoint& w = *driver.waypointsContainer->waypoints[index];
  const glm::vec3 at = w.transform().Position();
  ASSERT_NE(driver.CarController(), nullptr);
  ASSERT_NE(driver.CarController()->Rigid(), nullptr);
  engine::Rigidbody& body = *driver.CarController()->Rigid();
  // Wide of it by twice its radius: still short of it, then level with it and a little on.
  const glm::vec3 wide = glm::vec3(2.f * w.radius, 0.f, 0.f);
  // Sideways the car is two radii from the waypoint, so it never comes within the radius and only
  // passing it along z can advance the index. At 3 m short the index must stay at 1; at 1 m beyond
  // it must become 2. The index is not reset between the two steps, so their order matters.
  for (float along : {-3.f, 1.f}) {
    SCOPED_TRACE(along);
    body.SetPosition(at + wide + glm::vec3(0.f, 0.f, along));
    // With no speed left, the car is still about where it was put when the driver looks at it
    // after one frame.
    body.SetVelocity(glm::vec3(0.f));
    Frames(1);
    EXPECT_EQ(driver.currentWaypointIndex, along < 0 ? index : index + 1);
  }
}

TEST_F(RaceLevelTest, DriversFindThePlayerAndTheBrakeZonesWithinTheirReach) {
  BuildRace(Mode::Racing);
  StartGame();
  VXT_AICarController& driver = *Spawner()->OpponentCars[0];
  const glm::vec3 at = driver.transform().Position();
  // The zone is placed before its collider and brake component are added, so neither starts life
  // at the origin.
  auto zone = [&](const char* name, const glm::vec3& where) {
    engine::GameObject& g = world().CreateObject(name);
    g.transform().SetPosition(where);
    g.AddComponent<engine::BoxCollider>()->SetSize({20, 5, 20});
    return g.AddComponent<VXT_AIBrakeZone>();
  };
  // Well above the road, out of every car's way.
  VXT_AIBrakeZone* near = zone("Near", at + glm::vec3(0, 40, 80));
  zone("Far", at + glm::vec3(0, 40, 900));  // past the 600 m detector
  Run(2.5f);                                // a refresh at least once a second of driving
  EXPECT_EQ(driver.targetChase.Get(), Level()._Car.Get());
  // The near zone is about 89 m away (80 along, 40 up) and the far one about 901 m, so only the
  // first is within reach.
  ASSERT_EQ(driver.brakeZones.size(), 1u);
  EXPECT_EQ(driver.targetBrake.Get(), near);
  // The zone is switched off, not destroyed, and must be gone after a single frame, without
  // waiting for the next refresh.
  near->gameObject().SetActive(false);
  Frames(1);
  EXPECT_TRUE(driver.brakeZones.empty()) << "an inactive zone is dropped";
}

// This test uses a bare world and no fixture, so there is no level for the command to find. The
// message is checked too, because a failure for some other reason would return the same kind.
TEST(AutopilotCommand, FailsClearlyOutsideALevel) {
  engine::World world(1);
  world.MakeCurrent();
  const engine::ScriptCommands::Entry* command = engine::ScriptCommands::Find("autopilot");
  ASSERT_NE(command, nullptr);
  engine::ScriptContext context{world};
  const engine::ScriptStatus status =
      command->run(engine::ScriptArgs{{"autopilot", "on"}}, context);
  EXPECT_EQ(status.kind, engine::ScriptStatus::kFailed);
  EXPECT_NE(status.message.find("no player car"), std::string::npos) << status.message;
}

}  // namespace
}  // namespace stuntcar::test
