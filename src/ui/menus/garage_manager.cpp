/*
 * Lets the player browse the cars, compare each with the equipped one, and buy or equip it.
 * CurrentCarIndex is the state the rest hangs on: Browse moves it and raises OnCarChangeEvent,
 * whose handler UpdateCarProperties checks the index and has SetCarAttributes redraw the panel.
 * That redraw also decides what NextButton does, binding it to SelectCar for an unlocked car and
 * to BuyCar for a locked one. Coins, gems and watched ads all lead to Unlock, which runs inside
 * its caller's transaction. IsFromMainMenuButton decides whether a selection stays in the garage
 * or moves on to another panel.
 */
#include "ui/menus/garage_manager.h"

#include <fmt/format.h>

#include "data/car_scriptable_object.h"
#include "data/economy_manager.h"
#include "data/event_manager.h"
#include "data/scriptableobject_manager.h"
#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/saturating.h"
#include "platform/core/transform.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/particle_system.h"
#include "platform/tween/tweens.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/mask.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/text.h"
#include "presentation/sound_manager.h"
#include "ui/menus/menu_ads.h"
#include "ui/menus/menu_common.h"
#include "ui/menus/ui_manager.h"

REGISTER_COMPONENT(GarageManager)

namespace {

constexpr float kRankScale = 790.f;

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
  if (text) text->SetText(value);
}

std::string Whole(float value) {
  // Stats are authored as whole numbers; a fraction still reads as written.
  return fmt::format("{}", value);
}

engine::Text* LabelOf(const engine::Ref<engine::Button>& button) {
  return button ? button->gameObject().GetComponentInChildren<engine::Text>() : nullptr;
}

// The count is stored under the car's name, so a car given a new name starts again from 0 watched
// ads.
std::string AdsWatchKey(const CarModel& car) {
  return ScriptableobjectManager::Keys().CarAdsWatchKey + car.name;
}

int AdsWatched(const CarModel& car) {
  return engine::PrefsStore::Current().GetInt(AdsWatchKey(car), 0);
}

}  // namespace

CarModel* GarageManager::BrowsedCar() const {
  ScriptableobjectManager* store = Menu::Store();
  return store ? store->GetCar(CurrentCarIndex) : nullptr;
}

CarModel* GarageManager::EquippedCar() const {
  ScriptableobjectManager* store = Menu::Store();
  return store ? store->CurrentCar() : nullptr;
}

// Without a store the count is 0, which Browse and UpdateCarProperties take as nothing to show.
int GarageManager::CarCount() const {
  ScriptableobjectManager* store = Menu::Store();
  return store ? static_cast<int>(store->CarsScriptableObjectData->CarsData.size()) : 0;
}

std::string GarageManager::EventPrefix() const {
  return "MainMenu:Garage:Car" + std::to_string(CarNumber());
}

void GarageManager::OnEnable() {
  EconomyManager* economy = Menu::Economy();
  // The first opening, and each one from the main menu button, starts at the equipped car;
  // otherwise the car browsed last stays.
  if ((IsFirstTimeOpened || IsFromMainMenuButton) && economy) {
    IsFirstTimeOpened = false;
    CurrentCarIndex = economy->SelectedCar();
  }
  if (EventManager* hub = Menu::Hub()) {
    // Removed before it is added, so that two enables without a disable between them do not leave
    // the handler subscribed twice.
    hub->OnCarChangeEvent.Remove(this, &GarageManager::UpdateCarProperties);
    hub->OnCarChangeEvent.Add(this, &GarageManager::UpdateCarProperties);
    hub->OnCarChangeEvent.Invoke(CurrentCarIndex);
  }
  if (CarChangeParticle && !CarChangeParticle->isPlaying()) CarChangeParticle->Play();
  if (LeftBtn) LeftBtn->gameObject().SetActive(true);
  if (RightBtn) RightBtn->gameObject().SetActive(true);
  // Without a hub no event has drawn the car, so it is drawn here directly.
  UpdateCarProperties(CurrentCarIndex);
  UpdateBuyIndication();
}

void GarageManager::Start() {
  // Bar and rank tweens created after this begin without delay.
  Delay = 0;
  if (RightBtn) RightBtn->onClick.AddListener(this, &GarageManager::NextCar);
  if (LeftBtn) LeftBtn->onClick.AddListener(this, &GarageManager::PreviousCar);
  if (BackButton) BackButton->onClick.AddListener(this, &GarageManager::CloseOperation);
}

