// The player car's own values at level start: the shared custom gears of some modes, the tuning
// bought in the garage (gears, engine, nitro tank, top speed), the nitro boosters and the chase
// camera's per-car offsets.

#include <fmt/format.h>

#include <stdexcept>

#include "data/economy_manager.h"
#include "data/scriptableobject_manager.h"
#include "level/boosters/booster_manager.h"
#include "level/game_play_manager.h"
#include "level/vehicle/vxt_car_controller_v3.h"
#include "level/vxt_camera.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/ui/image.h"

namespace {

// A missing HUD object and an object without an Image both give null, so each caller tests the
// result before drawing on it.
engine::Image* HudImage(std::string_view field) {
  engine::GameObject* object = GamePlayManager::HudObject(field);
  return object ? object->GetComponent<engine::Image>() : nullptr;
}

}  // namespace

// Overwrites three values of each gear with the table row of the same index, so the table must
// have at least as many rows as the car has gears. Extra rows are ignored. On false, *error holds
// the reason, so error must point to a string.
bool GamePlayManager::ApplyCustomCarProperties(std::string* error) {
  ScriptableobjectManager& data = *ScriptableobjectManager::instance.Get();
  const auto& table = data.CustomCarProperties->Attributes.GearData;
  std::vector<Gear>& gears = _CarController->gears;
  // The sizes are compared before the first write, so a table that is too short leaves the car's
  // gears as they were. Six rows serve a five-gear car; four do not.
  if (table.size() < gears.size()) {
    *error = fmt::format("the custom gear table has {} gears for a car with {}", table.size(),
                         gears.size());
    return false;
  }
  for (std::size_t i = 0; i < gears.size(); ++i) {
    gears[i].maxRatio = table[i].maxRatio;
    gears[i].maxSpeed = table[i].maxSpeed;
    gears[i].targetSpeedForNextGear = table[i].targetSpeedForNextGear;
  }
  _CarController->ApplyFastSteer = true;
  return true;
}

// Keeps a tuning failure from ending the level start: the exception is logged and the car drives
// on with the values it has. The explicit checks in TunePlayerCar throw before its first write to
// the controller, so after one of them the car is untuned, not half tuned.
void GamePlayManager::SetPlayerCarProperties() {
  try {
    TunePlayerCar();
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("Error in SETTING PLAYER CAR PROPERTIES:") + e.what());
  }
}

