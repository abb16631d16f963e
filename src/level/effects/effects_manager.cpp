/*
 * Turns nitro, drift, air and level-end events into changes of the chase camera's field-of-view
 * band, HUD images, particles, sound and slow motion. Start records the camera's original band and
 * damping; later effects compute from those values or restore them, so Start has to run first.
 * Calls arrive from two sides: the event hub, bound while the component is enabled, and the
 * presentation link registered in Awake. Lookups of the camera or the car may come back empty, and
 * the steps that need them are then skipped. Timed overlays run as coroutines that look their
 * image up again after each frame.
 */
#include "level/effects/effects_manager.h"

#include <algorithm>
#include <cmath>

#include "data/scriptableobject_manager.h"
#include "level/checkpoints/fake_drift.h"
#include "level/effects/lights_manager.h"
#include "level/game_play_manager.h"
#include "level/vehicle/vxt_car_controller_v3.h"
#include "level/vehicle/vxt_core.h"
#include "level/vehicle/vxt_scene_manager.h"
#include "level/vehicle/vxt_settings.h"
#include "level/vehicle/vxt_ui_controller.h"
#include "level/vxt_camera.h"
#include "platform/assets/component_registry.h"
#include "platform/audio/audio_source.h"
#include "platform/core/clock.h"
#include "platform/core/world.h"
#include "platform/haptics/haptics.h"
#include "platform/render/camera.h"
#include "platform/render/gradient.h"
#include "platform/render/particle_system.h"
#include "platform/ui/ui_animator.h"
#include "presentation/sound_enums.h"
#include "presentation/sound_manager.h"
#include "presentation/time_manager.h"

REGISTER_COMPONENT(EffectsManager)

namespace {

const engine::Color kNitroButtonColour{1.f, 0.92156863f, 0.015686275f, 1.f};
const engine::Color kSecondStageColour{0.f, 1.f, 0.f, 1.f};

// Accepts null so that callers can pass the result of a reference lookup straight in.
void Show(engine::Image* image, bool shown) {
  if (image) image->gameObject().SetActive(shown);
}

// The nitro button of the HUD: its tint and its pulse. Its image is the button itself, so it
// stays on (switched off it would take no more presses): the tint goes back to white instead.
void SetNitroButton(bool on, const engine::Color* colour, float scale) {
  VXT_UIController* button = VXT_GameLink::Level().NitroBtn();
  if (!button) return;
  engine::GameObject& g = button->gameObject();
  if (auto* image = g.GetComponent<engine::Image>())
    image->color = colour ? *colour : engine::Color::White();
  if (auto* pulse = g.GetComponent<engine::UiAnimator>()) pulse->SetEnabled(on);
  g.transform().SetLocalScale(glm::vec3(scale));
}

// One recovery step of slow motion right after the request, as the air views take it.
void RecoveryStep(const TimeManager& time) {
  // The guard avoids a division by zero. With a slowdownLength of 2 s, a scale of 0.09 and a frame
  // of 0.02 s, the new scale is 0.09 + 0.01 = 0.10. Unscaled time is used because scaled time
  // would itself shrink with the slow motion.
  if (time.slowdownLength <= 0) return;
  const float scale =
      engine::Time::timeScale() + engine::Time::unscaledDeltaTime() / time.slowdownLength;
  engine::Time::SetTimeScale(std::clamp(scale, 0.f, 1.f));
}

void SlowMotion(SlowMotionScenario scenario, float factor, float length) {
  GamePlayManager* level = GamePlayManager::Instance.Get();
  TimeManager* time = level ? level->TimerManager.Get() : nullptr;
  if (!time) return;
  // Has to be read before DoSlowmotion, which may change it. The recovery step is taken only when
  // this request is the one that started the slow motion; a request made while it is already
  // running adds no extra step.
  const bool was_slow = time->isSlowMotion;
  time->DoSlowmotion(scenario, factor, length);
  if (!was_slow && time->isSlowMotion) RecoveryStep(*time);
}

}  // namespace

