/*
 * Works out what one reward row pays and animates the number. Initialize reads the level's facts
 * once, picks text and prize by row type, stores the result in Prize and hands it to CountUp. The
 * prize arithmetic sits in static functions that need no widgets, and Prize holds the full amount
 * before the count has finished.
 */
#include "ui/level_complete/level_state_model.h"

#include <fmt/format.h>
#include <cmath>

#include "data/economy_manager.h"
#include "data/scriptableobject_manager.h"
#include "platform/assets/component_registry.h"
#include "platform/core/log.h"
#include "platform/tween/tweens.h"
#include "ui/level_link.h"

REGISTER_COMPONENT(LevelStateModel)

namespace {

constexpr int kAirSecondPrize = 20;
constexpr int kWreckPrize = 500;

void SetText(const engine::Ref<engine::Text>& text, std::string value) {
  if (engine::Text* t = text.Get()) t->SetText(std::move(value));
}

}  // namespace

int LevelStateModel::AirSeconds(float airTime) {
  if (!std::isfinite(airTime) || airTime <= 0) return 0;
  // Banker's rounding, as the reward table has always paid it: 2.5 s is 2, 3.5 s is 4.
  const double half_down = std::floor(static_cast<double>(airTime));
  const double frac = airTime - half_down;
  if (frac > 0.5) return static_cast<int>(half_down) + 1;
  if (frac < 0.5) return static_cast<int>(half_down);
  const int even = static_cast<int>(half_down);
  return even % 2 == 0 ? even : even + 1;
}

// Places 1 to 3 multiply the level prize by their factor from the keys; any other place keeps
// `current`, which Initialize passes in from the row's own Prize.
float LevelStateModel::LevelReward(int prizePosition, float levelPrize, float current,
                                   bool doubleCredits, bool gamePlayTutorial) {
  const GameKeys& keys = ScriptableobjectManager::Keys();
  float prize = current;
  switch (prizePosition) {
    case 1:
      prize = keys.FirstPositionPrize * levelPrize;
      break;
    case 2:
      prize = keys.SecondPositionPrize * levelPrize;
      break;
    case 3:
      prize = keys.ThirdPositionPrize * levelPrize;
      break;
    default:
      break;
  }
  if (doubleCredits) prize *= 2;
  // Applied last, so a tutorial pays exactly DefaultCoins whatever the place, even with double
  // credits active.
  if (gamePlayTutorial) prize = static_cast<float>(keys.DefaultCoins);
  return prize;
}

void LevelStateModel::Initialize(int Type, bool IsFailure) {
  const LevelFacts level = LevelLink::Facts();
  switch (Type) {
    case 0: {
      const EconomyManager* profile = EconomyManager::instance.Get();
      SetText(DescriptionText, "Level Reward");
      Prize = LevelReward(level.PrizePosition, level.Prize, Prize, level.DoubleCreditsActive,
                          profile && profile->IsGamePlayTutorial());
      break;
    }
    case 1: {
      const int seconds = AirSeconds(level.InAirTimer);
      SetText(DescriptionText, fmt::format("Air Time: {} sec", seconds));
      // Pays on the rounded seconds, so 3.5 s in the air reads as 4 sec and pays 4 * 20 = 80.
      Prize = static_cast<float>(seconds * kAirSecondPrize);
      break;
    }
    case 2:
      SetText(DescriptionText, "Opponent Cars Wreckage");
      Prize = static_cast<float>(level.AICarsWrecked * kWreckPrize);
      break;
    case 3:
      SetText(DescriptionText, "Traffic Cars Wreckage");
      Prize = static_cast<float>(level.TrafficCarsWrecked * kWreckPrize);
      break;
    default:
      engine::Log::Errorf("LevelStateModel: unknown reward row type {}; the row pays nothing",
                          Type);
      Prize = 0;
      break;
  }
  // Comes after the switch so a failed level still shows its real description, such as the air
  // time, beside a prize of 0.
  if (IsFailure) Prize = 0;
  SetText(QuantityText, "0");
  engine::Log::Info(fmt::format("TYPE:{} AND TOTAL PRIZE:{}", Type, Prize));
  CountUp(Prize, 0.2f, 0.7f);
}

engine::Tween LevelStateModel::CountUp(float to, float delay, float duration) {
  // Stops a count still running from an earlier call, which would otherwise write to the same text
  // as the new one.
  count_.Kill();
  SetText(QuantityText, "0");
  count_ = engine::Tweens::Float(
               this, 0.f, to, duration,
               [this](float v) { SetText(QuantityText, std::to_string(static_cast<int>(v))); })
               .SetDelay(delay)
               .SetEase(engine::Ease::OutQuad)
               .OnComplete(this, [this, to] {
                 // The steps cut fractions off, so a last value just under 80 would read 79; this
                 // writes the target itself.
                 SetText(QuantityText, std::to_string(static_cast<int>(to)));
               });
  return count_;
}
