#pragma once
// The boosters shop panel: card i shows booster i of the boosters data; an active booster's card
// stands out (its own background, a little larger). The cards are brought up to date each time
// the panel opens, so a booster that ended while it was closed shows its price again.

#include <string>
#include <vector>

#include "data/enumerations.h"
#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

class BoosterCard;

class BoosterSelection : public engine::Component {
 public:
  std::vector<engine::Ref<BoosterCard>> BoostersCards;
  // Buy icons by PurchaseType (Ad, Gems, Coins).
  std::vector<std::string> BuySprites;
  std::string SelectedBooster, NotSelectedBooster;
  int CurrentBooster = -1;
  RECORD_FIELDS(BoostersCards, BuySprites, SelectedBooster, NotSelectedBooster, CurrentBooster)

  void OnBoosterStart(BoosterType type);
  void OnBoosterFinished(BoosterType type);

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Refresh();
  void Highlight(BoosterCard& card, bool active);
  BoosterCard* CardOf(BoosterType type) const;
  bool subscribed_ = false;
};
