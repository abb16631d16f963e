#pragma once
// The level-selection panel: a horizontal strip of the selected mode's level cards, rebuilt each
// time the panel opens; the first open level without a star is next to play.

#include <string>
#include <vector>

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/invoke_table.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace engine {
class GameObject;
class ScrollRect;
class Text;
}  // namespace engine
class ModeModel;

class NewLevelSelectionManager : public engine::Component {
 public:
  // Resource path of the card template.
  std::string LevelCardPrefab = "Prefabs/UI/LevelCard";
  engine::Ref<engine::GameObject> LevelCardParent;
  engine::Ref<engine::ScrollRect> Scrollbar;
  engine::Ref<engine::GameObject> NextButton;
  int CurrentSelectedLevelIndex = -1;
  int CurrentStarsCount = 0;
  engine::Ref<engine::Text> CurrentStarsCountTxt;
  std::string NormalLevelSprite, PlayedLevelSprite;
  RECORD_FIELDS(LevelCardPrefab, LevelCardParent, Scrollbar, NextButton, CurrentSelectedLevelIndex,
                CurrentStarsCount, CurrentStarsCountTxt, NormalLevelSprite, PlayedLevelSprite)
  INVOKABLE(NewLevelSelectionManager, FireLevelSelectedEvent)

  std::vector<engine::Ref<engine::GameObject>> InstantiatedCards;

  void SelectLevel(int index);
  void FireLevelSelectedEvent();
  void SetScrollValue(float value);

  // The first level, in order, that is open and has no star; -1 when there is none.
  static int NextLevelToPlay(const ModeModel& mode, int stars);

  void OnEnable() override;

 private:
  engine::Routine BuildCards();
};
