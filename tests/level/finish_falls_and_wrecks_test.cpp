// A level's end rules around the car: finish gates, falls into the ground-reset volumes, contact
// damage and an opponent's wreck. Each decides the level at most once.

#include <gtest/gtest.h>

#include <algorithm>

#include "data/economy_manager.h"
#include "data/level_model.h"
#include "level/car_properties.h"
#include "level/finish/finish_point.h"
#include "level/game_play_manager.h"
#include "level/vehicle/vxt_car_controller_v3.h"
#include "level/vxt_camera.h"
#include "level/wreck/car_wreckage.h"
#include "level/wreck/ground_reset.h"
#include "level/wreck/player_health.h"
#include "modes/air_borne_mode.h"
#include "modes/arena_mode_manager.h"
#include "modes/mode_flow.h"
#include "modes/race_fixture.h"
#include "platform/core/clock.h"
#include "platform/core/game_object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "presentation/time_manager.h"

namespace stuntcar::test {
namespace {

// Fixture on top of the shared race fixture, with the race starting at once. Tests call the
// trigger and collision handlers directly instead of driving the car into things, which keeps the
// moment of each event exact.
class LevelEndRulesTest : public RaceFixture {
 protected:
  LevelEndRulesTest() { start_at_once_ = true; }
  // May be called again inside a test to get a freshly started level. References taken from the
  // previous level should be fetched anew after it, as the loops below do.
  void Build(Mode mode = Mode::TimeTrail) {
    BuildRace(mode);
    Frames(2);
  }
  engine::Collider& PlayerCollider() {
    return *Car()->gameObject().GetComponentInChildren<engine::BoxCollider>(true);
  }
  // Makes an object with a trigger collider and the component under test. The collider is added
  // first, so it is there when the component is.
  template <class T>
  T& Trigger(const std::string& name) {
    engine::GameObject& g = world().CreateObject(name);
    g.AddComponent<engine::BoxCollider>()->SetTrigger(true);
    return *g.AddComponent<T>();
  }
  LevelState State() { return Level()._OnGoingLevel.CurrentLevelState; }
  int Fails() const { return fails_; }
  // Counts the logged events that begin with "Fail:Mode": rfind with position 0 can match only at
  // the start of the string.
  long ProgressionFails() const {
    const auto events = Events();
    return std::count_if(events.begin(), events.end(),
                         [](const std::string& e) { return e.rfind("Fail:Mode", 0) == 0; });
  }
  // Call it after Build, because the listener is bound to the object of the current level. The
  // count starts again from zero each time.
  void CountFails() {
    fails_ = 0;
    Hub().OnLevelFail.Add(&Level().gameObject(), [this] { ++fails_; });
  }