// Tries the active player camera first; the cast gives null when that is another kind of camera,
// and the level's own chase camera comes next. The search through the world is the last resort.
// The result can still be null, so callers check it.
VXT_Camera* EffectsManager::ChaseCamera() {
  if (auto* chase =
          dynamic_cast<VXT_Camera*>(VXT_SceneManager::Instance().activePlayerCamera.Get()))
    return chase;
  if (GamePlayManager* level = GamePlayManager::Instance.Get()) return level->ChaseCamera();
  engine::World* world = engine::World::Current();
  return world ? world->FindObjectOfType<VXT_Camera>(true) : nullptr;
}

// The vehicle scene manager's active car wins; the level's car stands in while none is active.
// Null when there is neither.
VXT_CarControllerV3* EffectsManager::PlayerCar() {
  if (VXT_CarControllerV3* car = VXT_SceneManager::Instance().activePlayerVehicle.Get()) return car;
  GamePlayManager* level = GamePlayManager::Instance.Get();
  return level ? level->_CarController.Get() : nullptr;
}

// With a band of 50 to 70 and a target of 60.8 the position is 10.8 / 20 = 0.54; with
// whole_degrees it is (60 - 50) / 20 = 0.5. The width is not truncated, and the result is not
// clamped, so a target outside the band gives a value below 0 or above 1.
float EffectsManager::BandPosition(const VXT_Camera& camera, bool whole_degrees) {
  const float width = camera.TPSMaximumFOV - camera.TPSMinimumFOV;
  // A band of no width (or turned over) has no position in it.
  if (!(width > 0)) return 0.f;
  float current = camera.targetFieldOfView, bottom = camera.TPSMinimumFOV;
  if (whole_degrees) {
    current = std::trunc(current);
    bottom = std::trunc(bottom);
  }
  return (current - bottom) / width;
}

void EffectsManager::Awake() {
  if (EffectsManager* first = instance.Peek(); first && first != this) {
    engine::Object::Destroy(gameObject());
    return;
  }
  instance.Set(this);
  // A duplicate has returned before this point, so the vehicle link stays with the instance that
  // holds the slot.
  VXT_GameLink::SetPresentation(*this, &link_);
}

void EffectsManager::OnDestroy() {
  instance.Release(this);
}

void EffectsManager::Start() {
  if (VXT_Camera* chase = ChaseCamera()) {
    _OrignalmaxTPSFOV = chase->TPSMaximumFOV;
    _OrignalminTPSFOV = chase->TPSMinimumFOV;
    _OrignalRotationDamping = chase->TPSRotationDamping;
  }
  ScriptableobjectManager* data = ScriptableobjectManager::instance.Get();
  const EnvironmentModel* env = data ? data->CurrentEnvironment() : nullptr;
  // Speed lines run from white to the first colour of the environment's list. With no environment
  // or an empty list the particle system keeps its own colours; the check also protects the call
  // to front().
  if (env && !env->SpeedLinesColour.empty())
    if (engine::ParticleSystem* lines = speedParticle.Get()) {
      lines->colorOverLifetime.enabled = true;
      lines->colorOverLifetime.color =
          engine::Gradient::TwoKey(engine::Color::White(), env->SpeedLinesColour.front());
    }
}

void EffectsManager::OnEnable() {
  Subscribe(true);
}

void EffectsManager::OnDisable() {
  Subscribe(false);
}

