/*
 * Sells tuning levels for the car the garage is showing and keeps the panel's rows in step with
 * them. Enabling the panel fixes which car is tuned, and a refresh then writes bars, price texts
 * and the stored price of each row below the maximum. A buy button leads to the upgrade, which
 * charges that stored price, raises the level inside the car record, saves, and refreshes again.
 * Because the charge comes from the last refresh, a change to pricing has to reach the rows before
 * a button is pressed.
 */
#include "ui/menus/tuning_manager.h"

#include <string>

#include "data/car_scriptable_object.h"
#include "data/economy_manager.h"
#include "data/event_manager.h"
#include "data/scriptableobject_manager.h"
#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/tween/tweens.h"
#include "platform/ui/ui_handlers.h"
#include "presentation/sound_manager.h"
#include "ui/menus/garage_manager.h"
#include "ui/menus/menu_common.h"
#include "ui/menus/show_room_car_manager.h"
#include "ui/onboarding/main_menu_tutorial_manager.h"

REGISTER_COMPONENT(TuningManager)
UI_HANDLER(TuningManager, Upgrade)

namespace {

// The share of the price one upgrade level costs, by attribute.
float PriceFactor(TuneAttributes attribute) {
  switch (attribute) {
    case TuneAttributes::Acceleration:
      return 0.14f;
    case TuneAttributes::TopSpeed:
      return 0.18f;
    case TuneAttributes::Handling:
      return 0.1f;
    case TuneAttributes::Nitro:
      return 0.2f;
  }
  // Only a value outside the four cases gets here; its price then comes out as 0.
  return 0.f;
}

// Reads the untuned stat. Bought levels are not added to it: they are counted in
// `CarTuningAttributes`, and the refresh adds them when it works out the bars.
float Stat(const CarModel& car, TuneAttributes attribute) {
  switch (attribute) {
    case TuneAttributes::Acceleration:
      return car.Acceleration;
    case TuneAttributes::TopSpeed:
      return car.TopSpeed;
    case TuneAttributes::Handling:
      return car.Handling;
    case TuneAttributes::Nitro:
      return car.Nitro;
  }
  return 0.f;
}

}  // namespace

// Returns a reference into the car record, so the upgrade can raise or lower the stored level
// through it. Nitro leaves the switch and shares the final return, which gives every path a valid
// reference.
int& TuningManager::Level(CarModel& car, TuneAttributes attribute) {
  TuningUpdates& t = car.CarTuningAttributes;
  switch (attribute) {
    case TuneAttributes::Acceleration:
      return t.Acceleration;
    case TuneAttributes::TopSpeed:
      return t.Speed;
    case TuneAttributes::Handling:
      return t.Handling;
    case TuneAttributes::Nitro:
      break;
  }
  return t.Nitro;
}

// The price grows linearly with the level and is cut to a whole number. Handling on a 20000 coin
// car costs 20000 * 0.1 * 1 = 2000 at level 0 and 6000 at level 2; on a car priced at 3 ads the
// first level costs 3 * 10000 * 0.1 = 3000.
int TuningManager::UpgradePrice(const CarModel& car, TuneAttributes attribute, int level) {
  const float f = PriceFactor(attribute);
  const float steps = static_cast<float>(level + 1);
  // An ad-priced car's price counts ads: each is taken as worth 10000 coins. A car sold for
  // money is tuned by its listed price, like a coin car.
  if (car.PurchaseType == PurchaseType::Ad)
    return static_cast<int>(static_cast<float>(car.Price) * 10000.f * f * steps);
  return static_cast<int>(static_cast<float>(car.Price) * f * steps);
}

// Null until the panel has taken a car from the garage, since the index starts at -1, and null
// without a data store.
CarModel* TuningManager::TunedCar() const {
  ScriptableobjectManager* store = Menu::Store();
  return store && tuned_car_ >= 0 ? store->GetCar(tuned_car_) : nullptr;
}

// Finds the row by its own attribute, not by its position. The pointer leads into the vector, so
// it must not be kept across a change of the list.
TurningAttribute* TuningManager::Row(TuneAttributes attribute) {
  for (TurningAttribute& row : TuningAttributes)
    if (row.AttributeType == attribute) return &row;
  return nullptr;
}

void TuningManager::Start() {
  for (std::size_t i = 0; i < TuningAttributes.size(); ++i) {
    TurningAttribute& row = TuningAttributes[i];
    if (!row.TuneButton) continue;
    // The button's attribute comes from the row's position, while the upgrade looks the row up by
    // `AttributeType`. The two have to agree, or a button would buy another row's attribute.
    const auto attribute = static_cast<TuneAttributes>(i);
    row.TuneButton->onClick.AddListener(this, [this, attribute] { Upgrade(attribute); });
  }
  Delay = 0;
  if (EconomyManager* economy = Menu::Economy()) economy->SetIsCarTuned(true);
}

void TuningManager::OnEnable() {
  GarageManager* garage = _Garage.Get();
  if (!garage) {
    engine::Log::Error("TuningManager: no garage to take the car from");
    return;
  }
  // Taken afresh at each enable, because the player may have browsed to another car since the
  // panel was last open.
  tuned_car_ = garage->CurrentCarIndex;
  if (CarModel* car = TunedCar()) SetCarAttributes(*car);
}

