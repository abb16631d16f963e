/*
 * Declares a panel that tracks the browsed car by index, apart from the equipped car, so browsing
 * and equipping stay separate steps. Browsing, selecting and buying are handlers without
 * arguments, listed by name in INVOKABLE, while BindNext accepts a pointer to such a handler.
 * Widgets, settings and simple state are listed in RECORD_FIELDS; the two stat vectors stay out of
 * that list.
 */
#pragma once
// The garage panel: browse the car list one car at a time, compare the browsed car's stats with
// the equipped car, buy a locked car with coins, gems or watched rewarded ads, select a car, and on
// the way to a race go on to mode selection. Other panels read `CurrentCarIndex`.

#include <string>
#include <vector>

#include "data/car_model.h"
#include "data/enumerations.h"
#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/core/invoke_table.h"
#include "platform/core/ref.h"

namespace engine {
// These types appear here only inside Ref members, so forward declarations are enough; a source
// file that calls into them includes their full headers.
class Button;
class GameObject;
class Image;
class ParticleSystem;
class Text;
}  // namespace engine

class GarageManager : public engine::Component {
 public:
  engine::Ref<engine::Text> CarName, Acceleration, TopSpeed, Handling, Nitro, RankText;
  engine::Ref<engine::Image> RankImage;
  // Zero-based, so the first car is 0; CarNumber gives the one-based form.
  int CurrentCarIndex = 0;
  engine::Ref<engine::Button> LeftBtn, RightBtn, BackButton, NextButton, TuningBtn, PaintBtn;
  engine::Ref<engine::GameObject> AdsNextButton;
  engine::Ref<engine::Text> AdsQuantity;
  std::vector<engine::Ref<engine::Image>> CurrentEquippedCarBar;
  std::vector<engine::Ref<engine::Image>> NewEquippedCarBar;
  float Delay = 0.7f;
  bool IsFirstTimeOpened = true;
  bool IsFromMainMenuButton = false;
  engine::Ref<engine::Image> CurrencyImg, SelectButtonImg;
  engine::Ref<engine::Text> CurrencyTxt;
  engine::Ref<engine::GameObject> WithoutCurrencyIconTextPosition, WithCurrencyIconTextPosition;
  std::string GemsBuySprite, CoinsBuySprite, GemSprite, CoinSprite, SelectSprite, SelectedSprite,
      IncreasedStatsSprite, DecreasedStatsSprite;
  engine::Color SelectedTextColour{1, 1, 1, 1};
  engine::Color SelectTextColour{1, 1, 1, 1};
  engine::Ref<engine::ParticleSystem> CarBuyParticle, CarChangeParticle;
  bool IsCarChangeParticleRunning = false;
  engine::Ref<engine::GameObject> Lock, CarBuyIndication, ArrowButtons;
  // The list is kept by hand: a widget or setting added to the class has to be added here too.
  RECORD_FIELDS(CarName, Acceleration, TopSpeed, Handling, Nitro, RankText, RankImage,
                CurrentCarIndex, LeftBtn, RightBtn, BackButton, NextButton, TuningBtn, PaintBtn,
                AdsNextButton, AdsQuantity, CurrentEquippedCarBar, NewEquippedCarBar, Delay,
                IsFirstTimeOpened, IsFromMainMenuButton, CurrencyImg, SelectButtonImg, CurrencyTxt,
                WithoutCurrencyIconTextPosition, WithCurrencyIconTextPosition, GemsBuySprite,
                CoinsBuySprite, GemSprite, CoinSprite, SelectSprite, SelectedSprite,
                IncreasedStatsSprite, DecreasedStatsSprite, SelectedTextColour, SelectTextColour,
                CarBuyParticle, CarChangeParticle, IsCarChangeParticleRunning, Lock,
                CarBuyIndication, ArrowButtons)
  INVOKABLE(GarageManager, NextCar, PreviousCar, CloseOperation, SelectCar, BuyCar,
            PlayCarChangeSound, CarChangeEffectDone)

  // Filled on every refresh: the browsed car's four stat fractions, then the equipped car's.
  std::vector<float> EquippedCarBarsAmount;
  std::vector<float> CurrentCarBar;

  void NextCar();
  void PreviousCar();
  void CloseOperation();
  void SelectCar();
  void BuyCar();
  void UpdateCarProperties(int CarIndex);
  // Receives the kind of reward as its argument, so it does not fit among the argument-free
  // handlers in INVOKABLE.
  void AdsManager_rewardUser(RewardsType reward);
  void SetCarAttributes(CarModel& car);
  void UpdateBuyIndication();
  void PlayCarChangeSound();
  void CarChangeEffectDone();

  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

 private:
  // The step is a signed int, so one method can serve both browsing directions.
  void Browse(int step);
  void Unlock(CarModel& car);
  // The handler must be a member of this class that takes nothing and returns nothing, as
  // SelectCar and BuyCar do.
  void BindNext(void (GarageManager::*handler)());
  void SetButtonLabels(bool unlocked);
  void PlaceCurrencyText(bool with_icon);
  void FillBars(const CarModel& browsed, const CarModel& equipped);
  // Index 0 gives 1 and index 4 gives 5.
  int CarNumber() const { return CurrentCarIndex + 1; }
  std::string EventPrefix() const;
  // Returns a raw pointer, whereas SetCarAttributes and Unlock take references, so null has to be
  // ruled out before dereferencing.
  CarModel* BrowsedCar() const;
  CarModel* EquippedCar() const;
  int CarCount() const;
};