void GarageManager::OnDisable() {
  if (EventManager* hub = Menu::Hub())
    hub->OnCarChangeEvent.Remove(this, &GarageManager::UpdateCarProperties);
  // A reward that arrives while the panel is closed does not reach this handler.
  MenuAds::StopListeningForReward(this, &GarageManager::AdsManager_rewardUser);
}

void GarageManager::NextCar() {
  Browse(+1);
}
void GarageManager::PreviousCar() {
  Browse(-1);
}

void GarageManager::Browse(int step) {
  Menu::PlayEffect(SoundNames::Click);
  const int count = CarCount();
  if (count == 0) return;
  // Wraps at both ends. The count is added because % keeps the sign: with 5 cars, going back from
  // 0 gives -1 % 5 = -1, then 4.
  CurrentCarIndex = ((CurrentCarIndex + step) % count + count) % count;
  if (EventManager* hub = Menu::Hub()) hub->OnCarChangeEvent.Invoke(CurrentCarIndex);
  // Holds back the effect, not the browsing: quick presses change the car each time, but particles
  // and sound start again only after CarChangeEffectDone clears the flag 0.6 seconds later.
  if (!IsCarChangeParticleRunning) {
    IsCarChangeParticleRunning = true;
    if (CarChangeParticle) CarChangeParticle->Play();
    Invoke("PlayCarChangeSound", 0.1f);
    Invoke("CarChangeEffectDone", 0.6f);
  }
  Menu::DesignEvent(EventPrefix() + ":Clicked");
}

void GarageManager::PlayCarChangeSound() {
  Menu::PlayEffect(SoundNames::CarChangeSound);
}
void GarageManager::CarChangeEffectDone() {
  IsCarChangeParticleRunning = false;
}

void GarageManager::UpdateCarProperties(int CarIndex) {
  const int count = CarCount();
  if (count == 0) return;
  // The index arrives with the event, so it is checked before it replaces CurrentCarIndex; a bad
  // one leaves the panel as it was.
  if (CarIndex < 0 || CarIndex >= count) {
    engine::Log::Errorf("GarageManager: car index {} is out of range (0-{})", CarIndex, count - 1);
    return;
  }
  CurrentCarIndex = CarIndex;
  if (CarModel* car = BrowsedCar()) SetCarAttributes(*car);
}

void GarageManager::UpdateBuyIndication() {
  if (!CarBuyIndication) return;
  CarBuyIndication->SetActive(false);
  ScriptableobjectManager* store = Menu::Store();
  EconomyManager* economy = Menu::Economy();
  if (!store || !economy) return;
  const auto& cars = store->CarsScriptableObjectData->CarsData;
  // Looks only past the browsed car and only at cars priced in coins. With 500 coins, later prices
  // of 800 and 400 turn the sign on at the second.
  for (std::size_t i = CurrentCarIndex + 1; i < cars.size(); ++i) {
    if (cars[i].PurchaseType == PurchaseType::Coins && cars[i].Price <= economy->Coins()) {
      CarBuyIndication->SetActive(true);
      return;
    }
  }
}

// Replaces the listener on each redraw; if listeners piled up, one press could run both BuyCar and
// SelectCar. This can happen during NextButton's own click, since both of those handlers may
// redraw the car.
void GarageManager::BindNext(void (GarageManager::*handler)()) {
  if (!NextButton) return;
  NextButton->onClick.RemoveAllListeners();
  NextButton->onClick.AddListener(this, handler);
}

void GarageManager::PlaceCurrencyText(bool with_icon) {
  const engine::Ref<engine::GameObject>& marker =
      with_icon ? WithCurrencyIconTextPosition : WithoutCurrencyIconTextPosition;
  if (CurrencyTxt && marker)
    CurrencyTxt->transform().SetLocalPosition(marker->transform().LocalPosition());
  if (CurrencyImg) CurrencyImg->gameObject().SetActive(with_icon);
}

void GarageManager::SetButtonLabels(bool unlocked) {
  if (TuningBtn) TuningBtn->SetInteractable(unlocked);
  if (PaintBtn) PaintBtn->SetInteractable(unlocked);
  // Both labels take the disabled colour of TuningBtn when the car is locked, but each takes its
  // own button's normal colour when it is unlocked.
  const engine::Color disabled = TuningBtn ? TuningBtn->colors.disabledColor : engine::Color{};
  for (const auto* button : {&TuningBtn, &PaintBtn}) {
    if (engine::Text* label = LabelOf(*button))
      label->color = unlocked ? (*button)->colors.normalColor : disabled;
  }
}