void TuningManager::SetCarAttributes(CarModel& carmodel) {
  ScriptableobjectManager* store = Menu::Store();
  if (!store) return;
  // The best stats in the car data are the full length of the bars, which makes different cars
  // comparable.
  const CarModel& highest = store->CarsScriptableObjectData->HighestCarAttributes;
  const int max = ScriptableobjectManager::Keys().MaxTuningUpgrades;
  EconomyManager* economy = Menu::Economy();
  const bool lesson = economy && economy->TutorialState() == TutorialState::Narration2;
  for (TurningAttribute& row : TuningAttributes) {
    const TuneAttributes attribute = row.AttributeType;
    const int level = Level(carmodel, attribute);
    const float top = Stat(highest, attribute);
    float after = 0, now = 0;
    // Guards the division. Each level adds 5 points: base 60 at level 2 against a top of 100 gives
    // 0.70 now and 0.75 after the next upgrade. Without a usable top both values stay 0 and the
    // error is logged.
    if (top > 0) {
      const float base = Stat(carmodel, attribute);
      after = (base + 5.f * static_cast<float>(level + 1)) / top;
      now = (base + 5.f * static_cast<float>(level)) / top;
    } else {
      engine::Log::Errorf(
          "TuningManager: {} cannot show its {} bars: the highest {} in the car data is {}",
          carmodel.name, EnumName(attribute), EnumName(attribute), top);
    }
    int price = UpgradePrice(carmodel, attribute, level);
    if (lesson && MainMenuTutorialManager::MakesFree(attribute)) price = 0;

    // At the maximum there is no next step, so both bars are set to the same value without a
    // tween. `Price` keeps its old value here, which the upgrade never reads because it checks the
    // level first.
    if (level >= max) {
      if (row.CurrentPower) row.CurrentPower->SetFillAmount(now);
      if (row.UpdatedPower) row.UpdatedPower->SetFillAmount(now);
      if (row.PriceTxt) {
        row.PriceTxt->SetText("MAX");
        row.PriceTxt->color = MaxBuyColour;
      }
      if (row.PurchaseImg) row.PurchaseImg->SetEnabled(false);
      continue;
    }
    if (row.CurrentPower) engine::Tweens::Fill(*row.CurrentPower, after, 0.5f).SetDelay(Delay);
    if (row.UpdatedPower) engine::Tweens::Fill(*row.UpdatedPower, now, 0.5f).SetDelay(Delay);
    if (row.PriceTxt) {
      row.PriceTxt->SetText(price == 0 ? "Free" : std::to_string(price));
      row.PriceTxt->color = NormalBuyColour;
    }
    // This is the amount the upgrade charges, so the tutorial's free price holds for the purchase
    // as well as for the text.
    row.Price = price;
    if (row.PurchaseImg) row.PurchaseImg->SetEnabled(true);
  }
}

void TuningManager::Upgrade(TuneAttributes AttributeType) {
  GarageManager* garage = _Garage.Get();
  CarModel* car = TunedCar();
  TurningAttribute* row = Row(AttributeType);
  if (!garage || !car || !row) {
    engine::Log::Errorf("TuningManager: no car or row to upgrade {}", EnumName(AttributeType));
    return;
  }
  const std::string prefix = "MainMenu:Tuning:Car" + std::to_string(garage->CurrentCarIndex + 1) +
                             ":" + std::string(EnumName(AttributeType));
  Menu::DesignEvent(prefix + ":Clicked");
  // A reference, not a copy: the increment, the rollback and the event name below all act on the
  // car's own level.
  int& level = Level(*car, AttributeType);
  if (level >= ScriptableobjectManager::Keys().MaxTuningUpgrades) return;
  EconomyManager* economy = Menu::Economy();
  if (!economy) return;
  // The testing key waives only the balance check; the price is still taken below.
  const bool testing = ScriptableobjectManager::Keys().IsEconomyTesting;
  if (!testing && economy->Coins() < row->Price) {
    Menu::DesignEvent(prefix + ":NotEnoughCoins");
    return;
  }
  {
    // The price and the saved car list go to the store together.
    engine::PrefsStore::Transaction purchase("tuning upgrade");
    economy->AddCoins(-row->Price);
    // Raised before the save event, so that the car list is saved with the new level in it.
    ++level;
    if (EventManager* hub = Menu::Hub())
      hub->ScriptObjectDataSaveEvent.Invoke(ScriptAbleObjectDataType::CarsData);
    if (!purchase.Commit()) {
      --level;  // nothing was stored: the car keeps the level it had
      return;
    }
  }
  Menu::PlayEffect(SoundNames::CarTuningUpgrade);
  // The level is already raised here, so the first upgrade reports ":Upgraded1".
  Menu::DesignEvent(prefix + ":Upgraded" + std::to_string(level));
  if (ShowRoomCarManager* showroom = ShowRoomManager.Get()) showroom->PlayTuningEffect();
  // Called by name, so the method has to stay listed in the header's `INVOKABLE`.
  Invoke("DelayedParticlePlay", 1.f);
  // Shows the new level and sets the price of the next one, or "MAX" if this was the last.
  SetCarAttributes(*car);
}

void TuningManager::DelayedParticlePlay() {
  if (ShowRoomCarManager* showroom = ShowRoomManager.Get()) showroom->PlayTuningParticles();
  Menu::PlayEffect(SoundNames::NitroDoubleBoosterStart);
}
