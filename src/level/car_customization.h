#pragma once
// Paints the cars of a level: the player's car in the paint chosen in the garage, and each
// opponent (and each parked car of the intro) in a paint drawn from a pool without repeats until
// all ten paints have been given. Sits on the level controller's object, which keeps it as
// `Customization`.

#include <vector>

#include "data/enumerations.h"
#include "platform/assets/fields.h"
#include "platform/core/component.h"
#include "platform/core/random.h"

namespace engine {
class GameObject;
}

class CarCustomization : public engine::Component {
 public:
  // The paints not yet given to an opponent.
  std::vector<Paints> ALLPaintsList;
  RECORD_FIELDS(ALLPaintsList)

  // The level start, once the player's car exists: a full pool, then the player's paint.
  void InitCarCustomization();
  // The player's car (`GamePlayManager::Instance->_Car`) in its record's paint.
  void ApplyPaint();
  // An opponent: `CarNumber` is its car's index in the car list, `Car` its root (with a
  // CarProperties). A car outside the list or without a body is skipped and logged.
  void ApplyRandomPaintsToAiCars(int CarNumber, engine::GameObject& Car);

 private:
  void RefillPool();
  // The opponents' paints come from a stream of their own, seeded once from the world's, so the
  // number of painted cars does not shift the level's other random draws.
  engine::Random paint_random_;
  bool seeded_ = false;
};
