// The event hub: copy-on-write raises, listeners that come and go, first hub wins per scene,
// and objects that survive scene loads following the new scene's hub.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/event_manager.h"
#include "platform/core/world.h"

namespace stuntcar::test {
namespace {

std::vector<std::string>* g_calls = nullptr;

// Subscribes to OnGameStart while enabled, as the game's listeners do.
class Listener : public engine::Component {
 public:
  explicit Listener(std::string tag) : tag_(std::move(tag)) {}
  void OnEnable() override {
    if (EventManager* hub = EventManager::instance.Get())
      hub->OnGameStart.Add(this, &Listener::Heard);
  }
  void OnDisable() override {
    if (EventManager* hub = EventManager::instance.Peek())
      hub->OnGameStart.Remove(this, &Listener::Heard);
  }
  void Heard() { g_calls->push_back(tag_); }

 private:
  std::string tag_;
};

// Kept across scene loads: follows the hub of each scene.
class Survivor : public engine::Component {
 public:
  void OnEnable() override {
    if (EventManager* hub = EventManager::instance.Get()) Subscribe(*hub);
    EventManager::HubChanged.Add(this, &Survivor::Subscribe);
  }
  void Subscribe(EventManager& hub) { hub.OnGameStart.Add(this, &Survivor::Heard); }
  void Heard() { g_calls->push_back("survivor"); }
};

class EventManagerTest : public ::testing::Test {
 protected:
  EventManagerTest() { g_calls = &calls; }
  ~EventManagerTest() override { g_calls = nullptr; }
  EventManager& NewHub(const char* name = "EventManager") {
    return *world.CreateObject(name).AddComponent<EventManager>();
  }
  void Raise() {
    if (EventManager* hub = EventManager::instance.Get()) hub->OnGameStart.Invoke();
  }
  std::vector<std::string> Take() { return std::exchange(calls, {}); }

  std::vector<std::string> calls;
  engine::World world;
};

TEST_F(EventManagerTest, ARaiseWalksTheListItStartedWith) {
  EventManager& hub = NewHub();
  engine::GameObject& owner = world.CreateObject("Owner");
  engine::SubscriptionId late = 0;
  hub.OnGameStart.Add(&owner, [&] {
    calls.push_back("first");
    // Subscribing during the raise: heard from the next raise on.
    late = hub.OnGameStart.Add(&owner, [&] { calls.push_back("late"); });
  });
  const engine::SubscriptionId second =
      hub.OnGameStart.Add(&owner, [&] { calls.push_back("second"); });
  hub.OnGameStart.Add(&owner, [&] {
    calls.push_back("third");
    hub.OnGameStart.Remove(second);  // still called in the raise that removed it
  });
  hub.OnGameStart.Invoke();
  EXPECT_EQ(Take(), (std::vector<std::string>{"first", "second", "third"}));
  hub.OnGameStart.Remove(late);
  hub.OnGameStart.Invoke();
  EXPECT_EQ(Take(), (std::vector<std::string>{"first", "third"}));

  // An empty slot raises nothing and is no error.
  EXPECT_FALSE(hub.OnLevelComplete);
  hub.OnLevelComplete.Invoke();
}

TEST_F(EventManagerTest, AReEnabledListenerIsHeardOnceAfterThoseThatCameMeanwhile) {
  NewHub();
  engine::GameObject& a = world.CreateObject("A");
  Listener* la = a.AddComponent<Listener>("a");
  world.CreateObject("B").AddComponent<Listener>("b");
  la->SetEnabled(false);
  world.CreateObject("C").AddComponent<Listener>("c");
  la->SetEnabled(true);
  Raise();
  EXPECT_EQ(Take(), (std::vector<std::string>{"b", "c", "a"}));
}

TEST_F(EventManagerTest, TheFirstHubOfASceneWinsAndTheCopyRemovesItself) {
  EventManager& first = NewHub("Hub1");
  engine::GameObject& copyObject = world.CreateObject("Hub2");
  engine::Ref<engine::GameObject> copy(&copyObject);
  copyObject.AddComponent<EventManager>();
  EXPECT_EQ(EventManager::instance.Get(), &first);
  world.Frame(1.f / 60);
  EXPECT_TRUE(copy.IsEmpty());
  EXPECT_EQ(EventManager::instance.Get(), &first);
}

TEST_F(EventManagerTest, ListenersWakingBeforeTheHubInASceneFileStillHearIt) {
  // A scene builds every object before any wakes, in file order: here the listener comes first.
  world.BeginBuild();
  world.CreateObject("Listener").AddComponent<Listener>("early");
  world.CreateObject("EventManager").AddComponent<EventManager>();
  world.EndBuild();
  Raise();
  EXPECT_EQ(Take(), (std::vector<std::string>{"early"}));
}

TEST_F(EventManagerTest, ANewSceneHubReplacesTheOldOneAndSurvivorsFollowIt) {
  engine::GameObject& keeper = world.CreateObject("Keeper");
  keeper.AddComponent<Survivor>();  // no hub yet: it waits for one
  world.KeepAcrossLoads(keeper);
  int changes = 0;
  EventManager::HubChanged.Add(&keeper, [&](EventManager&) { ++changes; });

  NewHub();
  EXPECT_EQ(changes, 1);
  Raise();
  EXPECT_EQ(Take(), (std::vector<std::string>{"survivor"}));

  // Scene load: the old scene's objects go, the new scene brings its own hub. The old
  // reference was never cleared; it simply reads empty.
  world.DestroySceneObjects();
  EXPECT_EQ(EventManager::instance.Peek(), nullptr);
  EventManager& second = NewHub();
  EXPECT_EQ(EventManager::instance.Get(), &second);
  EXPECT_EQ(changes, 2);
  Raise();
  EXPECT_EQ(Take(), (std::vector<std::string>{"survivor"}));
}

}  // namespace
}  // namespace stuntcar::test