void EffectsManager::Subscribe(bool on) {
  // Keeps a duplicate from binding its handlers, which would run each effect twice for one event.
  if (!instance.Holds(this)) return;
  hub_.Set(on, [this](EventManager& hub, bool on) {
    hub.OnDriftPlay.Bind(on, this, &EffectsManager::StartDrift);
    hub.OnDriftStop.Bind(on, this, &EffectsManager::StopDrift);
    hub.OnCarBoosterVersionChange.Bind(on, this, &EffectsManager::IncreaseParticleVersion);
    hub.InAirCarCameraChange.Bind(on, this, &EffectsManager::OnAirCameraChange);
    hub.ArenaAirBorneCarCameraChange.Bind(on, this, &EffectsManager::ArenaAirCameraChange);
    hub.OnGroundReturnCarCameraChange.Bind(on, this, &EffectsManager::OnGroundReturnCameraChange);
    hub.OnLevelComplete.Bind(on, this, &EffectsManager::StopParticles);
    hub.OnLevelFail.Bind(on, this, &EffectsManager::StopParticles);
  });
}

// ---------------------------------------------------------------------------------------------
// Nitro.

void EffectsManager::StartNitro() {
  if (LightsManager* lights = LightsManager::instance.Get()) lights->SetSimpleNitroColour();
  VXT_Camera* chase = ChaseCamera();
  if (chase) chase->IsStartNitroEffectShown = false;
  for (const auto& image : NitroEffectImages) Show(image.Get(), true);
  VXT_CarControllerV3* car = PlayerCar();
  // The position is read before the band moves, because BandPosition uses the same two fields.
  // With an original band of 50 to 70 and r = 0.5, the default amounts of 65 and 40 give a maximum
  // of 70 + 32.5 = 102.5 and a minimum of 50 + 20 = 70. Starting from the originals keeps repeated
  // starts from adding up. While the car is off the ground the band is left alone, as an air view
  // may have set it.
  if (chase && car && car->isGrounded) {
    const float r = BandPosition(*chase, false);
    Percentage = r;
    chase->TPSMaximumFOV = _OrignalmaxTPSFOV + r * Nitro_maxTPSFOV;
    chase->TPSMinimumFOV = _OrignalminTPSFOV + r * Nitro_minTPSFOV;
  }
  if (EventManager* hub = EventManager::instance.Get()) hub->OnNitroPlay.Invoke();
  SetNitroButton(true, &kNitroButtonColour, 1.f);
}

void EffectsManager::IncreaseParticleVersion(ButtonType Type, int Version) {
  FakeDrift* drift = FakeDrift::Instance.Get();
  if (Type != ButtonType::Nitro || !drift || !drift->IsUsingNos) return;
  // The button goes back to version 1 when nitro ends; only a raise is a second stage.
  if (Version < 2) return;
  VXT_Camera* chase = ChaseCamera();
  VXT_CarControllerV3* car = PlayerCar();
  if (chase) {
    chase->IsStartNitroEffectShown = false;
    const float width = chase->TPSMaximumFOV - chase->TPSMinimumFOV;
    // The lower the view sits in the band, the larger q, held between 0.5 and 1. In a band of 70
    // to 100 with the view at 76, q is 24 / 30 = 0.8; at a BoostVersion of 2 both ends then rise
    // by 0.8 * 2 * 4.25 = 6.8, so the width stays the same. This adds to the current band, not to
    // the original one.
    const float q =
        width > 0 ? std::clamp((chase->TPSMaximumFOV - chase->targetFieldOfView) / width, 0.5f, 1.f)
                  : 0.5f;
    if (car && car->isGrounded) {
      const float widen = q * car->BoostVersion * 4.25f;
      chase->TPSMaximumFOV += widen;
      chase->TPSMinimumFOV += widen;
    }
  }
  if (SoundManager* sound = SoundManager::Instance.Get())
    sound->PlaySound(SoundNames::NitroDoubleBoosterStart, SoundType::Effect, 1, false);
  if (engine::ParticleSystem* burst = IncreasedspeedParticle.Get()) {
    burst->gameObject().SetActive(true);
    burst->Play();
  }
  if (LightsManager* lights = LightsManager::instance.Get()) lights->SetEnhancedColour();
  // Each raise is added to a running total, so that TakeBackStageSpeed can remove exactly what was
  // given: two raises add 20, and 20 comes off again. Any other change made to maxspeed in the
  // meantime survives.
  if (car) {
    car->maxspeed += 10.f;
    stage_speed_added_ += 10.f;
  }
  for (const EffectImage& entry : SecondNitroEffectImages) {
    engine::Image* image = entry.Img.Get();
    if (!image) continue;
    Show(image, true);
    // The last argument stops the fade from touching the active state when it ends. If StopNitro
    // hides the image during the 0.1 s, a final SetActive(true) would bring it back.
    if (entry.DoFade) StartLerpAlpha(image, 0.1f, true, true);
  }
  SetNitroButton(true, &kSecondStageColour, 1.2f);
  // SetNitroButton has just enabled the pulse along with the tint, so it is switched off
  // afterwards: the second stage shows a steady, enlarged green button.
  if (VXT_UIController* button = VXT_GameLink::Level().NitroBtn())
    if (auto* pulse = button->gameObject().GetComponent<engine::UiAnimator>())
      pulse->SetEnabled(false);
}

