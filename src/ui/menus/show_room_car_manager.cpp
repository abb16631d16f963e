/*
 * Shows the chosen car on the showroom stand, drops it into place and paints its body at once or
 * as a timed blend. Cars and paints arrive as hub events, and the class raises the paint event
 * itself when a car appears, so its own ApplyCarPaint handler colours the new model. CurrentCar
 * picks the model, its rest height and its burst places, and must be set before the methods that
 * use them run. At most one blend is tracked at a time; StopBlend ends it along with its looping
 * sound.
 */
#include "ui/menus/show_room_car_manager.h"

#include <algorithm>

#include "data/car_scriptable_object.h"
#include "data/economy_manager.h"
#include "data/event_manager.h"
#include "data/scriptableobject_manager.h"
#include "level/body_paint.h"
#include "platform/assets/component_registry.h"
#include "platform/core/clock.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/render/gradient.h"
#include "platform/render/mesh_renderer.h"
#include "platform/tween/tweens.h"
#include "presentation/sound_manager.h"
#include "ui/menus/menu_common.h"

REGISTER_COMPONENT(ShowRoomCarManager)

namespace {

constexpr float kDropSeconds = 1.f;
constexpr float kChangeDropSeconds = 0.5f;
// The paint burst starts the first frame past this share of the blend.
constexpr float kBurstAt = 0.45f;

// The system is placed before it plays, so its first particles already start from the right spot.
// Position and scale are local to the system's parent.
void PlaceAndPlay(engine::ParticleSystem* system, const ParticleClass& place) {
  if (!system) return;
  system->transform().SetLocalPosition(place.Position);
  system->transform().SetLocalScale(place.Scale);
  system->Play();
}

}  // namespace

void ShowRoomCarManager::OnEnable() {
  Subscribe(true);
}

void ShowRoomCarManager::OnDisable() {
  Subscribe(false);
  StopBlend();
}

void ShowRoomCarManager::Subscribe(bool on) {
  EventManager* hub = Menu::Hub();
  // Without a hub the flag stays as it was, which lets Start try again after OnEnable came too
  // early. When the state already matches, nothing is bound a second time.
  if (!hub || on == subscribed_) return;
  subscribed_ = on;
  hub->OnCarChangeEvent.Bind(on, this, &ShowRoomCarManager::ChangeCar);
  hub->OnCarPaintChangeEvent.Bind(on, this, &ShowRoomCarManager::ApplyCarPaint);
  hub->OnCarBoughtEvent.Bind(on, this, &ShowRoomCarManager::AnimateCurrentShowingCar);
}

void ShowRoomCarManager::Start() {
  Subscribe(true);  // the hub may wake after the showroom was enabled
  if (EconomyManager* economy = Menu::Economy()) CurrentCar = economy->SelectedCar();
  Invoke("DelayedCarCreate", 0.25f);
}

bool ShowRoomCarManager::ShowModel(int index) {
  // The sign is tested before the cast, because a negative index would turn into a huge unsigned
  // number.
  if (index < 0 || static_cast<std::size_t>(index) >= AllCarsModels.size() ||
      !AllCarsModels[index]) {
    engine::Log::Errorf("ShowRoomCarManager: no showroom model for car {} ({} models)", index,
                        AllCarsModels.size());
    return false;
  }
  InstantiatedCarModel = AllCarsModels[index];
  InstantiatedCarModel->SetActive(true);
  return true;
}

void ShowRoomCarManager::DelayedCarCreate() {
  if (!ShowModel(CurrentCar)) return;
  Drop(kDropSeconds);
  if (CarModel* car = ShownCar()) {
    CurrentColourOfCar = car->CurrentPaint;
    // The event comes back to this component's ApplyCarPaint; false asks for the paint at once,
    // with no blend, sound or burst.
    if (EventManager* hub = Menu::Hub())
      hub->OnCarPaintChangeEvent.Invoke(car->CurrentPaint, false);
  }
  TintChangeParticles();
  if (CarSpawnParticle) CarSpawnParticle->Play();
}

