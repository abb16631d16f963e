// The pickups manager: every pickup back each lap, its model growing from nothing to its size in
// 0.6 s, ready to pay again.

#include "level/props/collectibles_manager.h"

#include <gtest/gtest.h>

#include "data/event_manager.h"
#include "level/props/collectible.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/tween/tweens.h"

namespace stuntcar::test {
namespace {

constexpr float kFrame = 1.f / 60;

TEST(CollectiblesManager, EveryPickupComesBackEachLapGrowingFromNothing) {
  engine::World world{4};
  world.MakeCurrent();
  world.AddSystem(std::make_unique<engine::Tweens>(world));
  EventManager* hub = world.CreateObject("EventManager").AddComponent<EventManager>();
  engine::GameObject& parent = world.CreateObject("BoosterParent");
  engine::GameObject& pickup = world.CreateObject("BlueNitro000", &parent.transform());
  engine::GameObject& model = world.CreateObject("Model", &pickup.transform());
  model.transform().SetLocalScale(glm::vec3(0.7f));
  Collectible* nitro = pickup.AddComponent<Collectible>();
  CollectiblesManager* manager = world.CreateObject("Pickups").AddComponent<CollectiblesManager>();
  manager->BoostersCollectibles = {&pickup};
  manager->BoosterParent = &parent;
  world.Frame(kFrame);

  // Through the overview the models are hidden; 0.7 s after the game starts they show.
  hub->OnEnvironmentOverviewCutscenePlay.Invoke();
  EXPECT_FALSE(model.ActiveSelf());
  hub->OnGameStart.Invoke();
  for (int i = 0; i < 36; ++i) world.Frame(kFrame);
  EXPECT_FALSE(model.ActiveSelf());
  for (int i = 0; i < 8; ++i) world.Frame(kFrame);
  EXPECT_TRUE(model.ActiveSelf());

  // Taken (the model goes), then the lap: back from nothing to its own size.
  nitro->SetModelShown(false);
  hub->OnPlayerLapComplete.Invoke();
  EXPECT_TRUE(model.ActiveSelf());
  EXPECT_FALSE(nitro->Taken());
  world.Frame(kFrame);
  EXPECT_LT(model.transform().LocalScale().x, 0.1f);
  for (int i = 0; i < 40; ++i) world.Frame(kFrame);
  EXPECT_NEAR(model.transform().LocalScale().x, 0.7f, 1e-3f);
}

}  // namespace
}  // namespace stuntcar::test