// Turns the selected car's ratings and garage upgrades into controller values. Gears and engine
// values are scaled in place, so a second call on the same controller would apply the factor
// twice.
void GamePlayManager::TunePlayerCar() {
  ScriptableobjectManager* data = ScriptableobjectManager::instance.Get();
  EconomyManager* profile = EconomyManager::instance.Get();
  VXT_CarControllerV3* controller = _CarController.Get();
  if (!data || !profile || !controller) throw std::runtime_error("no data, profile or car");
  // The selected car's tuning, also in the gameplay tutorial.
  const CarModel* car = data->GetCar(profile->SelectedCar());
  if (!car) throw std::runtime_error("the selected car is not in the car list");
  const float base = data->CarsScriptableObjectData->BaseCarAttributes.Acceleration;
  // The base is the divisor of the factor below. Written as !(base > 0), the test also rejects
  // NaN, which base <= 0 would let through.
  if (!(base > 0))
    throw std::runtime_error(fmt::format(
        "{}: the base acceleration rating (CarData BaseCarAttributes.Acceleration) is {}, not "
        "above 0",
        car->name, base));
  const float p = ScriptableobjectManager::Keys().TuningUpgradePointsPerUpgrade;
  const TuningUpdates& tuning = car->CarTuningAttributes;

  // The factor is the upgraded rating's relative distance from the base. With a rating of 60, 5
  // upgrades of 2 points and a base of 50 it is (60 + 10 - 50) / 50 = 0.4, so values grow by 40
  // percent. A rating below the base gives a negative factor and shrinks them.
  const float f = (car->Acceleration + p * tuning.Acceleration - base) / base;
  for (std::size_t i = 0; i < controller->gears.size(); ++i) {
    Gear& g = controller->gears[i];
    g.maxRatio += f * g.maxRatio;
    // The first two gears keep their speeds: only their ratios follow the rating.
    if (i < 2) continue;
    // The cast cuts the change, not the sum, towards zero: 45 with a factor of 0.25 gains 11
    // rather than 11.25 and becomes 56.
    g.maxSpeed += static_cast<int>(f * g.maxSpeed);
    g.targetSpeedForNextGear += static_cast<int>(f * g.targetSpeedForNextGear);
  }
  // The engine's torque and rpm values follow the same factor as the gears, changed through
  // pointers to the controller's own fields.
  for (float* v : {&controller->maxEngineTorque, &controller->maxEngineTorqueAtRPM,
                   &controller->minEngineRPM, &controller->maxEngineRPM})
    *v += *v * f;

  const float tank = car->Nitro + p * tuning.Nitro;
  controller->InitializeNos(tank, tank);
  if (BoosterManager::IsBoosterActive(BoosterType::ExtraTank)) {
    engine::Log::Info(std::string("BOOSTER ACTIVE:") + "ExtraTank");
    // The doubling has to come before NoS and the bar are worked out, since both are taken from
    // OrignalNos.
    controller->OrignalNos *= 2;
  }
  // The nitro starter and the gameplay tutorial start with a full tank, lit; other levels
  // with a part of it.
  const bool full_start = tutorial_ || BoosterManager::IsBoosterActive(BoosterType::NitroStarter);
  if (engine::Image* icon = HudImage("NitroImage"))
    icon->color = full_start ? engine::Color{1, 1, 1, 1} : engine::Color{0.5f, 0.5f, 0.5f, 1};
  // With an OrignalNos of 200, a part start gives a NoS of 70 and a bar filled to 0.35.
  controller->NoS = full_start ? controller->OrignalNos : 0.35f * controller->OrignalNos;
  // A car without any nitro capacity shows an empty bar instead of dividing by zero.
  if (engine::Image* bar = HudImage("NitroBarImage"))
    bar->SetFillAmount(controller->OrignalNos > 0 ? controller->NoS / controller->OrignalNos : 0.f);

  // Unlike the gears, the top speed is assigned from the rating, not scaled. The mode bonus below
  // must therefore follow this line, or it would be overwritten.
  controller->maxspeed = car->TopSpeed + p * tuning.Speed;
  const auto mode = static_cast<Mode>(profile->SelectedMode());
  if (mode == Mode::Stunts || mode == Mode::Arena || mode == Mode::AirBorne)
    controller->maxspeed += 23;
  controller->useRevLimiter = false;
  engine::Log::Infof("PLAYER CAR TUNED:{} factor {:.2f} nitro {:g}/{:g} top speed {:g}", car->name,
                     f, controller->NoS, controller->OrignalNos, controller->maxspeed);
}

void GamePlayManager::CameraAdjustments() {
  ScriptableobjectManager* data = ScriptableobjectManager::instance.Get();
  EconomyManager* profile = EconomyManager::instance.Get();
  VXT_Camera* camera = ChaseCamera();
  // An early return leaves camera_adjusted_ unset, so a later call can still apply the offsets
  // once the data, profile and camera exist.
  if (!data || !profile || !camera || camera_adjusted_) return;
  const GameKeys& keys = ScriptableobjectManager::Keys();
  int index = tutorial_ ? keys.TutorialCar : profile->SelectedCar();
  // The testing car takes precedence over both the tutorial car and the selected one.
  if (keys.IsEditerCarTesting) index = keys.EditerTestingCar;
  const CarModel* car = data->GetCar(index);
  if (!car) return;
  // The leading :: is needed because inside this method the plain name finds the method itself,
  // not the type.
  const ::CameraAdjustments& a = car->_CamProperties;
  // The offsets are added to what the camera already holds, so applying them twice would move it
  // twice as far; the flag set at the end prevents that.
  camera->TPSHeight += a.StartingHeightAdjustmentFactor;
  camera->TPSDistance += a.StartingDistanceAdjustmentFactor;
  camera->MinTpsDistance += a.DistanceAdjustmentFactor;
  camera->MinTpsHeight += a.HeightAdjustmentFactor;
  // Once per level load, on this scene's camera.
  camera_adjusted_ = true;
}