void EffectsManager::TakeBackStageSpeed() {
  if (stage_speed_added_ == 0) return;
  if (VXT_CarControllerV3* car = PlayerCar()) car->maxspeed -= stage_speed_added_;
  // Clearing the total makes a repeated StopNitro subtract nothing.
  stage_speed_added_ = 0;
}

void EffectsManager::StopNitro() {
  for (const auto& image : NitroEffectImages) Show(image.Get(), false);
  for (const EffectImage& entry : SecondNitroEffectImages) Show(entry.Img.Get(), false);
  SetNitroButton(false, nullptr, 1.f);
  // Undoes both the band set by StartNitro and the amounts the second stage added on top of it.
  ResetFov();
  TakeBackStageSpeed();
  if (EventManager* hub = EventManager::instance.Get()) hub->OnNitroStop.Invoke();
  if (engine::ParticleSystem* burst = IncreasedspeedParticle.Get())
    if (burst->isPlaying()) burst->Stop();
}

void EffectsManager::ResetFov() {
  VXT_Camera* chase = ChaseCamera();
  if (!chase) return;
  chase->TPSMinimumFOV = _OrignalminTPSFOV;
  chase->TPSMaximumFOV = _OrignalmaxTPSFOV;
}

// ---------------------------------------------------------------------------------------------
// Drift.

void EffectsManager::CreateDriftSound() {
  // The source is built and handed to the sound manager on the first drift, then reused. A source
  // already assigned through the recorded field is used as it is.
  if (DriftSound) return;
  VXT_CarControllerV3* car = PlayerCar();
  SoundManager* sound = SoundManager::Instance.Get();
  engine::AudioSource* source = VXT_Core::NewAudioSource(
      VXT_Settings::Instance().audioMixer, gameObject(), glm::vec3(0.f), "DRIFT Sound AudioSource",
      5, 10, 0.5f, sound ? sound->TableClip(SoundNames::DriftingSound) : engine::AudioClipPtr(),
      true, false, false);
  if (!source) return;
  // Heard from the car's exhaust.
  if (car)
    if (engine::AudioSource* nos = car->NosSoundSource())
      source->transform().SetPosition(nos->transform().Position());
  source->dopplerLevel = 0.5f;
  source->spatialBlend = 0.327f;
  DriftSound = source;
  if (sound) sound->AddCarSound(source);
}

void EffectsManager::StartDrift() {
  if (LightsManager* lights = LightsManager::instance.Get()) lights->SetDriftColour();
  CreateDriftSound();
  if (engine::AudioSource* sound = DriftSound.Get()) sound->Play();
  VXT_Camera* chase = ChaseCamera();
  if (!chase) return;
  chase->IsStartNitroEffectShown = false;
  const float r = BandPosition(*chase, true);
  Percentage = r;
  chase->TPSMaximumFOV = _OrignalmaxTPSFOV + r * Drift_maxTPSFOV;
  // The lower end is held between 85 and 210: an original minimum of 50 with r = 0.5 and the
  // default amount of 40 gives 70, which becomes 85.
  chase->TPSMinimumFOV = std::clamp(_OrignalminTPSFOV + r * Drift_minTPSFOV, 85.f, 210.f);
  ScriptableobjectManager* data = ScriptableobjectManager::instance.Get();
  if (data && data->CarsScriptableObjectData)
    chase->TPSRotationDamping =
        data->CarsScriptableObjectData->DriftCarAttributes.RotationDampingWhileDrift;
}

