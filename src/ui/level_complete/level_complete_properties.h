#pragma once
// The widgets of a result screen's presentation, one record per screen.

#include <string>
#include <vector>

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "ui/level_complete/level_state_model.h"

class LevelCompleteProperties {
 public:
  // Row pictures by row index (sprite names).
  std::vector<std::string> RanksSprites;
  engine::Ref<engine::GameObject> BG;
  engine::Ref<engine::Image> MiddlePanelBg;
  engine::Ref<engine::GameObject> TopBar;
  engine::Ref<engine::Image> VictoryImg;
  engine::Ref<engine::Image> Trophy;
  engine::Ref<engine::GameObject> TrophyPanel;
  // The star objects in order; their count is the stars a level can give.
  std::vector<engine::Ref<engine::GameObject>> Stars;
  // Resource path of the row template (its root carries a LevelStateModel).
  std::string PropertyPrefab;
  engine::Ref<LevelStateModel> FinalPropertyPrefab;
  engine::Ref<engine::GameObject> PropertyParent;
  engine::Ref<engine::GameObject> NextButton;
  engine::Ref<engine::Text> StarsCountTxt;
  engine::Ref<engine::GameObject> StarsCountContainer;
  engine::Ref<engine::GameObject> TrophyPanelOrignalPosition;
  engine::Ref<engine::GameObject> TrophyPanelStartingPosition;
  RECORD_FIELDS(RanksSprites, BG, MiddlePanelBg, TopBar, VictoryImg, Trophy, TrophyPanel, Stars,
                PropertyPrefab, FinalPropertyPrefab, PropertyParent, NextButton, StarsCountTxt,
                StarsCountContainer, TrophyPanelOrignalPosition, TrophyPanelStartingPosition)

  // A new row from the template under PropertyParent, or null (logged) when it cannot be made.
  LevelStateModel* CreateRow() const;
};
