/*
 * Drives one booster's shop card: it shows either a price or the time left, and sells the booster
 * for gems, coins or a number of watched ads. Initialize fixes the booster type, by which later
 * steps look the model up afresh. The gem and coin routes, and the last ad of a series, open a
 * preference transaction and end in Complete, which starts the booster only after the commit
 * succeeds. The card also follows the event hub's bought and finished events, so it can change
 * state without being pressed.
 */
#include "ui/menus/booster_card.h"

#include <algorithm>

#include "data/economy_manager.h"
#include "data/event_manager.h"
#include "data/scriptableobject_manager.h"
#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/saturating.h"
#include "platform/prefs/prefs_store.h"
#include "presentation/sound_manager.h"
#include "services/ads_manager.h"
#include "ui/menus/menu_common.h"

REGISTER_COMPONENT(BoosterCard)

BoosterModel* BoosterCard::Model() const {
  // Looked up on each call instead of being kept, so callers must handle null whenever the store
  // or its booster data is absent.
  ScriptableobjectManager* store = Menu::Store();
  if (!store || !store->BoostersScriptableObjectData) return nullptr;
  return store->BoostersScriptableObjectData->Find(Type);
}

// Each booster type has its own counter, so ads watched for one do not count towards another.
std::string BoosterCard::AdsWatchedKey() const {
  return ScriptableobjectManager::Keys().BoosterAdsWatchKey + std::string(EnumName(Type));
}

void BoosterCard::Initialize(BoosterModel& Model, const std::string& BuyIconSprite) {
  // Set first, because AdsWatchedKey below and Model() depend on it.
  Type = Model.Type;
  initialized_ = true;
  // Each text shows the field of the other name, as the cards were authored.
  if (Title) Title->SetText(Model.BoosterDescription);
  if (DescriptionTxt) DescriptionTxt->SetText(Model.BoosterTitle);
  if (Price) {
    if (Model.PurchasingType == PurchaseType::Ad) {
      // The text gives the ads still to watch: a price of 3 with 1 watched reads "Watch Ad 2".
      const int watched = engine::PrefsStore::Current().GetInt(AdsWatchedKey(), 0);
      Price->SetText("Watch Ad " + std::to_string(Model.PurchasePrice - watched));
    } else {
      Price->SetText(std::to_string(Model.PurchasePrice));
    }
  }
  if (BuyIcon)
    if (auto* image = BuyIcon->GetComponent<engine::Image>()) image->sprite = BuyIconSprite;
  ShowActive(Model.IsActive);
}

void BoosterCard::ShowActive(bool active) {
  Status = active;
  if (RemainingTime) RemainingTime->gameObject().SetActive(active);
  if (Price) Price->gameObject().SetActive(!active);
  if (BuyIcon) BuyIcon->SetActive(!active);
  // Fills the time text now instead of leaving the old text until the next Update.
  if (active) Update();
}

void BoosterCard::OnEnable() {
  if (subscribed_) return;
  if (EventManager* hub = Menu::Hub()) {
    hub->OnBoosterBought.Add(this, &BoosterCard::OnBoosterStart);
    hub->OnBoosterFinish.Add(this, &BoosterCard::OnBoosterFinished);
    // Set only when the hub exists, so a card enabled without one subscribes on a later enable,
    // and repeated enables do not add the handlers twice.
    subscribed_ = true;
  }
}

void BoosterCard::OnDisable() {
  if (!subscribed_) return;
  subscribed_ = false;
  if (EventManager* hub = EventManager::instance.Peek()) {
    hub->OnBoosterBought.Remove(this, &BoosterCard::OnBoosterStart);
    hub->OnBoosterFinish.Remove(this, &BoosterCard::OnBoosterFinished);
  }
}

void BoosterCard::Update() {
  const BoosterModel* model = Model();
  // Before Initialize, Type does not yet name this card's booster.
  if (!initialized_ || !model || !model->IsActive) return;
  Time = TimeModel::Split(model->RemainingTime);
  if (RemainingTime) RemainingTime->SetText(Time.RemainingText());
}

void BoosterCard::OnBoosterStart(BoosterType type) {
  // The event is not specific to one card, so each filters by its own type.
  if (type == Type) ShowActive(true);
}

void BoosterCard::OnBoosterFinished(BoosterType type) {
  if (type == Type) ShowActive(false);
}

