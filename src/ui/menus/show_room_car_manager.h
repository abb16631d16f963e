#pragma once
// The showroom behind the main-menu panels: the car the garage shows stands on its stand in its
// stored paint, drops into place when it changes or is bought, and changes paint with a colour
// blend and a burst of paint particles. Every car has its own model in the scene (`AllCarsModels`,
// in car-list order); the showroom only switches them on and off.

#include <vector>

#include <glm/vec3.hpp>

#include "data/enumerations.h"
#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/invoke_table.h"
#include "platform/core/ref.h"
#include "platform/render/material.h"
#include "platform/render/particle_system.h"
#include "ui/menus/paint_particle.h"
#include "ui/menus/particle_model_class.h"

class CarModel;
namespace engine {
class GameObject;
class Renderer;
}  // namespace engine

class ShowRoomCarManager : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> AllCarsModels;
  engine::Ref<engine::GameObject> InstantiatedCarModel;
  int CurrentCar = 0;
  // One per car; only the height is used: the model's resting local height.
  std::vector<glm::vec3> CarPosition;
  // How far above its resting height a model starts its drop.
  float CarYAxisEffectAmount = 1.5f;
  Paints CurrentColourOfCar = Paints::Orignal;
  float colorChangeDuration = 1.f;
  engine::Ref<engine::ParticleSystem> ForwardParticle, BackParticle, TopParticle, LeftParticle,
      RightParticle;
  std::vector<PaintParticle> PaintParticles;
  std::vector<engine::Ref<engine::ParticleSystem>> PaintParticlesForColourChange;
  std::vector<ParticleModelClass> CarChangeParticles;
  engine::Ref<engine::ParticleSystem> CarSpawnParticle;
  engine::Ref<engine::ParticleSystem> CarTuningParticles;
  // The tuning panel's upgrade effect: its particle system plays at each upgrade.
  engine::Ref<engine::ParticleSystem> TuningParticleAnim;
  RECORD_FIELDS(AllCarsModels, InstantiatedCarModel, CurrentCar, CarPosition, CarYAxisEffectAmount,
                CurrentColourOfCar, colorChangeDuration, ForwardParticle, BackParticle, TopParticle,
                LeftParticle, RightParticle, PaintParticles, PaintParticlesForColourChange,
                CarChangeParticles, CarSpawnParticle, CarTuningParticles, TuningParticleAnim)
  INVOKABLE(ShowRoomCarManager, DelayedCarCreate, AnimateCurrentShowingCar)

  void ChangeCar(int CarModel);
  void ApplyCarPaint(Paints NewColour, bool ApplyPaintWithEffect);
  void AnimateCurrentShowingCar();
  void DelayedCarCreate();
  // The tuning panel's effects: the upgrade burst at once, then the particles tinted from white
  // to the car's paint.
  void PlayTuningEffect();
  void PlayTuningParticles();

  // True while a paint blend runs.
  bool IsBlending() const { return blending_; }

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  // Switches the model of car `index` on as the shown one; false (logged) without a model.
  bool ShowModel(int index);
  void Drop(float seconds);
  void TintChangeParticles();
  void PaintBurst();
  void StopBlend();
  engine::Routine BlendRoutine(engine::Color to);
  // The shown model's body renderer (its first child's) and its car record.
  engine::Renderer* Body() const;
  CarModel* ShownCar() const;
  std::vector<engine::SharedMaterial> BodyMaterials() const;
  void Subscribe(bool on);

  engine::RoutineHandle blend_;
  bool blending_ = false;
  bool subscribed_ = false;
};
