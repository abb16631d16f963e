// The level's final timeline after the car's ending turn: it shows its objects and hides the car,
// and the level ends when it stops, also when its object was already showing or it has no
// timeline at all. The finish-line cut-scene builds its car model's path only from plain names.

#include <gtest/gtest.h>

#include "data/scriptableobject_manager.h"
#include "level/car_properties.h"
#include "level/finish/finish_point_manager.h"
#include "level/finish/finish_sequence_manager.h"
#include "level/game_play_manager.h"
#include "level_fixture.h"
#include "modes/mode_flow.h"
#include "platform/core/game_object.h"
#include "platform/timeline/playable_director.h"

namespace stuntcar::test {
namespace {

// From the level-end cut-scene's start to the end of the car's turn.
constexpr float kEndingTurn = 3.3f;

class FinishSequenceTest : public LevelFixture {
 protected:
  void Open() {
    ScriptableobjectManager::Keys().IsRestartButtonClicked = true;
    BuildLevel({.car_parts = CarParts::kShipped});
    Frames(1);
    completes_ = 0;
    Hub().OnLevelComplete.Add(&Level(), [this] { completes_ += 1; });
  }
  // A finish sequence with a 1 s timeline (none when told) and one finishing object.
  FinishSequenceManager& AddSequence(bool timeline, bool timeline_shown) {
    WriteAsset("Timelines/Finish", R"({"duration": 1, "tracks": []})");
    engine::GameObject& root = world().CreateObject("FinishSequence");
    auto* sequence = root.AddComponent<FinishSequenceManager>();
    finishing_ = &world().CreateObject("Fireworks", &root.transform());
    finishing_->SetActive(false);
    sequence->FinishingObjects.emplace_back(finishing_);
    if (timeline) {
      engine::GameObject& t = world().CreateObject("Timeline", &root.transform());
      auto* director = t.AddComponent<engine::PlayableDirector>();
      director->playableAsset = "Timelines/Finish";
      t.SetActive(timeline_shown);
      sequence->finishSequence = director;
    }
    return *sequence;
  }
  int completes_ = 0;
  engine::GameObject* finishing_ = nullptr;
};

TEST_F(FinishSequenceTest, TheLevelEndsAfterTheTimelineEvenWhenItWasAlreadyShowing) {
  for (const bool shown : {false, true}) {
    SCOPED_TRACE(shown ? "timeline already showing" : "timeline hidden");
    Open();
    AddSequence(/*timeline=*/true, shown);
    ASSERT_TRUE(ModeFlow::EndLevel(LevelState::Completed));
    Run(kEndingTurn);
    EXPECT_EQ(completes_, 0);
    EXPECT_TRUE(finishing_->ActiveSelf());
    EXPECT_FALSE(Level()._Car->ActiveSelf());
    Run(1.2f);
    EXPECT_EQ(completes_, 1);
    EXPECT_EQ(Level().CurrentGameState, GameState::COMPLETED);
  }
}

TEST_F(FinishSequenceTest, WithoutATimelineOrASequenceTheLevelEndsRightAfterTheTurn) {
  for (const bool sequence : {false, true}) {
    SCOPED_TRACE(sequence ? "sequence without a timeline" : "no sequence");
    Open();
    if (sequence) AddSequence(/*timeline=*/false, false);
    ASSERT_TRUE(ModeFlow::EndLevel(LevelState::Completed));
    Run(kEndingTurn + 0.1f);
    EXPECT_EQ(completes_, 1);
  }
}

TEST(FinishPointManager, BuildsTheCarModelPathFromPlainNamesOnly) {
  EXPECT_EQ(FinishPointManager::ModelPath("Cars/Showroom", "Pipsqueak"), "Cars/Showroom/Pipsqueak");
  for (const char* name : {"../Pipsqueak", "Show/Pipsqueak", "a\\b", "", ".."})
    EXPECT_EQ(FinishPointManager::ModelPath("Cars/Showroom", name), "") << name;
}

}  // namespace
}  // namespace stuntcar::test