 private:
  int fails_ = 0;
};

TEST_F(LevelEndRulesTest, TwoFinishGatesCompleteOnceAndAGateAfterAFailDoesNothing) {
  Build();
  int cut_scenes = 0;
  Hub().OnCompleteCutScenePlay.Add(&Level().gameObject(), [&] { ++cut_scenes; });
  FinishPoint& first = Trigger<FinishPoint>("Gate1");
  FinishPoint& second = Trigger<FinishPoint>("Gate2");
  first.OnTriggerEnter(PlayerCollider());
  // By now the first gate has completed the level. The second must neither play the cut scene
  // again nor take the passed name, which shows that it stopped before doing anything.
  second.OnTriggerEnter(PlayerCollider());
  EXPECT_EQ(State(), LevelState::Completed);
  EXPECT_EQ(cut_scenes, 1);
  EXPECT_EQ(first.gameObject().Name(), "PASSED FINISH POINT");
  EXPECT_EQ(second.gameObject().Name(), "Gate2");
  EXPECT_TRUE(Logged("NAMEPASSED:" + PlayerCollider().gameObject().Name()));

  Build();
  // The level is failed before the gate is even touched, so the gate must not turn a failure into
  // a completion.
  ASSERT_TRUE(ModeFlow::EndLevel(LevelState::Failed, ModeFlow::LevelEnd::AtOnce));
  FinishPoint& late = Trigger<FinishPoint>("Gate3");
  late.OnTriggerEnter(PlayerCollider());
  EXPECT_EQ(State(), LevelState::Failed);
  EXPECT_EQ(late.gameObject().Name(), "Gate3");
}

TEST_F(LevelEndRulesTest, FallsCountOncePerCoolDownAndNotAfterTheLevelIsDecided) {
  struct Case {
    Mode mode;
    bool counts;
  };
  for (const Case c :
       {Case{Mode::AirBorne, true}, Case{Mode::Arena, true}, Case{Mode::TimeTrail, false}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Build();
    // The mode is changed on a level built as a time trial, so all three cases share one track and
    // differ only in their rule. The components of the other two modes are added by hand below.
    Level()._OnGoingLevel.mode = c.mode;
    // A cool-down left running by an earlier level does not hold this one back.
    EXPECT_EQ(GamePlayManager::GroundResetTimer, 0.f);
    if (c.mode == Mode::AirBorne) Level().gameObject().AddComponent<AirBorneMode>();
    if (c.mode == Mode::Arena) Level().gameObject().AddComponent<ArenaModeManager>();
    CountFails();
    GroundReset& fall = Trigger<GroundReset>("Sea");
    engine::Rigidbody& body = *Car()->Rigid();
    const glm::vec3 reset = Car()->ResetPosition;
    auto fall_in = [&] {
      // The car is put 40 below its reset pose, well outside the 1 allowed by the distance checks,
      // so a car that was not put back is noticed.
      body.SetPosition(reset + glm::vec3(0, -40, 0));
      fall.OnTriggerEnter(PlayerCollider());
    };

    fall_in();
    EXPECT_EQ(Level()._OnGoingLevel.RetryCounts, c.counts ? 1 : 0);
    EXPECT_LT(glm::length(body.Position() - reset), 1.f);  // back on the track
    // The second fall comes 1 s after the first and is not counted; the third comes 2.5 s after
    // the first and is.
    Run(1.f);
    fall_in();  // inside the cool-down: only put back
    EXPECT_EQ(Level()._OnGoingLevel.RetryCounts, c.counts ? 1 : 0);
    EXPECT_LT(glm::length(body.Position() - reset), 1.f);
    Run(1.5f);
    fall_in();
    EXPECT_EQ(Level()._OnGoingLevel.RetryCounts, c.counts ? 2 : 0);
    // The second counted fall fails the level in the air-borne and arena modes. A time trial
    // counts none and goes on.
    EXPECT_EQ(State(), c.counts ? LevelState::Failed : LevelState::Ongoing);
    EXPECT_EQ(Fails(), c.counts ? 1 : 0);
    if (!c.counts) continue;
    // Waiting another 2.5 s lets the cool-down run out, so the last fall can be ignored only
    // because the level is already decided.
    Run(2.5f);
    const glm::vec3 fallen = reset + glm::vec3(0, -40, 0);
    fall_in();  // the decided level counts nothing and leaves the car where it is
    EXPECT_EQ(Level()._OnGoingLevel.RetryCounts, 2);
    EXPECT_LT(glm::length(body.Position() - fallen), 1.f);
    EXPECT_EQ(Fails(), 1);
  }
}

TEST_F(LevelEndRulesTest, ARevivedLevelRunsAgainAndCanBeDecidedAgain) {
  struct Case {
    Mode mode;
    bool wrecked;   // failed by the car's health, not by a fall
    bool put_back;  // the revive puts the car back at its reset pose
  };
  for (const Case c : {Case{Mode::AirBorne, false, true}, Case{Mode::Arena, false, true},
                       Case{Mode::Arena, true, false}}) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + (c.wrecked ? " wrecked" : " fell"));
    Build();
    Level()._OnGoingLevel.mode = c.mode;
    CountFails();
    CarProperties& player = *CarProperties::_CarProperties.Get();
    player.InitializeHealth(300, true);
    // Zero health at the moment of failing is what separates a wreck from a fall here. After a
    // wreck the revive leaves the car where it stands.
    if (c.wrecked) player.HealthAmount = 0;
    engine::Rigidbody& body = *Car()->Rigid();
    // A place far from the reset pose, sideways as well as down, so the two distance checks below
    // can tell a car put back from one left alone.
    const glm::vec3 away = Car()->ResetPosition + glm::vec3(30, -40, 0);
    body.SetPosition(away);
    // The event log can already hold failures from earlier cases, so only the increase is
    // compared.
    const long fails_before = ProgressionFails();
    ASSERT_TRUE(ModeFlow::EndLevel(LevelState::Failed, ModeFlow::LevelEnd::AtOnce));
    EXPECT_EQ(Level().CurrentGameState, GameState::FAILED);

    Level().Revive();
    EXPECT_EQ(State(), LevelState::Ongoing);
    EXPECT_EQ(Level().CurrentGameState, GameState::RUNNING);
    // One below the 0 a newly built level starts from.
    EXPECT_EQ(Level()._OnGoingLevel.RetryCounts, -1);
    EXPECT_EQ(glm::length(body.Position() - Car()->ResetPosition) < 1.f, c.put_back);
    EXPECT_EQ(glm::length(body.Position() - away) < 1.f, !c.put_back);
    // EndLevel returning true again shows that the revive cleared the earlier decision. The two
    // fails are the one before the revive and this one.
    EXPECT_TRUE(ModeFlow::EndLevel(LevelState::Failed, ModeFlow::LevelEnd::AtOnce));
    EXPECT_EQ(Fails(), 2);
    EXPECT_EQ(ProgressionFails() - fails_before, 2);  // the failure is reported again
  }
}

TEST_F(LevelEndRulesTest, ContactDamageRoundsHalvesToEvenAndStopsAtZeroUntilRestored) {
  Build();
  CountFails();
  CarProperties& player = *CarProperties::_CarProperties.Get();
  PlayerHealth& health = *Car()->gameObject().AddComponent<PlayerHealth>();
  player.InitializeHealth(12, true);
  struct Hit {
    float speed;
    float health_after;
  };
  // The damage is twice the speed, rounded. The first hit tells the rules apart: rounding 4.5 up
  // would take 5 and leave 7 instead of 8. The second takes 6 from 8 and leaves 2, where cutting
  // off the fraction would leave 3.
  for (const Hit h : {Hit{2.25f, 8}, Hit{2.75f, 2}}) {  // 4.5 -> 4, 5.5 -> 6
    EXPECT_TRUE(health.TakeHit(h.speed));
    EXPECT_FLOAT_EQ(player.HealthAmount, h.health_after);
  }
  EXPECT_TRUE(Logged("DAMAGE:4"));
  // Twice 1 is 2, exactly the health left, so this hit reaches zero and fails the level. It also
  // switches IsHealthBased off, which is why the next hit is refused.
  EXPECT_TRUE(health.TakeHit(1.f));
  EXPECT_FLOAT_EQ(player.HealthAmount, 0);
  EXPECT_FALSE(player.IsHealthBased);
  EXPECT_EQ(State(), LevelState::Failed);
  EXPECT_EQ(Fails(), 1);
  EXPECT_FALSE(health.TakeHit(5.f));  // nothing more until the health is restored
  EXPECT_FLOAT_EQ(player.HealthAmount, 0);
  // Restoring the health makes hits count again: 12 - 2 = 10. The number of fails stays at 1, as
  // this hit does not reach zero.
  player.InitializeHealth(12, true);
  EXPECT_TRUE(health.TakeHit(1.f));
  EXPECT_FLOAT_EQ(player.HealthAmount, 10);
  EXPECT_EQ(Fails(), 1);
}

TEST_F(LevelEndRulesTest, AWreckLightensTheCarOnceSlowsTimeAndGivesTheMassBackExactly) {
  Build(Mode::Racing);
  auto* timer = Level().gameObject().AddComponent<TimeManager>();
  Level().TimerManager = timer;
  Level().FrictionLessMaterial = engine::PhysicMaterial{"FrictionLess", 0, 0};
  engine::GameObject* car = engine::GameObject::Find("AICAR1");
  ASSERT_NE(car, nullptr);
  CarWreckage& wreck = *car->GetComponent<CarWreckage>();
  engine::Rigidbody& body = *car->GetComponent<engine::Rigidbody>();
  // The mass is read before the wreck, as the reference for both the third and the value given
  // back.
  const float mass = body.Mass();

  wreck.Wreck();
  EXPECT_TRUE(wreck.HasWrecked);
  EXPECT_FLOAT_EQ(body.Mass(), mass / 3);
  EXPECT_EQ(Level()._OnGoingLevel.AICarsWrecked, 1);
  EXPECT_EQ(Chase().cameraMode, CameraMode::WRECKAGE);
  auto* collider = car->GetComponentInChildren<engine::BoxCollider>(true);
  ASSERT_TRUE(collider->Material());
  EXPECT_EQ(collider->Material()->dynamicFriction, 0.f);
  // A second end of health during the same wreck must change nothing. Dividing again would leave a
  // ninth of the mass, and saving the lightened mass as the original would spoil the return.
  wreck.OnCarHealthEnd(car->GetComponentInChildren<CarProperties>(true));  // again, still wrecked
  EXPECT_FLOAT_EQ(body.Mass(), mass / 3);
  Frames(3);
  EXPECT_LT(engine::Time::timeScale(), 0.2f);

  Run(10.f);
  EXPECT_FALSE(wreck.InWreck());
  EXPECT_FLOAT_EQ(body.Mass(), mass);
  // The frictionless material is taken off together with the wreck, so the car grips the road
  // again.
  EXPECT_FALSE(collider->Material());
}

TEST_F(LevelEndRulesTest, TheChaseCameraLooksBackOnlyAtAWreckBehindThePlayer) {
  Build(Mode::Racing);
  engine::GameObject* car = engine::GameObject::Find("AICAR1");
  ASSERT_NE(car, nullptr);
  const engine::Transform& player = CarProperties::_CarProperties->transform();
  for (const float ahead : {10.f, -10.f}) {
    // The opponent is placed along the player's own forward direction, so +10 is in front and -10
    // behind whichever way the track runs. Only the second may turn the camera round.
    car->transform().SetPosition(player.Position() + player.Forward() * ahead);
    car->GetComponent<CarWreckage>()->OnCarHealthEnd(
        car->GetComponentInChildren<CarProperties>(true));
    EXPECT_EQ(Chase().ForceLookBack, ahead < 0) << ahead;
  }
}

TEST_F(LevelEndRulesTest, AnOpponentLosesHealthOnlyWhenThePlayersCarHitsIt) {
  Build(Mode::Racing);
  engine::GameObject* car = engine::GameObject::Find("AICAR1");
  ASSERT_NE(car, nullptr);
  CarProperties& opponent = *car->GetComponentInChildren<CarProperties>(true);
  const float health = opponent.HealthAmount;
  // More than 10 is needed, or the loss of 10 checked at the end would be cut short at zero.
  ASSERT_GT(health, 10.f);
  engine::GameObject& wall = world().CreateObject("Wall");
  auto* wall_collider = wall.AddComponent<engine::BoxCollider>();
  engine::Collision hit;
  hit.relativeVelocity = glm::vec3(0, 0, 5);
  hit.collider = wall_collider;
  hit.gameObject = &wall;
  opponent.OnCollisionEnter(hit);
  EXPECT_FLOAT_EQ(opponent.HealthAmount, health);
  // Only the collider and object are exchanged and the speed of 5 stays the same, so the different
  // result comes from who was hit. The loss is twice the speed, 10.
  hit.collider = &PlayerCollider();
  hit.gameObject = &PlayerCollider().gameObject();
  opponent.OnCollisionEnter(hit);
  EXPECT_FLOAT_EQ(opponent.HealthAmount, health - 10);
}

}  // namespace
}  // namespace stuntcar::test
