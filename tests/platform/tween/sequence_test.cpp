// Sequences: placement on the timeline, start values taken when a tween is reached, timeline
// callbacks, loops, and death with an owner or a nested target.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/tween/tweens.h"
#include "platform/tween/ui_setup.h"

namespace engine {
namespace {

// Steps a World by quarter-second frames and checks the box's x, its scale and a text log against
// the moment on the sequence's timeline. Tests build a sequence, with the shared Build or by hand,
// call Frames to move the clock, then read X, S or the log. The tweens are linear and the step is
// a power of two, so expected values are simple fractions of each move; changing the step or an
// ease means working out every number again.
constexpr float kStep = 0.25f;

class Sequences : public ::testing::Test {
 public:
  Sequences() { tweens = AddUiSystems(world).tweens; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kStep);
  }
  float X() const { return box.transform().LocalPosition().x; }
  float S() const { return box.transform().LocalScale().x; }
  void Note(const std::string& what) { log.push_back(what); }

  // A to x 10 and B to scale 2 together over 1 s, a 0.5 s pause, a callback, then C back to
  // x 0 over 1 s: 2.5 s in all.
  Sequence Build() {
    Sequence s = Tweens::NewSequence(&owner);
    // Join gives B the same start as A, so both fill 0 to 1 s. The interval runs to 1.5 s, the
    // callback sits at that point, and C fills 1.5 to 2.5 s.
    s.Append(Tweens::LocalMoveX(box, 10, 1).SetEase(Ease::Linear).OnComplete([this] { Note("A"); }))
        .Join(Tweens::Scale(box, 2.f, 1).SetEase(Ease::Linear).OnComplete([this] { Note("B"); }))
        .AppendInterval(0.5f)
        .AppendCallback(&owner, [this] { Note("callback"); })
        .Append(
            Tweens::LocalMoveX(box, 0, 1).SetEase(Ease::Linear).OnComplete([this] { Note("C"); }));
    s.OnComplete([this] { Note("sequence"); });
    return s;
  }

