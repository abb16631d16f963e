// The engine's frame contract: lifecycle order, deferred destruction, references and events.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace engine {
namespace {

// Records the hooks that components receive and compares the record with the expected sequence. A
// Tracer adds its tag and the hook's name to the list behind this pointer, which the fixture aims
// at its own `trace`; a test acts on the world, steps a frame and calls Take to get what was
// added. Some hooks run inside the call that causes them, such as Awake, OnEnable and OnDisable on
// activation changes, while Start, the updates and destruction wait for a frame. Many tests step
// 0.001 s, too short for a fixed step, to keep FixedUpdate out of the list.
std::vector<std::string>* g_trace = nullptr;

// Writes "tag.Hook" for each hook it gets. Lower `order` runs earlier within a phase; the default
// is 0.
class Tracer : public Component {
 public:
  explicit Tracer(std::string tag, int order = 0) : tag_(std::move(tag)), order_(order) {}
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  int ExecutionOrder() const override { return order_; }

 private:
  void Note(const char* hook) {
    // Null outside a fixture's life, in which case the hook is dropped.
    if (g_trace) g_trace->push_back(tag_ + "." + hook);
  }
  std::string tag_;
  int order_;
};

class LifecycleTest : public ::testing::Test {
 protected:
  LifecycleTest() { g_trace = &trace; }
  // This body runs before the members are destroyed, so hooks fired while the world is torn down
  // are not recorded.
  ~LifecycleTest() override { g_trace = nullptr; }
  // Empties the list as it returns it, so each check sees only the hooks since the last Take.
  std::vector<std::string> Take() { return std::exchange(trace, {}); }
  std::vector<std::string> trace;
  World world;
};

TEST_F(LifecycleTest, FrameRunsHooksInTheDocumentedOrder) {
  GameObject& g = world.CreateObject("A");
  g.AddComponent<Tracer>("a");
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.Awake", "a.OnEnable"}));

  // 0.02 s frame with a 0.02 s fixed step: exactly one fixed step.
  world.Frame(0.02f);
  EXPECT_EQ(Take(),
            (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));

  // A frame shorter than the step has no fixed update; two steps' worth has two.
  world.Frame(0.01f);
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.Update", "a.LateUpdate"}));
  // The 0.01 s left from the previous frame is carried over: 0.01 + 0.03 = 0.04 s, two steps of
  // 0.02 s. Without the carry there would be one.
  world.Frame(0.03f);
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.FixedUpdate", "a.FixedUpdate", "a.Update",
                                              "a.LateUpdate"}));

  Object::Destroy(&g);
  EXPECT_TRUE(Take().empty()) << "destruction waits for the end of the frame";
  world.Frame(0.01f);
  // The doomed object still gets its full last frame; OnDisable and OnDestroy follow after
  // LateUpdate.
  EXPECT_EQ(Take(),
            (std::vector<std::string>{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
  world.Frame(0.01f);
  EXPECT_TRUE(Take().empty());
}

TEST_F(LifecycleTest, ExecutionOrderThenCreationOrder) {
  world.CreateObject("late").AddComponent<Tracer>("late", 10);
  world.CreateObject("first").AddComponent<Tracer>("first");
  world.CreateObject("hub").AddComponent<Tracer>("hub", -100);
  world.CreateObject("second").AddComponent<Tracer>("second");
  // Drops the Awake and OnEnable entries that AddComponent caused.
  Take();
  world.Frame(0.001f);
  // Each phase goes through all components before the next begins. Within a phase -100 comes
  // before 0 and 0 before 10, and the two at 0 keep the order they were made in.
  EXPECT_EQ(Take(), (std::vector<std::string>{
                        "hub.Start", "first.Start", "second.Start", "late.Start", "hub.Update",
                        "first.Update", "second.Update", "late.Update", "hub.LateUpdate",
                        "first.LateUpdate", "second.LateUpdate", "late.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectsWaitForActivationAndStopOnDeactivation) {
  GameObject& parent = world.CreateObject("P");
  parent.SetActive(false);
  GameObject& child = world.CreateObject("C", &parent.transform());
  child.AddComponent<Tracer>("c");
  world.Frame(0.001f);
  EXPECT_TRUE(Take().empty()) << "no hook runs under an inactive parent";

  parent.SetActive(true);
  // Activation runs the held-back Awake and OnEnable at once; Start still waits for the next
  // frame.
  EXPECT_EQ(Take(), (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
  world.Frame(0.001f);
  EXPECT_EQ(Take(), (std::vector<std::string>{"c.Start", "c.Update", "c.LateUpdate"}));
  parent.SetActive(false);
  EXPECT_EQ(Take(), (std::vector<std::string>{"c.OnDisable"}));
  world.Frame(0.001f);
  EXPECT_TRUE(Take().empty());
}

// Runs `act` from its Update, before the components made after it.
class Switcher : public Component {
 public:
  std::function<void()> act;
  void Update() override {
    // Empty until a test sets it, and calling an empty std::function throws.
    if (act) act();
  }
};

TEST_F(LifecycleTest, AHookSwitchingLaterComponentsTakesEffectInTheSameWalk) {
  GameObject& g = world.CreateObject("A");
  auto* switcher = g.AddComponent<Switcher>();
  auto* b = g.AddComponent<Tracer>("b");
  auto* c = g.AddComponent<Tracer>("c");
  GameObject& other = world.CreateObject("D");
  other.AddComponent<Tracer>("d");
  // Uses up the Start hooks, so none appear in the lists below.
  world.Frame(0.001f);  // all started
  // With both out for a whole frame, the later switches have to bring them back into a walk
  // already under way.
  c->SetEnabled(false);
  other.SetActive(false);
  world.Frame(0.001f);  // walks that leave c and d out
  Take();

  switcher->act = [&] {
    b->SetEnabled(false);
    c->SetEnabled(true);
  };
  world.Frame(0.001f);
  // b is switched off before its turn and gets no Update; c is switched on before its turn and
  // gets one in this same frame. The enable hooks run inside the switcher's Update, so they come
  // first.
  EXPECT_EQ(Take(),
            (std::vector<std::string>{"b.OnDisable", "c.OnEnable", "c.Update", "c.LateUpdate"}));
  switcher->act = [&] { other.SetActive(true); };
  world.Frame(0.001f);
  // d had its Start in the first frame, so coming back gives it only OnEnable. b is still disabled
  // from the step before.
  EXPECT_EQ(Take(), (std::vector<std::string>{"d.OnEnable", "c.Update", "d.Update", "c.LateUpdate",
                                              "d.LateUpdate"}));
  switcher->act = [&] { other.SetActive(false); };
  world.Frame(0.001f);
  EXPECT_EQ(Take(), (std::vector<std::string>{"d.OnDisable", "c.Update", "c.LateUpdate"}));
}

TEST_F(LifecycleTest, TreeBuildRunsAwakeAfterTheWholeTreeExists) {
  // Holds hooks back until EndBuild. Without it AddComponent would run r's Awake before K exists,
  // and r could not find its child there.
  world.BeginBuild();
  GameObject& root = world.CreateObject("R");
  root.AddComponent<Tracer>("r");
  world.CreateObject("K", &root.transform()).AddComponent<Tracer>("k");
  EXPECT_TRUE(Take().empty());
  world.EndBuild();
  EXPECT_EQ(Take(), (std::vector<std::string>{"r.Awake", "r.OnEnable", "k.Awake", "k.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledComponentIsAwakeButNotStartedUntilEnabled) {
  GameObject& g = world.CreateObject("A");
  // Made apart from the object so that it can be disabled before it is attached; AddComponent
  // would have enabled it straight away.
  auto comp = NewComponent<Tracer>("a");
  comp->SetEnabled(false);
  Tracer* t = static_cast<Tracer*>(g.AttachComponent(std::move(comp)));
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.Awake"}));
  world.Frame(0.001f);
  EXPECT_TRUE(Take().empty());
  t->SetEnabled(true);
  world.Frame(0.001f);
  // OnEnable came from SetEnabled itself, the rest from the frame. Awake is missing because it
  // already ran on attaching.
  EXPECT_EQ(Take(),
            (std::vector<std::string>{"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, RefReadsEmptyAfterDestructionNotBefore) {
  GameObject& g = world.CreateObject("A");
  Tracer* t = g.AddComponent<Tracer>("a");
  Ref<GameObject> obj = &g;
  Ref<Tracer> comp = t;
  // A Ref to a base type made from another Ref follows the same component, so it empties with it.
  Ref<Component> base = comp;
  Object::Destroy(g);
  EXPECT_TRUE(obj) << "still there until the end of the frame";
  world.Frame(0.001f);
  // Only the Refs may be used from here on: `g` and `t` refer to destroyed objects.
  EXPECT_FALSE(obj);
  EXPECT_FALSE(comp);
  EXPECT_FALSE(base);
  EXPECT_TRUE(comp == nullptr);
  EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST_F(LifecycleTest, DestroyingAParentDestroysItsChildrenOnce) {
  GameObject& p = world.CreateObject("P");
  GameObject& c = world.CreateObject("C", &p.transform());
  c.AddComponent<Tracer>("c");
  p.AddComponent<Tracer>("p");
  Take();
  // The child is now due twice, on its own account and through its parent, yet must get a single
  // OnDestroy.
  Object::Destroy(c);
  Object::Destroy(p);
  // A frame of no length still carries out pending destruction.
  world.Frame(0.0f);
  const std::vector<std::string> t = Take();
  EXPECT_EQ(std::count(t.begin(), t.end(), "c.OnDestroy"), 1);
  EXPECT_EQ(std::count(t.begin(), t.end(), "p.OnDestroy"), 1);
  EXPECT_EQ(world.ObjectCount(), 0u);
}

// Hooks of one phase each: a flush purges only the phase lists that held what it destroyed.
class LateOnly : public Component {
 public:
  void LateUpdate() override { ++calls; }
  int calls = 0;
};
class UpdateOnly : public Component {
 public:
  void Update() override { ++calls; }
  int calls = 0;
};

TEST_F(LifecycleTest, DestroyedComponentsLeaveOnlyTheirOwnPhases) {
  GameObject& keep = world.CreateObject("Keep");
  keep.AddComponent<Tracer>("keep");
  // `late` and `update` stay on the object that survives. The first step adds a second LateOnly
  // beside `late` and destroys that one.
  auto* late = keep.AddComponent<LateOnly>();
  auto* update = keep.AddComponent<UpdateOnly>();
  GameObject& doomed = world.CreateObject("Doomed");
  doomed.AddComponent<Tracer>("doomed");
  doomed.AddComponent<UpdateOnly>();
  world.Frame(0.02f);
  Take();
  const std::size_t components = world.ComponentCount();

  struct Step {
    const char* what;
    std::function<void()> destroy;
    // How far this step brings the count below the one taken above. The first is 0 because its
    // component was added after that count. The last is 1 because the step before left only the
    // Tracer on `doomed`; the transform is not counted.
    std::size_t gone;
  };
  const Step steps[] = {
      {"a late-only component", [&] { Object::Destroy(keep.AddComponent<LateOnly>()); }, 0},
      {"an update-only component", [&] { Object::Destroy(doomed.GetComponent<UpdateOnly>()); }, 1},
      {"a whole object", [&] { Object::Destroy(doomed); }, 1},
  };
  std::size_t gone = 0;
  for (const Step& step : steps) {
    step.destroy();
    world.Frame(0.02f);
    gone += step.gone;
    EXPECT_EQ(world.ComponentCount(), components - gone) << step.what;
    // Taken after the frame that destroyed something, so the next frame alone must add exactly one
    // call: none lost with the purged entries, none doubled.
    const int late_before = late->calls, update_before = update->calls;
    Take();
    world.Frame(0.02f);
    const std::vector<std::string> t = Take();
    EXPECT_EQ(std::count(t.begin(), t.end(), "keep.Update"), 1) << step.what;
    EXPECT_EQ(std::count(t.begin(), t.end(), "keep.LateUpdate"), 1) << step.what;
    EXPECT_EQ(late->calls, late_before + 1) << step.what;
    EXPECT_EQ(update->calls, update_before + 1) << step.what;
  }
  EXPECT_EQ(world.ObjectCount(), 1u);
}

TEST_F(LifecycleTest, TimedDestroyWaitsOnGameTime) {
  GameObject& g = world.CreateObject("A");
  Ref<GameObject> ref = &g;
  Object::Destroy(g, 0.5f);
  // 0.5 s is 30 frames of 1/60 s; after 29 about 0.483 s have passed, and the next frame both
  // reaches the time and removes the object.
  for (int i = 0; i < 29; ++i) world.Frame(1.f / 60.f);
  EXPECT_TRUE(ref);
  world.Frame(1.f / 60.f);
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, ObjectsKeptAcrossLoadsSurvive) {
  GameObject& kept = world.CreateObject("Kept");
  world.KeepAcrossLoads(kept);
  // Made after its parent was marked and never marked itself: being under a kept object is enough.
  GameObject& child = world.CreateObject("Child", &kept.transform());
  GameObject& other = world.CreateObject("Other");
  Ref<GameObject> k = &kept, c = &child, o = &other;
  // Takes effect before it returns; no frame is stepped before the checks.
  world.DestroySceneObjects();
  EXPECT_TRUE(k);
  EXPECT_TRUE(c);
  EXPECT_FALSE(o);
}

TEST_F(LifecycleTest, FindHonoursPathsAndActiveState) {
  GameObject& canvas = world.CreateObject("Canvas");
  GameObject& garage = world.CreateObject("Garage", &canvas.transform());
  world.CreateObject("SelectBtn", &garage.transform());
  EXPECT_NE(world.Find("Canvas/Garage/SelectBtn"), nullptr);
  // A bare name matches at any depth, while a name with slashes must match step by step.
  EXPECT_NE(world.Find("SelectBtn"), nullptr);
  EXPECT_EQ(world.Find("Canvas/Nope"), nullptr);
  garage.SetActive(false);
  // The button itself was not switched off; its inactive parent hides it. Passing true searches
  // inactive objects as well.
  EXPECT_EQ(world.Find("Canvas/Garage/SelectBtn"), nullptr);
  EXPECT_NE(world.Find("Canvas/Garage/SelectBtn", true), nullptr);
  EXPECT_EQ(world.Find("Canvas/Garage/SelectBtn", true)->transform().Path(),
            "Canvas/Garage/SelectBtn");
}

TEST_F(LifecycleTest, ExceptionInAHookIsLoggedAndTheFrameGoesOn) {
  struct Thrower : Component {
    void Update() override { throw std::runtime_error("boom"); }
  };
  // Made first, so it throws before a's Update in the same walk; a must still get that Update and
  // its LateUpdate.
  world.CreateObject("T").AddComponent<Thrower>();
  world.CreateObject("A").AddComponent<Tracer>("a");
  LogCapture log;
  Take();
  world.Frame(0.001f);
  EXPECT_TRUE(log.Contains("boom"));
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate"}));
}

}  // namespace
}  // namespace engine