void GarageManager::SetCarAttributes(CarModel& car) {
  UpdateBuyIndication();
  SetText(CarName, engine::EscapeRichText(car.name));  // the name comes from the save
  const TuningUpdates& tuning = car.CarTuningAttributes;
  SetText(Acceleration, Whole(car.Acceleration + 5 * tuning.Acceleration));
  SetText(TopSpeed, Whole(car.TopSpeed + 5 * tuning.Speed));
  SetText(Handling, Whole(car.Handling + 5 * tuning.Handling));
  SetText(Nitro, Whole(car.Nitro + 5 * tuning.Nitro));

  // At least 1, because the next line divides by it.
  const int count = std::max(CarCount(), 1);
  // The rank depends only on the car's place in the list: the fifth of ten gives 5 / 10 * 790 =
  // 395, and the image fills to 395 / 790 = 0.5.
  const float rank = static_cast<float>(CurrentCarIndex + 1) / count * kRankScale;
  SetText(RankText, std::to_string(static_cast<int>(rank)));
  if (RankImage) engine::Tweens::Fill(*RankImage, rank / kRankScale, 0.3f).SetDelay(Delay);

  // For an ad car, Price is a number of ads: at price 3, a stored count of 3 unlocks it. This must
  // come before the branch below, which draws the car by IsUnlocked.
  if (car.PurchaseType == PurchaseType::Ad && AdsWatched(car) >= car.Price) car.IsUnlocked = true;

  if (car.IsUnlocked) {
    if (NextButton) NextButton->gameObject().SetActive(true);
    Menu::SetActive(AdsNextButton, false);
    Menu::SetActive(Lock, false);
    BindNext(&GarageManager::SelectCar);
    EconomyManager* economy = Menu::Economy();
    const bool equipped = economy && economy->SelectedCar() == CurrentCarIndex;
    // The equipped car reads "Selected" only when the garage was opened from the main menu button.
    // Otherwise it still reads "Select", because the press is what moves the player on to the next
    // panel.
    const bool selected = equipped && IsFromMainMenuButton;
    SetText(CurrencyTxt, selected ? "Selected" : "Select");
    if (SelectButtonImg) SelectButtonImg->sprite = selected ? SelectedSprite : SelectSprite;
    if (CurrencyTxt) CurrencyTxt->color = selected ? SelectedTextColour : SelectTextColour;
    PlaceCurrencyText(false);
    SetButtonLabels(true);
  } else {
    BindNext(&GarageManager::BuyCar);
    // NextButton is hidden for an ad car, so the ad button needs the BuyCar handler as well, again
    // in place of the one from an earlier redraw.
    if (AdsNextButton)
      if (auto* ad_button = AdsNextButton->GetComponentInChildren<engine::Button>(true)) {
        ad_button->onClick.RemoveAllListeners();
        ad_button->onClick.AddListener(this, &GarageManager::BuyCar);
      }
    if (CurrentCarIndex != 0 && Lock) {
      // Shrunk before it is activated, so the lock grows from nothing instead of showing at full
      // size first. The first car never shows a lock here.
      Lock->transform().SetLocalScale(glm::vec3(0.f));
      Lock->SetActive(true);
      engine::Tweens::Scale(*Lock, 1.f, 0.2f);
    }
    SetText(CurrencyTxt, std::to_string(car.Price));
    PlaceCurrencyText(true);
    const bool ad = car.PurchaseType == PurchaseType::Ad;
    if (NextButton) NextButton->gameObject().SetActive(!ad);
    Menu::SetActive(AdsNextButton, ad);
    if (car.PurchaseType == PurchaseType::Coins || car.PurchaseType == PurchaseType::Gems) {
      const bool gems = car.PurchaseType == PurchaseType::Gems;
      if (SelectButtonImg) SelectButtonImg->sprite = gems ? GemsBuySprite : CoinsBuySprite;
      if (CurrencyImg) CurrencyImg->sprite = gems ? GemSprite : CoinSprite;
    } else if (ad) {
      SetText(AdsQuantity, std::to_string(AdsWatched(car)) + "/" + std::to_string(car.Price));
    }
    if (CurrencyTxt) CurrencyTxt->color = SelectTextColour;
    SetButtonLabels(false);
  }
  if (CarModel* equipped = EquippedCar()) FillBars(car, *equipped);
}

