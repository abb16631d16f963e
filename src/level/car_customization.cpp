/*
 * Chooses a paint for a car and hands the painting to BodyPaint. The player's paint comes from the
 * car's record; an opponent's is drawn from ALLPaintsList, which shrinks with each draw and is
 * refilled when empty. Both paths need the car's record for its material slots and a CarProperties
 * for its body, and give up with a log line when either is missing.
 */
#include "level/car_customization.h"

#include "data/economy_manager.h"
#include "data/scriptableobject_manager.h"
#include "level/body_paint.h"
#include "level/car_properties.h"
#include "level/game_play_manager.h"
#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/mesh_renderer.h"

REGISTER_COMPONENT(CarCustomization)

namespace {

engine::MeshRenderer* BodyOf(engine::GameObject& car) {
  auto* props = car.GetComponentInChildren<CarProperties>(true);
  return props ? props->CarBody.Get() : nullptr;
}

}  // namespace

void CarCustomization::RefillPool() {
  ALLPaintsList.clear();
  for (int p = 0; p <= static_cast<int>(Paints::Orignal); ++p)
    ALLPaintsList.push_back(static_cast<Paints>(p));
}

void CarCustomization::InitCarCustomization() {
  RefillPool();
  ApplyPaint();
}

void CarCustomization::ApplyPaint() {
  ScriptableobjectManager* data = ScriptableobjectManager::instance.Get();
  EconomyManager* profile = EconomyManager::instance.Get();
  GamePlayManager* level = GamePlayManager::Instance.Get();
  if (!data || !profile || !level || !level->_Car) {
    engine::Log::Error("CarCustomization: no player car or data to paint it from");
    return;
  }
  const GameKeys& keys = ScriptableobjectManager::Keys();
  // The test car from the keys replaces the selected one when that switch is on, and the tutorial
  // check below overrides both, so its order matters.
  int index = keys.IsEditerCarTesting ? keys.EditerTestingCar : profile->SelectedCar();
  // The gameplay tutorial drives its own car.
  if (profile->TutorialState() == TutorialState::GamePlayTutorial) index = keys.TutorialCar;
  const CarModel* car = data->GetCar(index);
  engine::MeshRenderer* body = BodyOf(*level->_Car);
  if (!car || !body) {
    engine::Log::Errorf("CarCustomization: the player car (car {}) has no record or body", index);
    return;
  }
  const Paints paint = car->CurrentPaint;
  // This paint keeps the materials' own colours, so the paint table is not asked; the body gets
  // just the emission derived from those colours.
  if (paint == Paints::Orignal) {
    for (const engine::SharedMaterial& m : BodyPaint::Materials(*body, *car)) {
      BodyPaint::ApplyEmission(*m);
      m->globalIlluminationFlags = engine::MaterialGlobalIlluminationFlags::RealtimeEmissive;
    }
    return;
  }
  engine::Log::Info("selected car paint:" + std::string(EnumName(paint)));
  engine::Color colour;
  if (!BodyPaint::Colour(*data->CarsScriptableObjectData, paint, &colour)) return;
  for (const engine::SharedMaterial& m : BodyPaint::Materials(*body, *car))
    BodyPaint::Paint(*m, colour);
}

void CarCustomization::ApplyRandomPaintsToAiCars(int CarNumber, engine::GameObject& Car) {
  ScriptableobjectManager* data = ScriptableobjectManager::instance.Get();
  const CarModel* car = data ? data->GetCar(CarNumber) : nullptr;
  engine::MeshRenderer* body = BodyOf(Car);
  if (!car || !body) {
    engine::Log::Errorf("CarCustomization: opponent {} (car {}) is not painted: {}", Car.Name(),
                        CarNumber, car ? "it has no CarProperties body" : "no such car");
    return;
  }
  // Seeding waits for the first opponent to be painted and happens once; seeding again for each
  // car would restart the stream.
  if (!seeded_) {
    paint_random_.Seed(gameObject().world().random().NextU32());
    seeded_ = true;
  }
  if (ALLPaintsList.empty()) RefillPool();
  // The pick is an index into what is left, not a paint number: with {2, 5, 7} left, pick 1 gives
  // paint 5 and leaves {2, 7}.
  const int pick = paint_random_.Range(0, static_cast<int>(ALLPaintsList.size()));
  const Paints paint = ALLPaintsList[pick];
  ALLPaintsList.erase(ALLPaintsList.begin() + pick);
  engine::Color colour;
  if (!BodyPaint::Colour(*data->CarsScriptableObjectData, paint, &colour)) return;
  for (const engine::SharedMaterial& m : BodyPaint::Materials(*body, *car))
    BodyPaint::Paint(*m, colour);
}