void EffectsManager::StopDrift() {
  if (VXT_Camera* chase = ChaseCamera()) chase->TPSRotationDamping = _OrignalRotationDamping;
  if (engine::AudioSource* sound = DriftSound.Get()) sound->Stop();
  // The band goes back to the values recorded in Start, not to those it had just before the drift.
  ResetFov();
}

// ---------------------------------------------------------------------------------------------
// Air views.

void EffectsManager::OnAirCameraChange() {
  // Haptics and slow motion come before the camera check, so they also happen when there is no
  // chase camera.
  engine::Haptics::Medium();
  SlowMotion(SlowMotionScenario::rampJump, 0.04f, 0.4f);
  VXT_Camera* chase = ChaseCamera();
  if (!chase) return;
  chase->IsStartNitroEffectShown = false;
  chase->TPSMaximumFOV = 100;
  chase->TPSMinimumFOV = 90;
  // Distance and height move by relative amounts, unlike the band, which is set outright.
  // OnGroundReturnCameraChange subtracts the same 2 and 1.1; change both places together, or the
  // camera ends up a little further off after each jump.
  chase->TPSDistance += 2;
  chase->TPSHeight += 1.1f;
  chase->TPSRotationDamping = 0;
  chase->cameraMode = CameraMode::FIXED;
}

// Only fixes the camera's mode: the band, distance, height and damping stay as they are, unlike in
// the jump view.
void EffectsManager::ArenaAirCameraChange() {
  engine::Haptics::Medium();
  SlowMotion(SlowMotionScenario::Wreckage, 0.09f, 2.f);
  VXT_Camera* chase = ChaseCamera();
  if (!chase) return;
  chase->IsStartNitroEffectShown = false;
  chase->cameraMode = CameraMode::FIXED;
}

void EffectsManager::OnGroundReturnCameraChange() {
  VXT_Camera* chase = ChaseCamera();
  if (!chase) return;
  chase->TPSMaximumFOV = _OrignalmaxTPSFOV;
  chase->TPSMinimumFOV = _OrignalminTPSFOV;
  chase->TPSDistance -= 2;
  chase->TPSHeight -= 1.1f;
  chase->TPSRotationDamping = _OrignalRotationDamping;
  chase->cameraMode = CameraMode::TPS;
}

// ---------------------------------------------------------------------------------------------
// Speed feedback and timed overlays.

void EffectsManager::PlaySpeedParticle() {
  if (engine::ParticleSystem* p = speedParticle.Get(); p && !p->isPlaying()) p->Play();
}

void EffectsManager::StopSpeedParticle() {
  if (engine::ParticleSystem* p = speedParticle.Get()) p->Stop();
}

void EffectsManager::PlayHighSpeedParticle() {
  if (engine::ParticleSystem* p = HighspeedParticle.Get(); p && !p->isPlaying()) p->Play();
}

void EffectsManager::StopHighSpeedParticle() {
  if (engine::ParticleSystem* p = HighspeedParticle.Get()) p->Stop();
}

void EffectsManager::EnableSpeedVignette() {
  for (const auto& image : speedVignette) StartLerpAlpha(image.Get(), 1.5f, true);
}

void EffectsManager::DisableSpeedVignette() {
  for (const auto& image : speedVignette) StartLerpAlpha(image.Get(), 0.6f, false);
}