// Compares two cars stat by stat, each as a share of the best value in the data. The order is
// acceleration, top speed, handling, nitro, and both lists of bar images have to follow it.
void GarageManager::FillBars(const CarModel& browsed, const CarModel& equipped) {
  ScriptableobjectManager* store = Menu::Store();
  if (!store) return;
  const CarModel& highest = store->CarsScriptableObjectData->HighestCarAttributes;
  const float per = ScriptableobjectManager::Keys().TuningUpgradePointsPerUpgrade;
  auto stats = [&](const CarModel& c) {
    const TuningUpdates& t = c.CarTuningAttributes;
    // A stat of 60 with two upgrades of 5 points against a top of 100 gives 0.7. A top of 0 gives
    // an empty bar instead of a division by zero.
    auto share = [](float value, float top) { return top > 0 ? value / top : 0.f; };
    return std::vector<float>{share(c.Acceleration + per * t.Acceleration, highest.Acceleration),
                              share(c.TopSpeed + per * t.Speed, highest.TopSpeed),
                              share(c.Handling + per * t.Handling, highest.Handling),
                              share(c.Nitro + per * t.Nitro, highest.Nitro)};
  };
  EquippedCarBarsAmount = stats(browsed);
  CurrentCarBar = stats(equipped);
  // Stops at the shortest list, so a panel with fewer than four bar pairs does not index past its
  // end.
  const std::size_t n =
      std::min({CurrentEquippedCarBar.size(), NewEquippedCarBar.size(), std::size_t{4}});
  for (std::size_t k = 0; k < n; ++k) {
    engine::Image* current = CurrentEquippedCarBar[k].Get();
    engine::Image* next = NewEquippedCarBar[k].Get();
    if (!current || !next) continue;
    // Here b is the browsed car and e the equipped one, whatever the vector names suggest. The
    // current bar gets the smaller share and the next bar the larger, so the stretch between them
    // is the difference. Browsed 0.7 against equipped 0.5 fills them to 0.5 and 0.7 with the
    // increase sprite; the reverse gives the same lengths with the decrease sprite.
    const float b = EquippedCarBarsAmount[k], e = CurrentCarBar[k];
    if (b >= e) {
      engine::Tweens::Fill(*current, e, 0.5f).SetDelay(Delay);
      engine::Tweens::Fill(*next, b, 0.5f).SetDelay(Delay);
      if (auto* mask = current->gameObject().GetComponent<engine::Mask>())
        mask->showMaskGraphic = true;
      next->sprite = IncreasedStatsSprite;
    } else {
      next->sprite = DecreasedStatsSprite;
      engine::Tweens::Fill(*next, e, 0.5f).SetDelay(Delay);
      engine::Tweens::Fill(*current, b, 0.5f).SetDelay(Delay);
    }
  }
}

// Expects the caller to have a transaction open, so that the save raised here is stored together
// with the price or the ad count. The flag is set before the save event, so that its handlers find
// the car already unlocked.
void GarageManager::Unlock(CarModel& car) {
  Menu::DesignEvent(EventPrefix() + ":Buy:Bought");
  Menu::PlayEffect(SoundNames::OnItemPurchase);
  car.IsUnlocked = true;
  EventManager* hub = Menu::Hub();
  if (hub) hub->OnCarBoughtEvent.Invoke();
  if (CarBuyParticle) CarBuyParticle->Play();
  if (hub) hub->ScriptObjectDataSaveEvent.Invoke(ScriptAbleObjectDataType::CarsData);
  SetCarAttributes(car);
}