void ShowRoomCarManager::ChangeCar(int CarModel) {
  // The request is checked before anything changes, so a bad index leaves the present model, its
  // blend and CurrentCar as they were.
  if (CarModel < 0 || static_cast<std::size_t>(CarModel) >= AllCarsModels.size() ||
      !AllCarsModels[CarModel]) {
    engine::Log::Errorf("ShowRoomCarManager: no showroom model for car {}; the stand keeps car {}",
                        CarModel, CurrentCar);
    return;
  }
  // The blend must end while the old car is still current: it holds that car's materials but reads
  // CurrentCar when it bursts, and would burst at the new car's places.
  StopBlend();
  if (InstantiatedCarModel) InstantiatedCarModel->SetActive(false);
  CurrentCar = CarModel;
  ShowModel(CarModel);
  Drop(kChangeDropSeconds);
  // The leading :: is needed because the parameter CarModel hides the class of that name.
  if (::CarModel* car = ShownCar()) {
    CurrentColourOfCar = car->CurrentPaint;
    TintChangeParticles();
    if (EventManager* hub = Menu::Hub())
      hub->OnCarPaintChangeEvent.Invoke(car->CurrentPaint, false);
  }
}

void ShowRoomCarManager::AnimateCurrentShowingCar() {
  Drop(kDropSeconds);
}

void ShowRoomCarManager::Drop(float seconds) {
  engine::GameObject* model = InstantiatedCarModel.Get();
  if (!model) return;
  // The rest height comes from the car's CarPosition entry or, without one, from the model's
  // present height. With a rest of 0.2 and an effect amount of 3, the model jumps to 3.2 and moves
  // down to 0.2.
  const float rest = static_cast<std::size_t>(CurrentCar) < CarPosition.size()
                         ? CarPosition[CurrentCar].y
                         : model->transform().LocalPosition().y;
  glm::vec3 p = model->transform().LocalPosition();
  p.y = rest + CarYAxisEffectAmount;
  model->transform().SetLocalPosition(p);
  // Not cancelled: a quick series of changes lets each model's last drop finish on its own.
  engine::Tweens::LocalMoveY(*model, rest, seconds);
}

CarModel* ShowRoomCarManager::ShownCar() const {
  ScriptableobjectManager* store = Menu::Store();
  return store ? store->GetCar(CurrentCar) : nullptr;
}

engine::Renderer* ShowRoomCarManager::Body() const {
  engine::GameObject* model = InstantiatedCarModel.Get();
  if (!model || model->transform().ChildCount() == 0) return nullptr;
  // The body is taken to be the model's first child; a model with another child in front would
  // have the wrong part painted, or none.
  return model->transform().Children()[0]->gameObject().GetComponent<engine::MeshRenderer>();
}

std::vector<engine::SharedMaterial> ShowRoomCarManager::BodyMaterials() const {
  engine::Renderer* body = Body();
  const CarModel* car = ShownCar();
  // Failure is logged and gives an empty list, which callers take as nothing to paint.
  if (!body || !car) {
    engine::Log::Errorf("ShowRoomCarManager: the model of car {} has no body to paint", CurrentCar);
    return {};
  }
  return BodyPaint::Materials(*body, *car);
}

void ShowRoomCarManager::TintChangeParticles() {
  const std::vector<engine::SharedMaterial> materials = BodyMaterials();
  if (materials.empty()) return;
  engine::Color c = materials.front()->color();
  // A black body would give invisible particles: they go white instead.
  if (c.r == 0 && c.g == 0 && c.b == 0) c = engine::Color{1, 1, 1, 1};
  // Only red, green and blue are replaced; each system keeps its own alpha.
  for (ParticleModelClass& entry : CarChangeParticles)
    if (engine::ParticleSystem* system = entry.Particle.Get())
      system->main.startColor = engine::Color{c.r, c.g, c.b, system->main.startColor.a};
}

void ShowRoomCarManager::ApplyCarPaint(Paints NewColour, bool ApplyPaintWithEffect) {
  // The paint is remembered even when the method returns early below, so Orignal can be current
  // with nothing painted or saved.
  CurrentColourOfCar = NewColour;
  // The template's own colours are not a paint the showroom applies.
  if (NewColour == Paints::Orignal) return;
  CarModel* car = ShownCar();
  ScriptableobjectManager* store = Menu::Store();
  engine::Color colour;
  if (!car || !store || !BodyPaint::Colour(*store->CarsScriptableObjectData, NewColour, &colour))
    return;
  // The car's data is updated and the save requested on either path, so merely showing a car with
  // a paint of its own also asks for a save.
  car->CurrentPaint = NewColour;
  if (EventManager* hub = Menu::Hub())
    hub->ScriptObjectDataSaveEvent.Invoke(ScriptAbleObjectDataType::CarsData);
  if (!ApplyPaintWithEffect) {
    for (const engine::SharedMaterial& m : BodyMaterials()) m->SetColor(colour);
    return;
  }
  StopBlend();
  blending_ = true;
  blend_ = StartCoroutine(BlendRoutine(colour));
}

