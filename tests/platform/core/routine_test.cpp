// Routines, delayed calls and events against the frame clock.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace engine {
namespace {

// Runs coroutines, named delayed calls, events and the random generator, and checks what happened
// and in which frame. Most timing tests start work on a Waiter, advance the world by whole frames
// of kFrame seconds, and read the Waiter's log, so 30 frames stand for 0.5 s and 60 for 1 s. A
// started routine runs at once up to its first wait, and later frames carry it on. The event tests
// need few frames or none: Listeners write into a vector owned by the test, whose order shows who
// was called and when.
constexpr float kFrame = 1.f / 60.f;

class Waiter : public Component {
 public:
  std::vector<std::string> log;
  Routine GameWait(float s) {
    co_await WaitSeconds(s);
    log.push_back("game");
  }
  Routine RealWait(float s) {
    co_await WaitRealSeconds(s);
    log.push_back("real");
  }
  Routine Nested() {
    log.push_back("outer-begin");
    co_await Child();
    log.push_back("outer-end");
  }
  Routine Child() {
    log.push_back("child-begin");
    co_await NextFrame();
    log.push_back("child-end");
  }
  Routine Forever() {
    for (;;) {
      co_await NextFrame();
      log.push_back("tick");
    }
  }
  // StartCoroutine runs this first step at once, so the owner goes inactive while its routine is
  // still executing; the routine then suspends and must not be resumed.
  Routine StopsOwnObject() {
    gameObject().SetActive(false);
    co_await NextFrame();
    log.push_back("after-deactivate");
  }
  void Fire() {
    log.push_back("fire");
    ++fired;
  }
  // Static because a Waiter's log goes away with the Waiter, so a call after destruction could not
  // be checked there.
  static inline int fired = 0;  // every Fire of every waiter, freed ones' too
  void Again() { log.push_back("again"); }
  // Invoke takes a method's name as a string; the names listed here are the ones the tests reach
  // that way.
  INVOKABLE(Waiter, Fire, Again)
};

class RoutineTest : public ::testing::Test {
 protected:
  Waiter& MakeWaiter() { return *world.CreateObject("W").AddComponent<Waiter>(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kFrame);
  }
  World world;
};

TEST_F(RoutineTest, GameTimeWaitsStandStillAtScaleZeroRealTimeWaitsGoOn) {
  Waiter& w = MakeWaiter();
  w.StartCoroutine(w.GameWait(0.5f));
  w.StartCoroutine(w.RealWait(0.5f));
  world.clock().SetTimeScale(0.f);
  // 30 frames are 0.5 s of real time but no game time, so only the real wait ends.
  Frames(30);
  EXPECT_EQ(w.log, (std::vector<std::string>{"real"}));
  Frames(600);
  EXPECT_EQ(w.log, (std::vector<std::string>{"real"}));
  world.clock().SetTimeScale(1.f);
  // The game wait made no progress during the 630 frames at scale zero, so it still needs its full
  // 0.5 s.
  Frames(30);
  EXPECT_EQ(w.log, (std::vector<std::string>{"real", "game"}));
}

TEST_F(RoutineTest, FixedStepIsNeverZeroAndScaleZeroPausesStepping) {
  struct Counter : Component {
    int steps = 0;
    void FixedUpdate() override { ++steps; }
  };
  Counter* c = world.CreateObject("C").AddComponent<Counter>();
  // Zero is not taken as a step length; the value read back is 0.02 s.
  world.clock().SetFixedDeltaTime(0.f);
  EXPECT_FLOAT_EQ(world.clock().fixedDeltaTime(), 0.02f);
  world.clock().SetTimeScale(0.f);
  Frames(60);
  EXPECT_EQ(c->steps, 0);
  world.clock().SetTimeScale(1.f);
  Frames(60);
  // 60 frames of 1/60 s make 1 s, which is 50 steps of 0.02 s. The paused second before it adds
  // none, so no backlog builds up.
  EXPECT_EQ(c->steps, 50);
}

TEST_F(RoutineTest, WaitSecondsResumesOnTheFrameItIsDue) {
  Waiter& w = MakeWaiter();
  w.StartCoroutine(w.GameWait(2.f));
  // 119 frames come to about 1.983 s, just short of the wait. Rounding in the summed frame times
  // must not push the resume past frame 120.
  Frames(119);
  EXPECT_TRUE(w.log.empty());
  Frames(1);
  EXPECT_EQ(w.log.size(), 1u) << "120 frames of 1/60 s are exactly 2 s";
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheParentGoesOn) {
  Waiter& w = MakeWaiter();
  w.StartCoroutine(w.Nested());
  // No frame has run yet: both routines started inside StartCoroutine, and the child is now
  // waiting.
  EXPECT_EQ(w.log, (std::vector<std::string>{"outer-begin", "child-begin"}));
  // One frame is enough for both: the child ends, and the parent goes on in the same frame without
  // waiting for another.
  Frames(1);
  EXPECT_EQ(w.log,
            (std::vector<std::string>{"outer-begin", "child-begin", "child-end", "outer-end"}));
  EXPECT_EQ(world.RoutineCount(), 0u);
}

TEST_F(RoutineTest, RoutinesStopWhenTheOwnerIsDeactivatedOrDestroyed) {
  Waiter& w = MakeWaiter();
  w.StartCoroutine(w.Forever());
  Frames(2);
  EXPECT_EQ(w.log.size(), 2u);
  w.gameObject().SetActive(false);
  // Back on before any frame runs, so the routine must have been stopped by the deactivation
  // itself, not by a later check that finds the object inactive.
  w.gameObject().SetActive(true);
  Frames(3);
  EXPECT_EQ(w.log.size(), 2u) << "deactivation stops routines for good";

  // A fresh start works on the reactivated object, which gives the destruction below a live
  // routine to end.
  w.StartCoroutine(w.Forever());
  Object::Destroy(w.gameObject());
  Frames(3);
  EXPECT_EQ(world.RoutineCount(), 0u);
}

TEST_F(RoutineTest, ARoutineThatDeactivatesItsOwnObjectStopsSafely) {
  Waiter& w = MakeWaiter();
  w.StartCoroutine(w.StopsOwnObject());
  Frames(3);
  EXPECT_TRUE(w.log.empty());
  EXPECT_EQ(world.RoutineCount(), 0u);
}

TEST_F(RoutineTest, StopCoroutineByHandle) {
  Waiter& w = MakeWaiter();
  RoutineHandle h = w.StartCoroutine(w.Forever());
  Frames(1);
  w.StopCoroutine(h);
  Frames(3);
  EXPECT_EQ(w.log.size(), 1u);
}

TEST_F(RoutineTest, DelayedCallFiresOnceAtTheRightFrame) {
  Waiter& w = MakeWaiter();
  w.Invoke("Fire", 0.5f);
  EXPECT_TRUE(w.IsInvoking("Fire"));
  Frames(29);
  EXPECT_TRUE(w.log.empty());
  Frames(1);
  EXPECT_EQ(w.log, (std::vector<std::string>{"fire"}));
  // One more second, so a call that wrongly repeated every 0.5 s would show up twice more.
  Frames(60);
  EXPECT_EQ(w.log.size(), 1u);
  EXPECT_FALSE(w.IsInvoking("Fire"));
}

TEST_F(RoutineTest, DelayedCallsCancelByNameOrAll) {
  Waiter& w = MakeWaiter();
  w.Invoke("Fire", 0.1f);
  w.Invoke("Again", 0.1f);
  w.CancelInvoke("Fire");
  EXPECT_FALSE(w.IsInvoking("Fire"));
  // Without a name, IsInvoking asks about any pending call; here "Again" is still waiting.
  EXPECT_TRUE(w.IsInvoking());
  Frames(10);
  EXPECT_EQ(w.log, (std::vector<std::string>{"again"}));
  w.InvokeRepeating("Fire", 0.f, 0.1f);
  // 13 frames are about 0.217 s, past the third call and well before the fourth at 0.3 s.
  Frames(13);  // due at 0, 0.1 and 0.2 s
  EXPECT_EQ(std::count(w.log.begin(), w.log.end(), "fire"), 3);
  w.CancelInvoke();
  Frames(30);
  EXPECT_EQ(std::count(w.log.begin(), w.log.end(), "fire"), 3);
}

TEST_F(RoutineTest, DelayedCallOfAnUnknownMethodIsAnErrorNotACrash) {
  Waiter& w = MakeWaiter();
  // Must exist before the Invoke, since the error is logged by that call and no frame is run.
  LogCapture log;
  w.Invoke("NoSuchMethod", 0.1f);
  EXPECT_TRUE(log.Contains("NoSuchMethod"));
  EXPECT_FALSE(w.IsInvoking());
}

TEST_F(RoutineTest, DelayedCallsDieWithTheirOwner) {
  Waiter& w = MakeWaiter();
  // The counter is shared by every test in the process, so earlier calls have to be cleared out
  // first.
  Waiter::fired = 0;
  w.Invoke("Fire", 0.1f);
  // Confirms that a call was really pending; otherwise the zero below would prove nothing.
  ASSERT_TRUE(w.IsInvoking("Fire"));
  Object::Destroy(w.gameObject());
  Frames(30);  // must not touch the freed component
  EXPECT_EQ(Waiter::fired, 0) << "the delayed call fired after its owner was destroyed";
}

// ---------------------------------------------------------------- events

class Listener : public Component {
 public:
  std::vector<int>* calls = nullptr;
  int id = 0;
  // Packs listener and value into one number: id 2 with value 5 gives 205. calls must be set
  // before the first raise.
  void OnValue(int v) { calls->push_back(id * 100 + v); }
};

TEST(EventTest, CopyOnWriteRaiseWalksTheListItStartedWith) {
  World world;
  std::vector<int> calls;
  Event<int> ev;
  Listener* a = world.CreateObject("A").AddComponent<Listener>();
  Listener* b = world.CreateObject("B").AddComponent<Listener>();
  a->calls = b->calls = &calls;
  a->id = 1;
  b->id = 2;
  // A removes B and adds itself again during the raise: this raise still calls B once, A once.
  ev.Add(&world.CreateObject("Hook"), [&](int) {
    ev.Remove(b, &Listener::OnValue);
    ev.Add(a, &Listener::OnValue);
  });
  ev.Add(a, &Listener::OnValue);
  ev.Add(b, &Listener::OnValue);
  // The list is hook, a, b when this raise starts. The hook turns it into hook, a, a, which the
  // next raise walks, hence 106 twice and nothing from b.
  ev.Invoke(5);
  EXPECT_EQ(calls, (std::vector<int>{105, 205}));
  calls.clear();
  ev.Invoke(6);  // hook runs again and adds A a third time for later raises
  EXPECT_EQ(calls, (std::vector<int>{106, 106}));
}

TEST(EventTest, RemoveTakesTheLastEqualPairOnly) {
  World world;
  std::vector<int> calls;
  Event<int> ev;
  Listener* a = world.CreateObject("A").AddComponent<Listener>();
  Listener* b = world.CreateObject("B").AddComponent<Listener>();
  a->calls = b->calls = &calls;
  a->id = 1;
  b->id = 2;
  ev.Add(a, &Listener::OnValue);
  ev.Add(b, &Listener::OnValue);
  ev.Add(a, &Listener::OnValue);
  // From a, b, a the last a goes, leaving a, b and the result 101, 201. Removing the first one
  // would give 201, 101.
  ev.Remove(a, &Listener::OnValue);
  ev.Invoke(1);
  EXPECT_EQ(calls, (std::vector<int>{101, 201}));
  ev.Remove(b, &Listener::OnValue);
  ev.Remove(b, &Listener::OnValue);  // nothing left to remove: no effect
  calls.clear();
  ev.Invoke(2);
  EXPECT_EQ(calls, (std::vector<int>{102}));
}

TEST(EventTest, HandlerOfADestroyedOwnerIsNeverCalled) {
  World world;
  std::vector<int> calls;
  Event<int> ev;
  Listener* a = world.CreateObject("A").AddComponent<Listener>();
  a->calls = &calls;
  ev.Add(a, &Listener::OnValue);
  int lambda_calls = 0;
  // Owned by the object rather than by a component, so both kinds of owner are covered by the one
  // Destroy below.
  ev.Add(&a->gameObject(), [&](int) { ++lambda_calls; });
  EXPECT_TRUE(ev.HasListeners());
  Object::Destroy(a->gameObject());
  // A frame of zero length is enough to carry out the pending destruction.
  world.Frame(0.f);
  EXPECT_FALSE(ev.HasListeners());
  ev.Invoke(1);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(lambda_calls, 0);
}

TEST(EventTest, UnownedHandlersStayUntilRemovedById) {
  Event<> ev;
  int n = 0;
  // No owner is given, so no destruction can end this subscription; the returned id is the handle
  // for removing it.
  SubscriptionId id = ev.Add([&] { ++n; });
  ev.Invoke();
  ev.Remove(id);
  ev.Invoke();
  EXPECT_EQ(n, 1);
  EXPECT_FALSE(ev);
}

TEST(RandomTest, SameSeedSameSequenceAndRangesHold) {
  Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 1000; ++i) {
    const int x = a.Range(3, 9);
    // a and b stay in step because they make the same draws in the same order; an extra draw on
    // one would shift its sequence.
    EXPECT_EQ(x, b.Range(3, 9));
    EXPECT_GE(x, 3);
    // The upper bound is left out for integers, while the float check below allows it.
    EXPECT_LT(x, 9);
    const float f = a.Range(-1.f, 1.f);
    EXPECT_EQ(f, b.Range(-1.f, 1.f));
    EXPECT_GE(f, -1.f);
    EXPECT_LE(f, 1.f);
    // One difference in 1000 draws is enough, since with only six possible values two seeds often
    // agree by chance.
    differs |= c.Range(3, 9) != x;
  }
  EXPECT_TRUE(differs);
  // An empty integer range gives back its lower bound.
  EXPECT_EQ(a.Range(5, 5), 5);
}

}  // namespace
}  // namespace engine