void GarageManager::BuyCar() {
  CarModel* car = BrowsedCar();
  EconomyManager* economy = Menu::Economy();
  if (!car || !economy) return;
  const std::string prefix = EventPrefix();
  Menu::DesignEvent(prefix + ":Buy:Clicked");
  const bool testing = ScriptableobjectManager::Keys().IsEconomyTesting;
  // The price and the unlocked car are stored together or not at all.
  engine::PrefsStore::Transaction purchase("car purchase");
  switch (car->PurchaseType) {
    case PurchaseType::Ad:
      Menu::DesignEvent(prefix + ":Buy:ShowAd");
      if (testing) {
        // In testing, a press counts as one watched ad, so a price of 3 takes three presses. The
        // handler opens its own transaction inside this one.
        AdsManager_rewardUser(RewardsType::CarUnlock);
      } else {
        MenuAds::ListenForReward(this, &GarageManager::AdsManager_rewardUser);
        MenuAds::ShowRewarded(RewardsType::CarUnlock, "CarUnlock");
      }
      purchase.Commit();  // the testing reward's writes
      return;
    case PurchaseType::Gems:
      // Testing skips only the balance check; the price is still passed on as a negative amount.
      // The early return comes before anything is charged.
      if (!testing && economy->Gems() < car->Price) {
        Menu::DesignEvent(prefix + ":Buy:NotEnoughGems");
        return;
      }
      economy->AddGems(-car->Price);
      break;
    case PurchaseType::Coins:
      if (!testing && economy->Coins() < car->Price) {
        Menu::DesignEvent(prefix + ":Buy:NotEnoughCoins");
        return;
      }
      economy->AddCoins(-car->Price);
      break;
    case PurchaseType::Money:
      return;
  }
  Unlock(*car);
  if (!purchase.Commit()) {
    // Nothing was stored (the store logged why): the car stays locked and the balance as it was.
    car->IsUnlocked = false;
    if (EventManager* hub = Menu::Hub()) {
      if (hub->UpdateCoinsText) hub->UpdateCoinsText.Invoke();
      if (hub->UpdateGemsText) hub->UpdateGemsText.Invoke();
    }
    SetCarAttributes(*car);
  }
}

void GarageManager::AdsManager_rewardUser(RewardsType reward) {
  if (reward != RewardsType::CarUnlock) return;
  // The listener is dropped at the first matching reward, so one showing counts once; BuyCar adds
  // it again for the next ad.
  MenuAds::StopListeningForReward(this, &GarageManager::AdsManager_rewardUser);
  CarModel* car = BrowsedCar();
  if (!car) return;
  // The watched count and the car it unlocks are stored together.
  engine::PrefsStore::Transaction watched("car ad reward");
  // Saturating, so a count at the top of the int range stays there instead of overflowing.
  const int count = engine::SaturatingAdd(AdsWatched(*car), 1);
  engine::PrefsStore::Current().SetInt(AdsWatchKey(*car), count);
  Menu::DesignEvent(EventPrefix() + ":AdWatched:" + std::to_string(count));
  // At price 3, a stored count of 2 becomes 3 and unlocks the car, while 1 becomes 2 and only
  // changes the label to "2/3".
  if (count >= car->Price) {
    Menu::SetActive(AdsNextButton, false);
    if (NextButton) NextButton->gameObject().SetActive(true);
    Unlock(*car);
  } else {
    SetText(AdsQuantity, std::to_string(count) + "/" + std::to_string(car->Price));
  }
  watched.Commit();
}

void GarageManager::SelectCar() {
  EconomyManager* economy = Menu::Economy();
  if (!economy) return;
  Menu::DesignEvent(EventPrefix() + ":Selected");
  // From the main menu button, the first press equips the car and redraws it as selected, and a
  // second press on it closes the garage.
  if (IsFromMainMenuButton && economy->SelectedCar() == CurrentCarIndex) {
    CloseOperation();
    return;
  }
  economy->SetSelectedCar(CurrentCarIndex);
  UIManager* navigator = UIManager::instance.Get();
  if (IsFromMainMenuButton) {
    if (CarModel* car = BrowsedCar()) SetCarAttributes(*car);
    return;
  }
  if (!navigator) return;
  // The first selection on the way to a level also ends the tutorial and goes straight to the
  // level's details; later ones go through the mode choice.
  if (economy->TutorialState() != TutorialState::Completed) {
    economy->SetTutorialState(TutorialState::Completed);
    navigator->OpenPanel("LevelInfo");
  } else {
    navigator->OpenPanel("ModeSelection");
  }
}

// The panel has two names depending on how it was opened, so the flag must still hold the value it
// had at opening.
void GarageManager::CloseOperation() {
  if (UIManager* navigator = UIManager::instance.Get())
    navigator->ClosePanel(IsFromMainMenuButton ? "GarageFromMainMenuButton" : "Garage");
}