void ShowRoomCarManager::StopBlend() {
  // Without this test, stopping when no blend runs would cut off whatever else plays on the
  // effects channel.
  if (!blending_) return;
  StopCoroutine(blend_);
  blending_ = false;
  // The blend's looping paint sound ends with it.
  if (SoundManager* sound = SoundManager::Instance.Get()) sound->StopSound(SoundType::Effect);
}

engine::Routine ShowRoomCarManager::BlendRoutine(engine::Color to) {
  if (SoundManager* sound = SoundManager::Instance.Get())
    sound->PlaySound(SoundNames::PaintSound, SoundType::Effect, 1, true);
  std::vector<engine::SharedMaterial> materials = BodyMaterials();
  // The blend starts from the colour the body has now, so a paint chosen halfway through another
  // carries on from the mixed colour without a jump.
  const engine::Color from = materials.empty() ? to : materials.front()->color();
  // The floor keeps the division below valid for a duration of zero and gives the loop at least
  // one pass.
  const float duration = std::max(colorChangeDuration, 0.001f);
  bool burst = false;
  for (float elapsed = 0; elapsed < duration;) {
    const float t = std::clamp(elapsed / duration, 0.f, 1.f);
    for (const engine::SharedMaterial& m : materials) m->SetColor(engine::Color::Lerp(from, to, t));
    // The flag limits the burst to one per blend. With a duration of 2 s it comes on the first
    // frame after 0.9 s.
    if (!burst && t > kBurstAt) {
      burst = true;
      PaintBurst();
    }
    co_await engine::NextFrame();
    elapsed += engine::Time::deltaTime();
  }
  if (SoundManager* sound = SoundManager::Instance.Get()) sound->StopSound(SoundType::Effect);
  // Inside the loop t stays below 1, so the exact target colour is set here.
  for (const engine::SharedMaterial& m : materials) m->SetColor(to);
  blending_ = false;
  engine::Log::Info("SHOWROOM PAINT:" + std::string(EnumName(CurrentColourOfCar)));
}

void ShowRoomCarManager::PaintBurst() {
  ScriptableobjectManager* store = Menu::Store();
  engine::Color colour;
  // If the paint has no colour, the systems keep their earlier tint and the burst still plays.
  if (store && BodyPaint::Colour(*store->CarsScriptableObjectData, CurrentColourOfCar, &colour))
    for (const auto& system : PaintParticlesForColourChange)
      if (system) system->main.startColor = engine::Color{colour.r, colour.g, colour.b, 0.2f};
  if (static_cast<std::size_t>(CurrentCar) >= PaintParticles.size()) {
    engine::Log::Errorf("ShowRoomCarManager: no paint-burst places for car {}", CurrentCar);
    return;
  }
  const PaintParticle& place = PaintParticles[CurrentCar];
  PlaceAndPlay(ForwardParticle.Get(), place.Forward);
  PlaceAndPlay(BackParticle.Get(), place.Back);
  PlaceAndPlay(TopParticle.Get(), place.Top);
  PlaceAndPlay(LeftParticle.Get(), place.Left);
  PlaceAndPlay(RightParticle.Get(), place.Right);
}

void ShowRoomCarManager::PlayTuningEffect() {
  if (engine::ParticleSystem* system = TuningParticleAnim.Get()) {
    // Stopping first makes a repeated call start the effect over.
    system->Stop();
    system->Play();
  }
}

void ShowRoomCarManager::PlayTuningParticles() {
  engine::ParticleSystem* root = CarTuningParticles.Get();
  if (!root) return;
  engine::Color paint{1, 1, 1, 1};
  if (ScriptableobjectManager* store = Menu::Store())
    BodyPaint::Colour(*store->CarsScriptableObjectData, CurrentColourOfCar, &paint);
  // Particles go from white at birth to the car's paint at the end of their life. Without a store
  // the second key is white too, and they do not change colour.
  const engine::Gradient gradient = engine::Gradient::TwoKey(engine::Color{1, 1, 1, 1}, paint);
  for (engine::ParticleSystem* system :
       root->gameObject().GetComponentsInChildren<engine::ParticleSystem>(true)) {
    system->colorOverLifetime.enabled = true;
    system->colorOverLifetime.color = gradient;
  }
  root->Play();
}
