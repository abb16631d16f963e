#pragma once
// One card of the level strip: next to play (highlighted), open, locked, or the card that a
// rewarded ad can open.

#include <string>

#include "data/enumerations.h"
#include "data/level_model.h"
#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/core/invoke_table.h"
#include "platform/core/ref.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine
class NewLevelSelectionManager;

class LevelCard : public engine::Component {
 public:
  Mode LevelMode = Mode::TimeTrail;
  EnvironmentType Environment = EnvironmentType::Beach;
  int LevelNumber = 0;
  bool IsLocked = false;
  bool _isRadLevel = false;
  engine::Ref<engine::GameObject> Lock, ShinyObj, HighlightedLevel, Footer, BoundaryEffect,
      RAD_Banner, RAD_LockDesc;
  engine::Color FooterLockedColour{0.5f, 0.5f, 0.5f, 1};
  engine::Ref<engine::Text> LevelNumberText;
  RECORD_FIELDS(LevelMode, Environment, LevelNumber, IsLocked, _isRadLevel, Lock, ShinyObj,
                HighlightedLevel, Footer, BoundaryEffect, RAD_Banner, RAD_LockDesc,
                FooterLockedColour, LevelNumberText)
  INVOKABLE(LevelCard, SelectLevel, UnlockLevelWithRAD)

  // The level shown; owned by the data store, which lives for the whole run.
  LevelModel* _LevelModel = nullptr;
  engine::Ref<NewLevelSelectionManager> SelectionManager;

  void Initialize(LevelModel* levelmodel, const std::string& levelcard, int levelnumber,
                  NewLevelSelectionManager* LevelSelection, int AccumulatedStarsCount,
                  bool IsLevelToBePlayed, bool ForceFulLock);
  void SelectLevel();
  void UnlockLevelWithRAD();
  void AdsManager_rewardUser(RewardsType reward);

  // "01" to "09", then "10", "11"...
  static std::string CardNumber(int levelnumber);

  void OnDisable() override;
};
