// Coin rows, the bonus pickup, the tank with its shells and the end of the bonus.

#include <gtest/gtest.h>

#include "endless/bonus_spawn_manager.h"
#include "endless/bouncy_traffic_car.h"
#include "endless/coin_spawner.h"
#include "endless/i_destroyable.h"
#include "endless/projectile.h"
#include "endless/tank_bonus_item.h"
#include "endless/traffic_manager.h"
#include "endless_fixture.h"
#include "platform/physics/box_collider.h"
#include "platform/ui/text.h"

namespace stuntcar::test {
namespace {

using EndlessRacer::Projectile;
using EndlessRacer::TankBonusItem;
using EndlessRacer::TrafficManager;

// Starts every test one frame after the scene has loaded. The helpers reach the pickup, the coins
// and the player directly, so tests can trigger contacts by calling the handlers instead of
// steering into things.
class BonusTest : public EndlessFixture {
 protected:
  void SetUp() override { Load(); }
  TankBonusItem& Bonus() { return Get<TankBonusItem>("Bonuses/TankBonus"); }
  float CameraZ() { return At("Main Camera").transform().Position().z; }
  float PlayerZ() { return At("Player").transform().Position().z; }
  int ActiveCoins() {
    int n = 0;
    // Coins are switched on and off rather than removed from the list, so the active flags are
    // summed instead of taking its size.
    for (const auto& c : Get<CoinSpawner>("Coins")._spawnedCoins) n += c->ActiveSelf();
    return n;
  }
  // Makes a traffic obstacle dz ahead of the player but 500 to the side, so that the contact comes
  // from the test's own call and not from driving into it.
  engine::BoxCollider& CarAt(float dz) {
    engine::GameObject& g = world().CreateObject("Hurdle car");
    g.SetTag("Hurdle");
    g.transform().SetPosition(glm::vec3(500.f, 0.f, PlayerZ() + dz));
    return *g.AddComponent<engine::BoxCollider>();
  }
  void Pick() { Player().StartBonus(Bonus()); }
};

TEST_F(BonusTest, TheFirstBonusIsPlacedAt5sFarAheadInALane) {
  Player().DisableCrashes();
  // 4.9 s is 294 frames and the 0.2 s below adds 12, so the two checks sit on either side of the 5
  // s mark.
  Seconds(4.9f);
  EXPECT_FALSE(Bonus().gameObject().ActiveSelf());
  Seconds(0.2f);
  ASSERT_TRUE(Bonus().gameObject().ActiveSelf());
  const glm::vec3 p = Bonus().transform().Position();
  // The camera has moved on since the bonus was placed, so the lower bound allows 10 units for
  // that travel.
  EXPECT_GE(p.z, CameraZ() + 300 - 10);
  EXPECT_LE(p.z, CameraZ() + 899);
  EXPECT_EQ(p.y, 1.f);
  bool on_lane = false;
  for (const auto& l : Get<TrafficManager>("Traffic").lines)
    on_lane |= l->transform().Position().x == p.x;
  EXPECT_TRUE(on_lane);
  // Passed unpicked by more than 30: placed ahead again at once.
  Bonus().transform().SetPosition(glm::vec3(p.x, 1.f, CameraZ() - 31.f));
  Frames(1);
  // Allows one unit for the camera's movement within the frame.
  EXPECT_GE(Bonus().transform().Position().z, CameraZ() + 299);
}

TEST_F(BonusTest, CoinRowsOfTenAt2sAnd7s) {
  Player().DisableCrashes();
  Seconds(1.9f);
  EXPECT_EQ(ActiveCoins(), 0);
  Seconds(0.2f);
  EXPECT_EQ(ActiveCoins(), 10);
  Seconds(5.f);
  // At 7.1 s the first row is still active, so both rows are counted.
  EXPECT_EQ(ActiveCoins(), 20);
  const auto& coins = Get<CoinSpawner>("Coins")._spawnedCoins;
  const float spacing = Get<CoinSpawner>("Coins").consectiveCoinsDistance;
  EXPECT_NEAR(coins[1]->transform().Position().z - coins[0]->transform().Position().z, spacing,
              1e-3f);
  // The first and last coin of the row share x, so the row stays in one lane.
  EXPECT_EQ(coins[0]->transform().Position().x, coins[9]->transform().Position().x);
}

TEST_F(BonusTest, PickingACoinCountsIt) {
  // Just past the 2 s mark, when the first row exists.
  Seconds(2.1f);
  engine::GameObject& coin = *Get<CoinSpawner>("Coins")._spawnedCoins[0];
  Player().OnTriggerEnter(*coin.GetComponent<engine::BoxCollider>());
  EXPECT_FALSE(coin.ActiveSelf());
  EXPECT_EQ(Player()._coins, 1);
  EXPECT_EQ(Get<engine::Text>("EndlessCanvas/GamePlayScreen/CoinsBar/CoinsText").text, "1");
}

TEST_F(BonusTest, TheTankRisesLandsWithABlastAndFiresUntilTheNextCountedCrash) {
  auto& traffic = Get<TrafficManager>("Traffic");
  Pick();
  EXPECT_TRUE(At("Player/Tank").ActiveSelf());
  EXPECT_FALSE(At("Player/CarModel").ActiveSelf());
  EXPECT_FALSE(Bonus().gameObject().ActiveSelf());
  // The tank's own cars join the normal list for the length of the bonus, which doubles it. The
  // last check of this test sees them taken out again.
  EXPECT_EQ(traffic._trafficCars.size(), 2 * traffic._tankTrafficCars.size());
  // Contacts are ignored while it rises and lands.
  Player().HandleTrafficCollision(CarAt(10));
  EXPECT_EQ(Player().health, 4);
  // A car just ahead is caught by the landing blast.
  auto& near_car = *traffic._trafficCars[0];
  // The car is made active and mobile by hand, so that the flag checked after the landing can be
  // put down to the blast.
  near_car.gameObject().SetActive(true);
  near_car._immobalized = false;
  Seconds(0.5f);
  // Placed shortly before the landing, so that the car is still just ahead when the blast comes
  // between 0.5 and 0.6 s after the pickup.
  near_car.transform().SetPosition(glm::vec3(0.f, 0.f, PlayerZ() + 100.f));
  Seconds(0.1f);
  EXPECT_TRUE(near_car._immobalized);
  EXPECT_FALSE(Player().canCauseDamage());
  // 0.5 + 0.1 + 1.1 puts this check at 1.7 s after the pickup, past the 1.55 s at which crashes
  // count again.
  Seconds(1.1f);
  EXPECT_TRUE(Player().canCauseDamage()) << "1.55 s after the pickup";

  // Shells leave about every second.
  int fired = 0;
  // Starts below any fire time. A shell is new when its fire time is later than the last one seen,
  // and it counts as a separate shot when more than half a second lies between them.
  double last = -1;
  for (int f = 0; f < 60 * 4; ++f) {
    Frames(1);
    for (const auto& s : Player().TankProjectile)
      if (s->gameObject().ActiveSelf() && s->_fireTime != last && s->_fireTime > last) {
        if (s->_fireTime > last + 0.5) ++fired;
        last = s->_fireTime;
      }
  }
  // Four seconds at about one shell a second gives four, with one either way for where the window
  // starts.
  EXPECT_GE(fired, 3);
  EXPECT_LE(fired, 5);

  // A second pickup while it runs changes nothing.
  Bonus().gameObject().SetActive(true);
  Pick();
  // An accepted pickup would have switched the object off, as the first one did.
  EXPECT_TRUE(Bonus().gameObject().ActiveSelf());

  // The next counted crash costs a life and 10 coins, ends the bonus and pushes nowhere.
  Player()._coins = 12;
  // Remembered before the crash, because an ordinary crash may push the player into another lane.
  const int lane = Runner()._currentLane;
  Player().HandleTrafficCollision(CarAt(10));
  EXPECT_EQ(Player().health, 3);
  EXPECT_EQ(Player()._coins, 2);
  EXPECT_FALSE(Player().isInBonusMode());
  EXPECT_FALSE(At("Player/Tank").ActiveSelf());
  EXPECT_TRUE(At("Player/CarModel").ActiveSelf());
  EXPECT_EQ(Runner()._currentLane, lane);
  EXPECT_EQ(traffic._trafficCars.size(), traffic._tankTrafficCars.size());
}

class ProjectileTest : public BonusTest {
 protected:
  Projectile& Shell() { return *Player().TankProjectile[0]; }
};

// Stands in for anything a shell can destroy and counts the calls, so a test can tell one hit from
// none or several.
struct Target : engine::Component, EndlessRacer::IDestroyable {
  int hits = 0;
  void DestroyObject() override { ++hits; }
};

TEST_F(ProjectileTest, AShellFiredAgainStartsFromRest) {
  Shell().DoProjectile(glm::vec3(0, 0, 1), 30.f);
  Seconds(0.5f);
  Shell().DoProjectile(glm::vec3(1, 0, 0), 30.f);
  Frames(2);
  const glm::vec3 v = Shell()._rb->Velocity();
  // The first shot flew along z for half a second. No speed is left on that axis, so firing again
  // clears the old motion before the new push.
  EXPECT_NEAR(v.z, 0.f, 1e-3f);
  // The force acts as an impulse, so the speed is 30 divided by the mass.
  EXPECT_NEAR(v.x, 30.f / Shell()._rb->Mass(), 1e-2f);
  Seconds(5.1f);
  EXPECT_FALSE(Shell().gameObject().ActiveSelf()) << "asleep after 5 s";
}

TEST_F(ProjectileTest, AShellBlowsUpWhatItMeetsButFliesThroughCoinsAndThePlayer) {
  Shell().DoProjectile(glm::vec3(0, 0, 1), 30.f);
  engine::GameObject& root = world().CreateObject("Crate");  // no parent
  auto* target = root.AddComponent<Target>();
  auto* box = root.AddComponent<engine::BoxCollider>();
  engine::GameObject& coin = world().CreateObject("Coin");
  coin.SetTag("Coin");
  // The two contacts to be ignored come first, while the shell is in flight, because the crate
  // below ends that flight.
  Shell().OnTriggerEnter(*coin.AddComponent<engine::BoxCollider>());
  Shell().OnTriggerEnter(*At("Player").GetComponent<engine::CharacterController>());
  EXPECT_TRUE(Shell().gameObject().ActiveSelf());
  Shell().OnTriggerEnter(*box);
  EXPECT_EQ(target->hits, 1);
  EXPECT_FALSE(Shell().gameObject().ActiveSelf());
  // A spent shell's body is made kinematic, so forces and gravity do not move it while it waits to
  // be fired again.
  EXPECT_TRUE(Shell()._rb->IsKinematic());

  // A traffic car's collider: its own car blows up.
  Shell().DoProjectile(glm::vec3(0, 0, 1), 30.f);
  auto& car = *Get<TrafficManager>("Traffic")._trafficCars[0];
  car.gameObject().SetActive(true);
  // Cleared first, so that the flag can be set by the hit alone.
  car._immobalized = false;
  Shell().OnTriggerEnter(*car.triggerCollider);
  EXPECT_TRUE(car._immobalized);
}

}  // namespace
}  // namespace stuntcar::test
