#pragma once
// The root component of every level layout template: where the player and the opponents start,
// which checkpoints begin and end the layout, and the layout's finish props. The level controller
// reads it; the track tool writes it.

#include <vector>

#include "level/layout/ai_positions.h"
#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/render/material.h"
#include "platform/render/render_codecs.h"

class StuntModeModel;

class StartingPointModel : public engine::Component {
 public:
  engine::Ref<engine::GameObject> PlayerStartingPosition;
  std::vector<engine::Ref<engine::GameObject>> AdditionalPlayerStartingPosition;
  std::vector<engine::Ref<engine::GameObject>> EndPositionProps;
  int PlayerStartingIndexOfWayPoint = 0;
  int PlayerEndingIndexOfWayPoint = 68;
  int RacingStartWaypointIndex = 0;
  int AIStartingIndexOfWayPoint = 0;
  std::vector<AiPositions> OpponentsStartingPosition;
  bool HideFloorPath = false;
  std::vector<int> AiStartWaypointDictionaryIndex;
  engine::Ref<engine::GameObject> EndingPosition;
  bool ForceAiPathNumber = false;
  std::vector<int> ForcedAIPathWayPointsIndex;
  engine::Ref<engine::GameObject> CheerLeader;
  engine::Ref<engine::GameObject> PortalParent;
  engine::Ref<engine::GameObject> LevelOverviewCutscene;
  // Stunt courses: the spots in course order and the materials of waiting, next and last spots.
  std::vector<engine::Ref<StuntModeModel>> Stunts;
  engine::SharedMaterial YellowCheckpointMaterial;
  engine::SharedMaterial GreenCheckpointMaterial;
  engine::SharedMaterial GreenFinalCheckpointMaterial;

  RECORD_FIELDS(PlayerStartingPosition, AdditionalPlayerStartingPosition, EndPositionProps,
                PlayerStartingIndexOfWayPoint, PlayerEndingIndexOfWayPoint,
                RacingStartWaypointIndex, AIStartingIndexOfWayPoint, OpponentsStartingPosition,
                HideFloorPath, AiStartWaypointDictionaryIndex, EndingPosition, ForceAiPathNumber,
                ForcedAIPathWayPointsIndex, CheerLeader, PortalParent, LevelOverviewCutscene,
                Stunts, YellowCheckpointMaterial, GreenCheckpointMaterial,
                GreenFinalCheckpointMaterial)

  // Levels whose laps are ignored hide their finish props; a layout may hide the scene's floor
  // guide.
  void Start() override;
  void TurnOffEndingProps();
};
