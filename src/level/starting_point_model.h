#pragma once
// The layout component on the root of every level layout template: where the player and the
// opponents start, which checkpoints begin and end the player's route, the finish props, the
// cheerleader and overview set-pieces of the opening, and the checkpoint looks.

#include <vector>

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/render/material.h"
#include "platform/render/render_codecs.h"

class LevelOverviewCutsceneManager;

class AiPositions {
 public:
  engine::Ref<engine::GameObject> StartingPosition;
  RECORD_FIELDS(StartingPosition)
};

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
  engine::SharedMaterial YellowCheckpointMaterial;
  engine::SharedMaterial GreenCheckpointMaterial;
  engine::SharedMaterial GreenFinalCheckpointMaterial;
  engine::Ref<engine::GameObject> PortalParent;
  engine::Ref<LevelOverviewCutsceneManager> LevelOverviewCutscene;
  RECORD_FIELDS(PlayerStartingPosition, AdditionalPlayerStartingPosition, EndPositionProps,
                PlayerStartingIndexOfWayPoint, PlayerEndingIndexOfWayPoint,
                RacingStartWaypointIndex, AIStartingIndexOfWayPoint, OpponentsStartingPosition,
                HideFloorPath, AiStartWaypointDictionaryIndex, EndingPosition, ForceAiPathNumber,
                ForcedAIPathWayPointsIndex, CheerLeader, YellowCheckpointMaterial,
                GreenCheckpointMaterial, GreenFinalCheckpointMaterial, PortalParent,
                LevelOverviewCutscene)

  void Start() override;
  // Hides the finish props (levels whose laps are ignored have no finish line).
  void TurnOffEndingProps();
};
