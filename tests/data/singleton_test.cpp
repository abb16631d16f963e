// Self-creating singletons and the two placement helpers; a booster purchase.

#include <gtest/gtest.h>

#include "data/event_manager.h"
#include "data/generic_singleton_class.h"
#include "data/hub_subscription.h"
#include "data/make_it_root.h"
#include "data/non_destroy_able.h"
#include "data_fixture.h"
#include "platform/core/world.h"

// Steps an engine::World through singleton set-up, object placement, a booster purchase and hub
// binding, and checks what is left afterwards. SingletonProbe counts the wake-ups that were not
// duplicates, while HubListener claims its role through a SceneInstance and leaves the binding of
// its handler to a HubSubscription. Both keep their holder in a static member, which outlives the
// world of a single test. An object that is to be destroyed is checked only after a Frame, and
// through a Ref rather than a plain reference.
class SingletonProbe : public GenericSingletonClass<SingletonProbe> {
 public:
  void Awake() override {
    // The base Awake runs first, so IsDuplicate is asked about its outcome; a duplicate leaves its
    // own count at 0.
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
  // Taken before the component is added, because the copy's object is expected to go by the next
  // frame. IsEmpty then tells so without reaching into the destroyed object through copyObject.
  engine::Ref<engine::GameObject> copy(&copyObject);
  copyObject.AddComponent<SingletonProbe>();
  world.Frame(1.f / 60);
  EXPECT_TRUE(copy.IsEmpty());
  // The instance has to survive this because its object is kept across loads, as checked above.
  world.DestroySceneObjects();
  EXPECT_EQ(SingletonProbe::instance.Get(), a);
}

TEST(GenericSingletonClassTest, ASceneCopyFoundBeforeItWakesStaysTheInstance) {
  engine::World world;
  // Until EndBuild the placed probe has not woken, so Instance() has to find it in the scene by
  // itself. A count of exactly 1 after EndBuild shows that the early lookup did not turn the probe
  // into a duplicate of itself.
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
  // No frame is stepped before the parent is checked: MakeItRoot works as soon as it is added,
  // while NonDestroyAble waits for the frame in which it starts.
  child.AddComponent<MakeItRoot>();
  EXPECT_EQ(child.transform().Parent(), nullptr);
  child.AddComponent<NonDestroyAble>();
  EXPECT_FALSE(child.KeptAcrossLoads());
  world.Frame(1.f / 60);  // when it starts
  EXPECT_TRUE(child.KeptAcrossLoads());
}

class BoosterTest : public DataFixture {};

TEST_F(BoosterTest, BuyingStartsTheBoosterStoresWholeSecondsAndTellsTheHub) {
  AddManagers();
  EventManager* hub = world().CreateObject("EventManager").AddComponent<EventManager>();
  // Begins as a type other than the one bought, so the last check can pass only if the event
  // carried ExtraTank.
  BoosterType bought = BoosterType::NitroStarter;
  int raised = 0;
  hub->OnBoosterBought.Add(hub, [&](BoosterType t) {
    bought = t;
    ++raised;
  });
  BoosterModel* tank = Data().BoostersScriptableObjectData->Find(BoosterType::ExtraTank);
  ASSERT_NE(tank, nullptr);
  // The fraction tells the two forms of the time apart: RemainingTime keeps 60.7, while the stored
  // integer is cut to 60, where rounding would give 61.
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

namespace stuntcar::test {
namespace {

// A scene singleton the usual way: claims the role in Awake, keeps its hub handler while enabled.
class HubListener : public engine::Component {
 public:
  static inline SceneInstance<HubListener> instance;
  int starts = 0;
  void Awake() override {
    // A failed Claim means another component holds the role; the loser takes its whole object with
    // it, not just itself.
    if (!instance.Claim(this)) engine::Object::Destroy(&gameObject());
  }
  void OnEnable() override { Subscribe(true); }
  void OnDisable() override { Subscribe(false); }
  void OnDestroy() override { instance.Release(this); }
  // Called by OnEnable and OnDisable, and directly by a test. The lambda has its own `on`, handed
  // over by the HubSubscription, and that one decides whether Bind adds or removes the handler.
  void Subscribe(bool on) {
    hub_.Set(on, [this](EventManager& hub, bool on) {
      hub.OnGameStart.Bind(on, this, &HubListener::OnGameStart);
    });
  }
  bool Subscribed() const { return hub_.On(); }

 private:
  void OnGameStart() { ++starts; }
  HubSubscription hub_;
};

TEST(SceneSingletonTest, TheFirstClaimsTheRoleASecondCopyGoesAndTheRoleIsFreedWithItsHolder) {
  engine::World world;
  world.MakeCurrent();
  auto* first = world.CreateObject("First").AddComponent<HubListener>();
  engine::GameObject& copy = world.CreateObject("Copy");
  auto* second = copy.AddComponent<HubListener>();
  EXPECT_TRUE(HubListener::instance.Holds(first));
  EXPECT_FALSE(HubListener::instance.Holds(second));
  engine::Ref<engine::GameObject> copy_ref(&copy);
  world.Frame(1.f / 60);
  EXPECT_TRUE(copy_ref.IsEmpty()) << "the second copy destroys its own object";
  HubListener::instance.Release(second);  // not the holder: nothing changes
  EXPECT_EQ(HubListener::instance.Peek(), first);
  // Destroying the holder's object leads to OnDestroy, whose Release empties the role, so Peek
  // gives null after the frame.
  engine::Object::Destroy(&first->gameObject());
  world.Frame(1.f / 60);
  EXPECT_EQ(HubListener::instance.Peek(), nullptr);
}

TEST(SceneSingletonTest, TheHubHandlerIsOnOnceWhileEnabledAndComesBackForANewHub) {
  engine::World world;
  world.MakeCurrent();
  auto* listener = world.CreateObject("Listener").AddComponent<HubListener>();
  EXPECT_FALSE(listener->Subscribed()) << "no hub yet";
  // The hub appears after the listener was enabled, so Subscribe is called by hand. The second
  // call looks for a double binding, which would bring starts to 2 after one Invoke.
  auto* hub = world.CreateObject("Hub").AddComponent<EventManager>();
  listener->Subscribe(true);
  listener->Subscribe(true);
  hub->OnGameStart.Invoke();
  EXPECT_EQ(listener->starts, 1) << "subscribed once";
  listener->SetEnabled(false);
  hub->OnGameStart.Invoke();
  EXPECT_EQ(listener->starts, 1);
  listener->SetEnabled(true);
  hub->OnGameStart.Invoke();
  EXPECT_EQ(listener->starts, 2);

  // The hub goes first, then the listener is disabled: the next hub gets the handler again.
  engine::Object::Destroy(&hub->gameObject());
  // Carries out the destruction, so the listener is disabled when its hub is already gone. Going
  // from 2 to 3 starts below shows that exactly one handler reached the next hub.
  world.Frame(1.f / 60);
  listener->SetEnabled(false);
  auto* next = world.CreateObject("NextHub").AddComponent<EventManager>();
  listener->SetEnabled(true);
  next->OnGameStart.Invoke();
  EXPECT_EQ(listener->starts, 3);
}

}  // namespace
}  // namespace stuntcar::test
