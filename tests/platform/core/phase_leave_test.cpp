// Components that leave a phase while they have nothing to do: the walks pass them over, they come
// back in their place, and every other hook runs exactly as it would with them there.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/world.h"

namespace engine {
namespace {

// Checks which components a World calls in a frame after some have left or rejoined a phase. Four
// Nappers, a to d in creation order, write "tag.Hook" entries through g_trace into the fixture's
// trace. LateCalls runs one frame and boils that trace down to the tags whose LateUpdate ran, so
// "acd" means b was passed over. The tests change who takes part between frames, or from inside a
// hook through the update and late callbacks, and compare these strings.
std::vector<std::string>* g_trace = nullptr;

// Notes its Update and LateUpdate, running `late` first from the latter.
class Napper : public Component {
 public:
  explicit Napper(std::string tag) : tag_(std::move(tag)) {}
  std::function<void()> update, late;
  void Update() override {
    if (update) update();
    Note("Update");
  }
  void LateUpdate() override {
    // The callback runs before the note, so a Napper that leaves the phase from its own callback
    // still shows up in that frame's trace.
    if (late) late();
    Note("LateUpdate");
  }
  void OnEnable() override { Note("OnEnable"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* hook) {
    if (g_trace) g_trace->push_back(tag_ + "." + hook);
  }
  std::string tag_;
};

class PhaseLeaveTest : public ::testing::Test {
 protected:
  PhaseLeaveTest() {
    for (const char* tag : {"a", "b", "c", "d"})
      nappers.push_back(world.CreateObject(tag).AddComponent<Napper>(tag));
    world.Frame(0.001f);  // all started
    // Set after the first frame, so the OnEnable and first Update entries of the set-up stay out
    // of the trace.
    g_trace = &trace;
  }
  // The members go in reverse order, trace before world, so hooks run by the world's teardown must
  // find g_trace null rather than a destroyed vector.
  ~PhaseLeaveTest() override { g_trace = nullptr; }
  // The LateUpdate calls of one frame.
  std::string LateCalls() {
    // Cleared before the frame and not after it, so a test can still look through the whole trace
    // of the last frame once this returns.
    trace.clear();
    world.Frame(0.001f);
    std::string calls;
    for (const std::string& t : trace)
      if (t.ends_with(".LateUpdate")) calls += t.substr(0, t.find('.'));
    return calls;
  }
  Napper& N(int i) { return *nappers[static_cast<std::size_t>(i)]; }

  World world;
  std::vector<Napper*> nappers;
  std::vector<std::string> trace;
};

TEST_F(PhaseLeaveTest, ALeftComponentIsPassedOverAndComesBackInItsPlace) {
  Napper &a = N(0), &b = N(1), &c = N(2), &d = N(3);
  b.LeavePhase(Component::kLateUpdate);
  EXPECT_TRUE(b.HasLeftPhase(Component::kLateUpdate));
  EXPECT_EQ(LateCalls(), "acd");
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "b.Update"), 1) << "only the phase it left";

