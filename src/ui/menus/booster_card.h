#pragma once
// One card of the boosters shop: a booster's texts and price, its buy button, and while the
// booster is in force the time it has left.

#include <string>

#include "data/booster_model.h"
#include "data/enumerations.h"
#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/invoke_table.h"
#include "platform/core/ref.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "ui/menus/time_model.h"

namespace engine {
class GameObject;
}

class BoosterCard : public engine::Component {
 public:
  BoosterType Type = BoosterType::NitroStarter;
  engine::Ref<engine::Text> Price, RemainingTime, Title, DescriptionTxt;
  engine::Ref<engine::GameObject> BuyIcon;
  engine::Ref<engine::Image> Icon;
  bool Status = false;
  TimeModel Time;
  RECORD_FIELDS(Type, Price, RemainingTime, Title, DescriptionTxt, BuyIcon, Icon, Status, Time)
  INVOKABLE(BoosterCard, PurchaseBooster, AdWatched)

  // The card shows `Model`'s booster; `BuyIconSprite` is the icon of its price currency.
  void Initialize(BoosterModel& Model, const std::string& BuyIconSprite);
  void PurchaseBooster();
  void AdWatched();
  void OnBoosterStart(BoosterType type);
  void OnBoosterFinished(BoosterType type);
  // The booster record the card shows (looked up in the data store), or nullptr.
  BoosterModel* Model() const;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void ShowActive(bool active);
  void Complete(engine::PrefsStore::Transaction& purchase);
  std::string AdsWatchedKey() const;
  bool initialized_ = false;
  bool subscribed_ = false;
};
