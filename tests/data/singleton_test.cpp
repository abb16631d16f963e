// Self-creating singletons and the two placement helpers; a booster purchase.

#include <gtest/gtest.h>

#include "data/event_manager.h"
#include "data/generic_singleton_class.h"
#include "data/make_it_root.h"
#include "data/non_destroy_able.h"
#include "data_fixture.h"
#include "platform/core/world.h"

// Checks how self-creating singletons settle on one instance and how the two placement components
// act on an object, then follows one booster purchase into the preferences and the event hub. The
// probe lets the base Awake run first and then counts itself when it is not a duplicate, so
// awakened stays 0 on a rejected copy and reaches 1 on the real instance.
class SingletonProbe : public GenericSingletonClass<SingletonProbe> {
 public:
  void Awake() override {
    GenericSingletonClass<SingletonProbe>::Awake();
    if (!IsDuplicate()) ++awakened;
  }
  int awakened = 0;
};

namespace stuntcar::test {
namespace {

TEST(GenericSingletonClassTest, InstanceFindsOrCreatesOneObjectNamedAfterTheType) {
  engine::World world;
  SingletonProbe* a = SingletonProbe::Instance();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->gameObject().Name(), "SingletonProbe");
  EXPECT_EQ(a->awakened, 1);
  EXPECT_EQ(SingletonProbe::Instance(), a);
  EXPECT_TRUE(a->gameObject().KeptAcrossLoads());

  engine::GameObject& copyObject = world.CreateObject("Copy");
  // The copy is watched through a Ref because the object is gone after the next frame, when the
  // plain reference above may no longer be used.
  engine::Ref<engine::GameObject> copy(&copyObject);
  copyObject.AddComponent<SingletonProbe>();
  world.Frame(1.f / 60);
  EXPECT_TRUE(copy.IsEmpty());
  world.DestroySceneObjects();
  // Reads the static field rather than Instance(), which would create a replacement and hide the
  // loss of the old object.
  EXPECT_EQ(SingletonProbe::instance.Get(), a);
}

TEST(GenericSingletonClassTest, ASceneCopyFoundBeforeItWakesStaysTheInstance) {
  engine::World world;
  // Components added before EndBuild have not woken yet, so Instance() has to find the placed
  // probe by searching the scene.
  world.BeginBuild();
  SingletonProbe* placed = world.CreateObject("Placed").AddComponent<SingletonProbe>();
  EXPECT_EQ(SingletonProbe::Instance(), placed);  // found in the scene, not created
  world.EndBuild();
  EXPECT_EQ(placed->awakened, 1);
  EXPECT_EQ(world.FindObjectsOfType<SingletonProbe>().size(), 1u);
}

TEST(PlacementTest, MakeItRootDetachesAndNonDestroyAbleKeeps) {
  engine::World world;
  engine::GameObject& parent = world.CreateObject("Parent");
  engine::GameObject& child = world.CreateObject("Child", &parent.transform());
  child.AddComponent<MakeItRoot>();
  EXPECT_EQ(child.transform().Parent(), nullptr);
  child.AddComponent<NonDestroyAble>();
  // MakeItRoot took effect as soon as it was added, while NonDestroyAble waits for its start in
  // the first frame.
  EXPECT_FALSE(child.KeptAcrossLoads());
  world.Frame(1.f / 60);  // when it starts
  EXPECT_TRUE(child.KeptAcrossLoads());
}

class BoosterTest : public DataFixture {};

TEST_F(BoosterTest, BuyingStartsTheBoosterStoresWholeSecondsAndTellsTheHub) {
  AddManagers();
  EventManager* hub = world().CreateObject("EventManager").AddComponent<EventManager>();
  // Starts with a different type, so the last check passes only if the handler received the bought
  // one.
  BoosterType bought = BoosterType::NitroStarter;
  int raised = 0;
  hub->OnBoosterBought.Add(hub, [&](BoosterType t) {
    bought = t;
    ++raised;
  });
  BoosterModel* tank = Data().BoostersScriptableObjectData->Find(BoosterType::ExtraTank);
  ASSERT_NE(tank, nullptr);
  // The fraction tells cutting from rounding: the running time keeps 60.7, while the stored
  // integer is 60 and not 61.
  tank->Duration = 60.7f;
  tank->Buy();
  EXPECT_TRUE(tank->IsActive);
  EXPECT_FLOAT_EQ(tank->RemainingTime, 60.7f);
  EXPECT_EQ(prefs().GetInt("BoosterExtraTank"), 60);
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(bought, BoosterType::ExtraTank);
}

}  // namespace
}  // namespace stuntcar::test
