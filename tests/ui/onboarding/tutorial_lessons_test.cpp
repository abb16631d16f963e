// The gameplay tutorial's lessons on a bare canvas: the slowed clock and physics step while a
// lesson shows, the track triggers (once each; a missed-lesson check only in its own lesson), and
// the end after which no lesson shows again.

#include <gtest/gtest.h>

#include "data/data_fixture.h"
#include "platform/core/clock.h"
#include "platform/core/game_object.h"
#include "platform/physics/box_collider.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/text.h"
#include "ui/onboarding/tutorial_manager.h"
#include "ui/onboarding/tutorial_trigger.h"
#include "ui/onboarding/typewriter_effect.h"

namespace stuntcar::test {
namespace {

// Runs the tutorial manager on a few hand-made objects, then the typewriter in a world of its own.
// CurrentTutorial selects a lesson and ShowTutorialStep shows it, slowing time; a button press or
// a missed-lesson trigger ends it, restores time and moves TutorialCounter on. Triggers are
// entered by direct calls with the player's collider, so no physics contact is needed.
class TutorialLessonsTest : public DataFixture {
 protected:
  TutorialLessonsTest() {
    engine::GameObject& canvas = world().CreateObject("Controls");
    left_ = &world().CreateObject("LeftButton");
    left_->transform().SetParent(&canvas.transform());
    tutorial_ = canvas.AddComponent<TutorialManager>();
    // The button and its time scale are assigned before the frame at the end of the constructor,
    // so the manager has them when that frame runs.
    tutorial_->LeftButtonTutorialElement.Btn = engine::Ref<engine::GameObject>(left_);
    tutorial_->LeftButtonTutorialElement.TimeScaleValue = 0.2f;
    car_ = &world().CreateObject("Car");
    car_->SetTag("Player");
    collider_ = car_->AddComponent<engine::BoxCollider>();
    world().Frame(1.f / 60.f);
  }
  // The time scale and physics step are static and outlive the fixture. Without this, a test that
  // stops while a lesson shows would slow the tests after it.
  ~TutorialLessonsTest() override {
    engine::Time::SetTimeScale(1.f);
    engine::Time::SetFixedDeltaTime(0.02f);
  }
  TutorialTrigger& Trigger(int step, bool missed) {
    TutorialTrigger* t = world().CreateObject("Trigger").AddComponent<TutorialTrigger>();
    t->TutorialStep = step;
    t->IsMissedCheck = missed;
    return *t;
  }
  void PressLeft() {
    engine::PointerData press;
    // The fixture adds no PointerEvents itself; the component comes with the manager's setup of
    // the button.
    left_->GetComponent<engine::PointerEvents>()->OnPointerDown(press);
  }

  // The world owns these objects and components; the pointers only borrow them.
  engine::GameObject* left_ = nullptr;
  engine::GameObject* car_ = nullptr;
  engine::BoxCollider* collider_ = nullptr;
  TutorialManager* tutorial_ = nullptr;
};

TEST_F(TutorialLessonsTest, ALessonSlowsTheClockAndThePhysicsStepUntilItsButtonIsPressed) {
  tutorial_->CurrentTutorial = 2;
  tutorial_->ShowTutorialStep();
  EXPECT_TRUE(tutorial_->IsTutorialShowing);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.2f);
  // The step shrinks with the clock, 0.02 * 0.2 = 0.004, so physics keeps as many steps per real
  // second as at full speed.
  EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.004f);
  PressLeft();
  EXPECT_FALSE(tutorial_->IsTutorialShowing);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
  EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
  EXPECT_EQ(tutorial_->TutorialCounter, 2);
  PressLeft();
  EXPECT_EQ(tutorial_->TutorialCounter, 2) << "the lesson's press entry went with it";
}

TEST_F(TutorialLessonsTest, AMissedCheckPressesOnlyItsOwnLessonAndEveryTriggerFiresOnce) {
  TutorialTrigger& choose = Trigger(2, false);
  TutorialTrigger& missed = Trigger(2, true);
  // This early entry presses nothing but still uses the trigger up, which is why the same trigger
  // has no effect later while lesson 2 is showing.
  missed.OnTriggerEnter(*collider_);
  EXPECT_EQ(tutorial_->TutorialCounter, 1) << "no lesson showing: nothing to press";
  choose.OnTriggerEnter(*collider_);
  EXPECT_EQ(tutorial_->CurrentTutorial, 2);
  tutorial_->ShowTutorialStep();
  missed.OnTriggerEnter(*collider_);
  EXPECT_TRUE(tutorial_->IsTutorialShowing) << "a trigger fires once, also when driven again";

  // A new trigger has not fired yet, so its check can act on the lesson.
  TutorialTrigger& again = Trigger(2, true);
  again.OnTriggerEnter(*collider_);
  EXPECT_FALSE(tutorial_->IsTutorialShowing) << "the missed lesson was pressed for the player";
  EXPECT_EQ(tutorial_->TutorialCounter, 2);
}

TEST_F(TutorialLessonsTest, NoLessonShowsAfterTheEnd) {
  tutorial_->CurrentTutorial = 6;
  tutorial_->ShowTutorialStep();
  EXPECT_TRUE(tutorial_->IsTutorialDone);
  // Choosing an earlier lesson does not reopen the tutorial: once done, it ignores the request and
  // leaves the clock alone.
  tutorial_->CurrentTutorial = 2;
  tutorial_->ShowTutorialStep();
  EXPECT_FALSE(tutorial_->IsTutorialShowing);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
}

}  // namespace
}  // namespace stuntcar::test

namespace stuntcar::test {
namespace {

TEST(Typewriter, TypesItsTextOneCharacterEachStepAndEndsWithTheWholeText) {
  engine::World world(3);
  engine::GameObject& prompt = world.CreateObject("Prompt");
  engine::Text* text = prompt.AddComponent<engine::Text>();
  text->SetText("GO!");
  TypewriterEffect* typer = prompt.AddComponent<TypewriterEffect>();
  typer->textComponent2 = engine::Ref<engine::Text>(text);
  typer->typingSpeed = 0.1f;
  std::vector<std::string> seen;
  // Thirty frames make half a second, enough for three characters at 0.1 seconds each.
  for (int frame = 0; frame < 30; ++frame) {
    world.Frame(1.f / 60.f);
    // Only changes are kept, since several frames pass between two characters. The first entry
    // being "G" also shows that the full text is not left standing after the first frame.
    if (seen.empty() || seen.back() != text->Raw()) seen.push_back(text->Raw());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"G", "GO", "GO!"}));
}

}  // namespace
}  // namespace stuntcar::test