  // The cases run in sequence, each starting from the state the one before left: b starts out, is
  // back after the first, out after the second, back after the third, and then c is out until the
  // last swaps the two.
  struct Case {
    const char* what;
    std::function<void()> a_late, b_late, d_late;
    std::string frame, next;
  };
  const Case cases[] = {
      {"rejoined by an earlier hook of the walk: called in its place at once",
       [&] { b.RejoinPhase(Component::kLateUpdate); },
       {},
       {},
       "abcd",
       "abcd"},
      {"leaving from its own hook: this walk goes on as it was",
       {},
       [&] { b.LeavePhase(Component::kLateUpdate); },
       {},
       "abcd",
       "acd"},
      {"rejoined by a later hook: its turn has passed, so from the next frame",
       {},
       {},
       [&] { b.RejoinPhase(Component::kLateUpdate); },
       "acd",
       "abcd"},
      {"taken out by an earlier hook: passed over in the same walk",
       [&] { c.LeavePhase(Component::kLateUpdate); },
       {},
       {},
       "abd",
       "abd"},
      {"an earlier hook takes one out and brings another back",
       [&] {
         b.LeavePhase(Component::kLateUpdate);
         c.RejoinPhase(Component::kLateUpdate);
       },
       {},
       {},
       "acd",
       "acd"},
  };
  for (const Case& k : cases) {
    a.late = k.a_late;
    b.late = k.b_late;
    d.late = k.d_late;
    EXPECT_EQ(LateCalls(), k.frame) << k.what;
    // The second frame runs without callbacks, so it shows the lasting effect alone; a callback
    // left in place would repeat its change.
    a.late = b.late = d.late = nullptr;
    EXPECT_EQ(LateCalls(), k.next) << k.what;
  }
}

TEST_F(PhaseLeaveTest, RejoinedFromAnotherPhaseOrBetweenFramesItIsCalledInItsPlace) {
  Napper &a = N(0), &b = N(1), &c = N(2), &d = N(3);
  for (Napper* n : {&b, &c, &d}) n->LeavePhase(Component::kLateUpdate);
  EXPECT_EQ(LateCalls(), "a");
  // From an Update hook, in the order the hooks rejoin in.
  a.update = [&] {
    // d rejoins before b, yet the walk that follows gives "abd": the place comes from the original
    // order, not from the order of rejoining. c stays out.
    d.RejoinPhase(Component::kLateUpdate);
    b.RejoinPhase(Component::kLateUpdate);
  };
  EXPECT_EQ(LateCalls(), "abd");
  a.update = nullptr;
  // Between frames, after leaving and coming back again while its entry was still listed.
  b.LeavePhase(Component::kLateUpdate);
  c.RejoinPhase(Component::kLateUpdate);
  b.RejoinPhase(Component::kLateUpdate);
  EXPECT_EQ(LateCalls(), "abcd");
  c.LeavePhase(Component::kLateUpdate);
  EXPECT_EQ(LateCalls(), "abd");
  // The same frame again, to show that the list is stable once c has been dropped from it.
  EXPECT_EQ(LateCalls(), "abd");
}

TEST_F(PhaseLeaveTest, EnablingActivatingOrTheEngineBringsItBack) {
  Napper &b = N(1), &c = N(2);
  b.LeavePhase(Component::kLateUpdate);
  // Switching off and on again is enough to undo the leave; no RejoinPhase call is made.
  b.SetEnabled(false);
  b.SetEnabled(true);
  EXPECT_FALSE(b.HasLeftPhase(Component::kLateUpdate));
  EXPECT_EQ(LateCalls(), "abcd");

  // The phases are flags, so one call can leave several; the count of b.Update below shows that
  // activation brought back Update as well as LateUpdate.
  b.LeavePhase(Component::kLateUpdate | Component::kUpdate);
  b.gameObject().SetActive(false);
  EXPECT_EQ(LateCalls(), "acd");
  b.gameObject().SetActive(true);
  EXPECT_EQ(LateCalls(), "abcd");
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "b.Update"), 1);

  b.LeavePhase(Component::kLateUpdate);
  c.LeavePhase(Component::kLateUpdate);
  EXPECT_EQ(LateCalls(), "ad");
  world.RejoinEveryPhase();
  EXPECT_EQ(LateCalls(), "abcd");
}

TEST_F(PhaseLeaveTest, DestroyingWhatLeftOrWhatWalksKeepsTheOthersInOrder) {
  Napper &a = N(0), &b = N(1), &c = N(2);
  b.LeavePhase(Component::kLateUpdate);
  // Destroyed from a hook of the walk: the rest of this frame as before, gone after it.
  a.late = [&] { Object::Destroy(c.gameObject()); };
  EXPECT_EQ(LateCalls(), "acd");
  // c still had its LateUpdate in this walk, and its OnDestroy comes as the last entry of the
  // frame, after every LateUpdate.
  EXPECT_EQ(trace.back(), "c.OnDestroy");
  // The callback refers to c, which is now destroyed, so it must go before another frame runs.
  a.late = nullptr;
  EXPECT_EQ(LateCalls(), "ad");
  // b is out of the phase when it is destroyed, so its removal must cope with a component the walk
  // was already passing over.
  Object::Destroy(b.gameObject());
  world.Frame(0.001f);
  EXPECT_EQ(LateCalls(), "ad");
}

}  // namespace
}  // namespace engine