void EffectsManager::StartLerpAlpha(engine::Image* image, float lerpDuration, bool status,
                                    bool IgnoreSetActiveStatus) {
  // LerpAlpha reads the image's colour before any check of its own, so a null image has to be
  // stopped here.
  if (image) StartCoroutine(LerpAlpha(image, lerpDuration, status, IgnoreSetActiveStatus));
}

engine::Routine EffectsManager::LerpAlpha(engine::Image* image_in, float lerpDuration, bool status,
                                          bool IgnoreSetActiveStatus) {
  // The image can be destroyed while the coroutine waits for a frame. A raw pointer would then
  // dangle, so the reference is resolved again after each wait.
  engine::Ref<engine::Image> image = image_in;
  // The colour found here is the target of a fade in and the starting point of a fade out. An
  // image with alpha 0.6 goes from 0 to 0.6, or from 0.6 to 0, never up to full opacity.
  const engine::Color remembered = image->color;
  engine::Color start = remembered, end = remembered;
  if (status) {
    start.a = 0;
    image->gameObject().SetActive(true);
  } else {
    end.a = 0;
  }
  float elapsed = 0;
  // A duration of zero or less skips the loop and goes straight to the final state.
  while (elapsed < lerpDuration) {
    engine::Image* i = image.Get();
    if (!i) co_return;
    const float t = std::clamp(elapsed / lerpDuration, 0.f, 1.f);
    i->color = engine::Color::Lerp(start, end, t);
    elapsed += engine::Time::deltaTime();
    co_await engine::NextFrame();
  }
  engine::Image* i = image.Get();
  if (!i) co_return;
  // After a fade out the starting alpha is put back. Left at 0, it would become the target of the
  // next fade in, and the image would stay invisible.
  i->color = status ? end : remembered;
  if (!IgnoreSetActiveStatus) i->gameObject().SetActive(status);
}

void EffectsManager::ShowWaterSplash() {
  // Calls made while a splash is showing are dropped and do not extend it.
  if (isWaterSplashRunning) return;
  isWaterSplashRunning = true;
  StartCoroutine(WaterSplash());
}

engine::Routine EffectsManager::WaterSplash() {
  for (const auto& image : WaterSplashImages) StartLerpAlpha(image.Get(), 0.1f, true);
  // The wait runs alongside the 0.1 s fade in, which is a coroutine of its own, so the images
  // stand at full strength for about 2.9 s.
  co_await engine::WaitSeconds(3.f);
  for (const auto& image : WaterSplashImages) StartLerpAlpha(image.Get(), 0.5f, false);
  isWaterSplashRunning = false;
}

void EffectsManager::ShowNitroFilledUpParticle() {
  if (isNitroFilledUpRunning) return;
  isNitroFilledUpRunning = true;
  StartCoroutine(NitroFilledUp());
}

engine::Routine EffectsManager::NitroFilledUp() {
  StartLerpAlpha(NitroFilledUpParticles.Get(), 1.f, true);
  co_await engine::WaitSeconds(0.5f);
  StartLerpAlpha(NitroFilledUpParticles.Get(), 1.f, false);
  isNitroFilledUpRunning = false;
}

void EffectsManager::StopParticles() {
  if (engine::Camera* cam = EffectsCam.Get()) {
    // One switch hides whatever this camera draws; the images and particle systems behind it are
    // left in their current state.
    cam->SetEnabled(false);
    return;
  }
  // Without an effects camera of their own the overlays and screen particles go one by one.
  for (const auto& p : {speedParticle, HighspeedParticle, IncreasedspeedParticle})
    if (engine::ParticleSystem* system = p.Get())
      system->Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
  // These four lists hold plain image references and can share a loop; the second-stage images are
  // wrapped in EffectImage and need their own.
  for (const auto* images :
       {&NitroEffectImages, &speedVignette, &DriftVignette, &WaterSplashImages})
    for (const auto& image : *images) Show(image.Get(), false);
  for (const EffectImage& entry : SecondNitroEffectImages) Show(entry.Img.Get(), false);
  Show(NitroFilledUpParticles.Get(), false);
}
