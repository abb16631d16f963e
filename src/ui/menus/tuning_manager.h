#pragma once
// The tuning panel: raises the browsed car's four tuning levels for coins, up to the maximum.
// Each row shows the attribute now and after the next upgrade as two bars and the next upgrade's
// price ("Free" at 0, "MAX" at the top); an upgrade plays the showroom's tuning effect and saves
// the car list.
//
// The main-menu tutorial's upgrade lesson makes the row it teaches free
// (`MainMenuTutorialManager::MakesFree`, asked only while the tutorial state is `Narration2`).

#include <functional>
#include <vector>

#include "data/car_model.h"
#include "data/enumerations.h"
#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/core/invoke_table.h"
#include "platform/core/ref.h"
#include "ui/menus/turning_attribute.h"

class GarageManager;
class ShowRoomCarManager;

class TuningManager : public engine::Component {
 public:
  // In TuneAttributes order: row i is attribute i.
  std::vector<TurningAttribute> TuningAttributes;
  engine::Ref<GarageManager> _Garage;
  engine::Ref<ShowRoomCarManager> ShowRoomManager;
  // Delay of the bar fills: only the first refresh waits.
  float Delay = 0.5f;
  engine::Color NormalBuyColour{1, 1, 1, 1};
  engine::Color MaxBuyColour{1, 0.8f, 0, 1};
  RECORD_FIELDS(TuningAttributes, _Garage, ShowRoomManager, Delay, NormalBuyColour, MaxBuyColour)
  INVOKABLE(TuningManager, DelayedParticlePlay, UpgradeAcceleration, UpgradeTopSpeed,
            UpgradeHandling, UpgradeNitro)

  void Upgrade(TuneAttributes AttributeType);
  void UpgradeAcceleration() { Upgrade(TuneAttributes::Acceleration); }
  void UpgradeTopSpeed() { Upgrade(TuneAttributes::TopSpeed); }
  void UpgradeHandling() { Upgrade(TuneAttributes::Handling); }
  void UpgradeNitro() { Upgrade(TuneAttributes::Nitro); }
  void SetCarAttributes(CarModel& carmodel);
  void DelayedParticlePlay();

  // The next upgrade's price of an attribute at level `level` (before the tutorial's free rows).
  static int UpgradePrice(const CarModel& car, TuneAttributes attribute, int level);
  // The car's tuning level of an attribute.
  static int& Level(CarModel& car, TuneAttributes attribute);

  void Start() override;
  void OnEnable() override;

 private:
  CarModel* TunedCar() const;
  TurningAttribute* Row(TuneAttributes attribute);
  int tuned_car_ = -1;
};
