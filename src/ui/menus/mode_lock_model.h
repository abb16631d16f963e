#pragma once
// The lock rule of one mode button: Chase and Stunts open with progress, Arena with a rewarded ad
// (remembered under "Is{0}ModeUnlocked"), Racing always leads to the next unfinished normal mode.

#include <string>

#include "data/enumerations.h"
#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/invoke_table.h"
#include "platform/core/ref.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine
class ModeSelection;

class ModeLockModel : public engine::Component {
 public:
  Mode ModeType = Mode::Racing;
  engine::Ref<engine::GameObject> LockButtton;
  engine::Ref<engine::Text> LockDescription;
  engine::Ref<engine::GameObject> AdButton;
  engine::Ref<engine::GameObject> Footer;
  engine::Ref<engine::Text> FooterText;
  bool IsLocked = false;
  RECORD_FIELDS(ModeType, LockButtton, LockDescription, AdButton, Footer, FooterText, IsLocked)
  INVOKABLE(ModeLockModel, StartMode, EndlessModeRewardAdUnlock, ModeUnlocked, UnlockAllMode,
            StartModeOf)

  void SelectMode(Mode ModeName);
  void StartMode();
  void EndlessModeRewardAdUnlock();
  void AdsManager_rewardUser(RewardsType reward);
  void ModeUnlocked();
  void UnlockAllMode();
  // Chooses this button's own mode.
  void StartModeOf();

  // The mode the Racing button plays: the first of Racing, Chase, Elimination whose levels are
  // not all starred (15 each), else TimeTrail.
  static Mode NextNormalMode();
  std::string PrefString() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  ModeSelection* Panel() const;
  void ApplyLook();
};
