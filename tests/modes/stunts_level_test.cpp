// The stunts mode in its level: spots pass only in course order, the last one is lit in the final
// green at 2.2 times its size, and the level completes half a second after it; set-pieces show
// only for the stunt types the level lists.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/level_model.h"
#include "level/car_properties.h"
#include "level/game_play_manager.h"
#include "level/layout/starting_point_model.h"
#include "level/vehicle/vxt_car_controller_v3.h"
#include "modes/race_fixture.h"
#include "modes/stunts/stunt_manager.h"
#include "modes/stunts/stunt_mode_model.h"
#include "modes/stunts/stunts_mode.h"
#include "platform/core/game_object.h"
#include "platform/physics/box_collider.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"

namespace stuntcar::test {
namespace {

// The fixture replaces the loaded layout's course with spots of its own, so a test knows each spot
// by index and can pass it by calling its trigger handler, without driving there.
class StuntsLevelTest : public RaceFixture {
 protected:
  // The flag must be set before BuildRace, so the constructor does it and every test of this class
  // starts its game on the first frame.
  StuntsLevelTest() { start_at_once_ = true; }
  // A stunts level whose layout has `count` spots, each a trigger with its marker (and the
  // marker's second marker) and the beacon shown while it is next.
  void BuildStunts(int count) {
    BuildRace(Mode::Stunts);
    // The level is set up as frames run, and the layout used on the next line has to exist by
    // then.
    Frames(2);
    StartingPointModel& layout = *Level()._StartingPointModel;
    yellow_ = std::make_shared<engine::Material>();
    green_ = std::make_shared<engine::Material>();
    final_ = std::make_shared<engine::Material>();
    layout.YellowCheckpointMaterial = yellow_;
    layout.GreenCheckpointMaterial = green_;
    layout.GreenFinalCheckpointMaterial = final_;
    // The layout's own spots are dropped, so index i means the same spot in the layout, in spots_
    // and in CurrentStunt.
    layout.Stunts.clear();
    for (int i = 0; i < count; ++i) {
      engine::GameObject& spot = world().CreateObject("Spot" + std::to_string(i));
      spot.AddComponent<engine::BoxCollider>()->SetTrigger(true);
      auto* model = spot.AddComponent<StuntModeModel>();
      engine::GameObject& marker = world().CreateObject("Marker", &spot.transform());
      model->EndPointMeshRenderer = marker.AddComponent<engine::MeshRenderer>();
      world().CreateObject("Inner", &marker.transform()).AddComponent<engine::MeshRenderer>();
      // The beacon starts hidden, so a visible one was switched on by the mode.
      world().CreateObject("Beacon", &spot.transform()).SetActive(false);
      layout.Stunts.emplace_back(model);
      spots_.push_back(model);
    }
    // The mode is created last because Initialize needs the finished course and its materials: it
    // marks the first spot as next and colours the rest.
    mode_ = world().CreateObject("Stunts").AddComponent<StuntsMode>();
    mode_->Initialize();
  }
  void Pass(int i) { spots_[static_cast<std::size_t>(i)]->OnTriggerEnter(PlayerCollider()); }
  // The argument true includes inactive objects in the search. The result is dereferenced at once,
  // so the player's car must carry a box collider.
  engine::Collider& PlayerCollider() {
    return *Car()->gameObject().GetComponentInChildren<engine::BoxCollider>(true);
  }
  StuntsMode* mode_ = nullptr;
  std::vector<StuntModeModel*> spots_;
  engine::SharedMaterial yellow_, green_, final_;
};

TEST_F(StuntsLevelTest, SpotsPassInOrderAndTheLastOneIsLitLargerInTheFinalGreen) {
  BuildStunts(5);
  EXPECT_EQ(spots_[0]->State, StuntState::ToBePassed);
  EXPECT_EQ(spots_[0]->EndPointMeshRenderer->sharedMaterial(), green_);
  EXPECT_EQ(spots_[1]->EndPointMeshRenderer->sharedMaterial(), yellow_);
  EXPECT_TRUE(spots_[0]->NextBeacon()->ActiveSelf());
  EXPECT_FALSE(spots_[1]->NextBeacon()->ActiveSelf());

  Pass(2);  // out of order: nothing
  EXPECT_EQ(mode_->CurrentStunt, 0);
  // This passes spots 0 to 3 and leaves spot 4 as the next. A passed spot is switched off as a
  // whole object, marker and beacon included.
  for (int i = 0; i < 4; ++i) Pass(i);
  EXPECT_EQ(mode_->CurrentStunt, 4);
  EXPECT_FALSE(spots_[3]->gameObject().ActiveSelf());
  StuntModeModel& last = *spots_[4];
  EXPECT_EQ(last.EndPointMeshRenderer->sharedMaterial(), final_);
  // Only the outer marker takes the final green; the second marker inside it gets the ordinary
  // green.
  EXPECT_EQ(last.InnerMarker()->sharedMaterial(), green_);
  EXPECT_FLOAT_EQ(last.transform().LocalScale().x, 2.2f);
  EXPECT_FLOAT_EQ(spots_[3]->transform().LocalScale().x, 1.f);

  int cut_scenes = 0;
  Hub().OnCompleteCutScenePlay.Add(&Level(), [&] { ++cut_scenes; });
  Pass(4);
  EXPECT_EQ(mode_->CurrentStunt, 5);
  // The level is decided at the moment of the last pass, and only the cut-scene waits. None has
  // played after 0.4 s and one has after 0.6 s, which brackets the half second.
  EXPECT_EQ(Level()._OnGoingLevel.CurrentLevelState, LevelState::Completed);
  Run(0.4f);
  EXPECT_EQ(cut_scenes, 0);
  Run(0.2f);
  EXPECT_EQ(cut_scenes, 1);
}

// A single spot is enough here, since the set-pieces depend on the level's list of stunt types and
// not on the course.
TEST_F(StuntsLevelTest, SetPiecesShowOnlyForTheLevelsStuntTypes) {
  BuildStunts(1);
  Model().Stunts = {StuntTypes::Type2, StuntTypes::Type5};
  auto* pieces = world().CreateObject("SetPieces").AddComponent<StuntManager>();
  for (StuntTypes type : {StuntTypes::Type1, StuntTypes::Type2, StuntTypes::Type5}) {
    engine::GameObject& piece = world().CreateObject("Piece", &pieces->transform());
    pieces->Stunts.push_back({&piece, type});
  }
  pieces->TurnOnStuntModels();
  // Type1 is not in the level's list, so its piece must be off after the call, while the two
  // listed types stay visible.
  EXPECT_FALSE(pieces->Stunts[0].StuntObj->ActiveSelf());
  EXPECT_TRUE(pieces->Stunts[1].StuntObj->ActiveSelf());
  EXPECT_TRUE(pieces->Stunts[2].StuntObj->ActiveSelf());
}

}  // namespace
}  // namespace stuntcar::test