  // Must stay declared above box and owner, whose initializers call it. The constructor body runs
  // after both, so the tween system is added to a world that already holds them.
  World world;
  Tweens* tweens;
  GameObject& box = world.CreateObject("Box");
  GameObject& owner = world.CreateObject("Owner");
  std::vector<std::string> log;
};

TEST_F(Sequences, AppendJoinIntervalAndCallbacksPlayInTimelineOrder) {
  Sequence s = Build();
  EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
  EXPECT_EQ(tweens->Count(), 1) << "nested tweens are driven by the sequence";
  Frames(2);
  EXPECT_FLOAT_EQ(X(), 5.f);
  EXPECT_FLOAT_EQ(S(), 1.5f);
  Frames(3);  // 1.25 s: A and B done, the pause running
  EXPECT_FLOAT_EQ(X(), 10.f);
  EXPECT_EQ(log, (std::vector<std::string>{"A", "B"}));
  Frames(1);
  EXPECT_EQ(log.back(), "callback");
  Frames(2);  // 2 s: C half way, having started from where A left the box
  EXPECT_FLOAT_EQ(X(), 5.f);
  Frames(2);
  EXPECT_FLOAT_EQ(X(), 0.f);
  EXPECT_EQ(log, (std::vector<std::string>{"A", "B", "callback", "C", "sequence"}));
  EXPECT_FALSE(s.IsActive());
}

TEST_F(Sequences, InsertPlacesATweenAtATimeAndLaterTweensGoOnFromEarlierOnes) {
  Sequence s = Tweens::NewSequence();
  // Both start at x 0, so a start value taken while building would make the second move 0 to 0.
  // Taken when reached at 2 s it is -2, and at 2.25 s, half way through, x is -1.
  s.Insert(0, Tweens::LocalMoveX(box, -2, 0.5f).SetEase(Ease::Linear))
      .Insert(2, Tweens::LocalMoveX(box, 0, 0.5f).SetEase(Ease::Linear));
  Frames(4);
  EXPECT_FLOAT_EQ(X(), -2.f) << "the later tween has not touched the value yet";
  Frames(5);
  EXPECT_FLOAT_EQ(X(), -1.f);
  Frames(1);
  EXPECT_FLOAT_EQ(X(), 0.f);
}

TEST_F(Sequences, RestartLoopsRewindTheTimelineAndRunCallbacksEachLoop) {
  Sequence s = Build();
  s.SetLoops(2);
  // Ten steps are the 2.5 s of one loop. The second loop needs the rewind to x 0 and scale 1, or A
  // would have nothing left to show.
  Frames(10);  // one full loop
  Frames(1);   // 0.25 s into the second: A began again from x 0
  EXPECT_FLOAT_EQ(X(), 2.5f);
  EXPECT_FLOAT_EQ(S(), 1.25f);
  Frames(9);
  EXPECT_EQ(std::count(log.begin(), log.end(), "callback"), 2);
  EXPECT_EQ(std::count(log.begin(), log.end(), "sequence"), 1);
  EXPECT_FLOAT_EQ(X(), 0.f);
}

TEST_F(Sequences, BackAndForthLoopsPlayTheTimelineBackwards) {
  Sequence s = Tweens::NewSequence();
  s.Append(Tweens::LocalMoveX(box, 10, 1).SetEase(Ease::Linear)).SetLoops(2, LoopType::Yoyo);
  Frames(4);
  EXPECT_FLOAT_EQ(X(), 10.f);
  // At 1.25 s the second loop is a quarter of the way back from 10, hence 7.5.
  Frames(1);
  EXPECT_FLOAT_EQ(X(), 7.5f);
  Frames(3);
  EXPECT_FLOAT_EQ(X(), 0.f);
}

TEST_F(Sequences, ASequenceDiesWithItsOwnerAndSkipsNestedTweensWhoseTargetIsGone) {
  GameObject& other = world.CreateObject("Other");
  Sequence s = Tweens::NewSequence(&owner);
  bool finished = false;
  s.Append(Tweens::LocalMoveX(other, 10, 1).SetEase(Ease::Linear))
      .Join(Tweens::LocalMoveX(box, 10, 1).SetEase(Ease::Linear))
      .OnComplete([&] { finished = true; });
  Frames(1);
  Object::Destroy(other);
  Frames(3);
  EXPECT_FLOAT_EQ(X(), 10.f) << "the other nested tween carries on";
  EXPECT_TRUE(finished);

  Sequence t = Tweens::NewSequence(&owner);
  // This callback names no owner of its own; it stays silent because the whole sequence dies with
  // the owner before reaching it at 1 s.
  t.Append(Tweens::LocalMoveX(box, 0, 1).SetEase(Ease::Linear)).AppendCallback([&] {
    Note("late");
  });
  Frames(1);
  Object::Destroy(owner);
  Frames(8);
  EXPECT_FLOAT_EQ(X(), 7.5f) << "stopped with its owner";
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(t.IsActive());
}

TEST_F(Sequences, NestedTweensAreControlledThroughTheirSequenceOnly) {
  LogCapture capture;
  Tween inner = Tweens::LocalMoveX(box, 10, 1).SetEase(Ease::Linear);
  Sequence s = Tweens::NewSequence();
  s.Append(inner);
  // Refused with a log message, so the move goes on and x is 5 after the next half second.
  inner.Kill();
  EXPECT_EQ(capture.Count("control the sequence"), 1);
  Frames(2);
  EXPECT_FLOAT_EQ(X(), 5.f);
  Sequence again = Tweens::NewSequence();
  again.Append(inner);
  EXPECT_EQ(capture.Count("already in a sequence"), 1);
  Tweens::Kill(owner);  // not the target of anything here
  // Killing with true jumps to the end, which carries the nested move from 5 to 10 without another
  // frame.
  s.Kill(true);
  EXPECT_FLOAT_EQ(X(), 10.f);
}

TEST_F(Sequences, RealTimeSequenceRunsAtTimeScaleZero) {
  Sequence s = Tweens::NewSequence();
  s.AppendInterval(0.5f).AppendCallback([this] { Note("GO"); }).SetRealTime();
  // Game time stands still from here, so only the unscaled 0.25 s steps can carry the sequence
  // past its 0.5 s pause. The third frame shows that the callback does not run again.
  world.clock().SetTimeScale(0);
  Frames(3);
  EXPECT_EQ(log, std::vector<std::string>{"GO"});
}

}  // namespace
}  // namespace engine