void BoosterCard::PurchaseBooster() {
  Menu::PlayEffect(SoundNames::Click);
  BoosterModel* model = Model();
  EconomyManager* economy = Menu::Economy();
  if (!model || !economy) {
    engine::Log::Errorf("BoosterCard: no booster data or profile for {}", EnumName(Type));
    return;
  }
  if (model->IsActive) return;
  const std::string name(EnumName(Type));
  Menu::DesignEvent("MainMenu:Boosters:" + name + ":Clicked");
  const bool testing = ScriptableobjectManager::Keys().IsEconomyTesting;
  const int price = model->PurchasePrice;
  switch (model->PurchasingType) {
    case PurchaseType::Gems:
      // A balance equal to the price is enough.
      if (!testing && economy->Gems() < price) {
        Menu::DesignEvent("MainMenu:Boosters:" + name + ":NotEnoughGems");
        return;
      }
      {
        // The deduction and the booster's stored seconds share this transaction, so Complete has
        // to run before the block ends.
        engine::PrefsStore::Transaction purchase("booster purchase");
        economy->AddGems(-price);
        Menu::DesignEvent("MainMenu:Boosters:Booster" + name + ":Bought");
        Complete(purchase);
      }
      return;
    case PurchaseType::Coins:
      if (!testing && economy->Coins() < price) {
        Menu::DesignEvent("MainMenu:Boosters:Booster" + name + ":NotEnoughCoins");
        return;
      }
      {
        engine::PrefsStore::Transaction purchase("booster purchase");
        Menu::DesignEvent("MainMenu:Boosters:Booster" + name + ":Bought");
        economy->AddCoins(-price);
        Complete(purchase);
      }
      return;
    case PurchaseType::Ad: {
      if (testing) {
        AdWatched();
        return;
      }
      AdsManager* ads = AdsManager::Instance.Get();
      if (!ads) {
        engine::Log::Error("BoosterCard: no advertising manager to show the booster's ad");
        return;
      }
      // Without a loaded ad this click only requests one; the player has to press again.
      if (ads->isAdLoaded(AdsManager::AdType::rAd, true))
        ads->ShowRewardedAd(RewardsType::BoosterUnlock, "BoosterUnlock",
                            {this, [this] { AdWatched(); }}, false);
      else
        ads->RequestAndLoadRewardedAd();
      return;
    }
    case PurchaseType::Money:
      return;
  }
}

void BoosterCard::AdWatched() {
  BoosterModel* model = Model();
  if (!model) return;
  // A reward that arrives once the booster is in force (a second ad finishing late) grants
  // nothing: the count would be used up for no time.
  if (model->IsActive) {
    engine::Log::Infof("BoosterCard: {} is already active; the ad grants nothing", EnumName(Type));
    return;
  }
  engine::PrefsStore& prefs = engine::PrefsStore::Current();
  // A negative stored count is treated as none watched.
  const int watched = std::max(prefs.GetInt(AdsWatchedKey(), 0), 0);
  const bool testing = ScriptableobjectManager::Keys().IsEconomyTesting;
  const int next = engine::SaturatingAdd(watched, 1);  // a stored count can sit at INT_MAX
  // With a price of 3, the first two ads store 1 and 2 and return here; the third falls through to
  // the grant.
  if (!testing && next < model->PurchasePrice) {
    prefs.SetInt(AdsWatchedKey(), next);
    if (Price) Price->SetText(std::to_string(model->PurchasePrice - next));
    return;
  }
  Menu::DesignEvent("MainMenu:Boosters:" + std::string(EnumName(Type)) + ":Bought");
  engine::PrefsStore::Transaction reward("booster ad reward");
  // The reset belongs to the same transaction as the grant, and the next series starts from zero
  // ads.
  prefs.SetInt(AdsWatchedKey(), 0);
  Complete(reward);
}

void BoosterCard::Complete(engine::PrefsStore::Transaction& purchase) {
  BoosterModel* model = Model();
  if (!model) return;
  // The booster's stored seconds join the price's transaction; the booster starts only once
  // both are stored.
  engine::PrefsStore::Current().SetInt(model->PrefKey(), static_cast<int>(model->Duration));
  // On a failed commit the booster is not started and the card keeps showing its price.
  if (!purchase.Commit()) return;
  // Buy comes first because ShowActive refreshes the time text only for a model already marked
  // active.
  model->Buy();
  ShowActive(true);
}
