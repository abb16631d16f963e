#pragma once
// The player car's camera and screen feedback in a level: the chase camera's field-of-view band
// widens while nitro burns, at the second nitro stage and while drifting, the camera takes its
// air view on jumps, and the nitro overlays, speed lines, speed and drift vignettes, water splash
// and nitro-filled flash come and go. It owns the drift sound and registers the presentation
// half of the vehicle link, so the car reaches these effects with typed calls.
//
//   if (EffectsManager* fx = EffectsManager::instance.Get()) fx->StopParticles();
//
// One per level scene: a second copy destroys its own object. Listens to the scene's event hub
// while enabled.

#include <vector>

#include "data/enumerations.h"
#include "data/event_manager.h"
#include "data/hub_subscription.h"
#include "data/scene_instance.h"
#include "level/effects/effect_image.h"
#include "level/effects/level_presentation_link.h"
#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace engine {
class AudioSource;
class Camera;
class ParticleSystem;
}  // namespace engine
class VXT_Camera;
class VXT_CarControllerV3;

class EffectsManager : public engine::Component {
  INVOKABLE(EffectsManager, StartNitro, StopNitro, StartDrift, StopDrift, OnAirCameraChange,
            ArenaAirCameraChange, OnGroundReturnCameraChange, ShowWaterSplash,
            ShowNitroFilledUpParticle, StopParticles, ResetFov)

 public:
  static inline SceneInstance<EffectsManager> instance;

  // The chase camera's band and rotation damping as the level started them.
  float _OrignalmaxTPSFOV = 0, _OrignalminTPSFOV = 0;
  float _OrignalRotationDamping = 0;
  float Nitro_maxTPSFOV = 65, Nitro_minTPSFOV = 40;
  float Drift_maxTPSFOV = 65, Drift_minTPSFOV = 40;
  std::vector<engine::Ref<engine::Image>> NitroEffectImages;
  std::vector<EffectImage> SecondNitroEffectImages;
  std::vector<engine::Ref<engine::Image>> speedVignette;
  std::vector<engine::Ref<engine::Image>> DriftVignette;
  engine::Ref<engine::ParticleSystem> speedParticle, HighspeedParticle, IncreasedspeedParticle;
  engine::Ref<engine::Image> DriftButton;
  engine::Ref<engine::Text> DriftText;
  engine::Ref<engine::AudioSource> DriftSound;
  // Where the view sat in the band when nitro or drift last widened it (0 bottom, 1 top).
  float Percentage = 0;
  engine::Ref<engine::Camera> EffectsCam;
  std::vector<engine::Ref<engine::Image>> WaterSplashImages;
  bool isWaterSplashRunning = false, isNitroFilledUpRunning = false;
  engine::Ref<engine::Image> NitroFilledUpParticles;
  RECORD_FIELDS(_OrignalmaxTPSFOV, _OrignalminTPSFOV, _OrignalRotationDamping, Nitro_maxTPSFOV,
                Nitro_minTPSFOV, Drift_maxTPSFOV, Drift_minTPSFOV, NitroEffectImages,
                SecondNitroEffectImages, speedVignette, DriftVignette, speedParticle,
                HighspeedParticle, IncreasedspeedParticle, DriftButton, DriftText, DriftSound,
                Percentage, EffectsCam, WaterSplashImages, isWaterSplashRunning,
                isNitroFilledUpRunning, NitroFilledUpParticles)

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Nitro, from the vehicle controller.
  void StartNitro();
  void StopNitro();
  // The second nitro stage (a double tap of the nitro button).
  void IncreaseParticleVersion(ButtonType Type, int Version);
  // Drift, from the hub.
  void StartDrift();
  void StopDrift();
  // Air views: a jump, an arena or air-borne flight, and the landing.
  void OnAirCameraChange();
  void ArenaAirCameraChange();
  void OnGroundReturnCameraChange();
  // Speed feedback, from the vehicle controller as its speed crosses 80 and 110.
  void PlaySpeedParticle();
  void StopSpeedParticle();
  void PlayHighSpeedParticle();
  void StopHighSpeedParticle();
  void EnableSpeedVignette();
  void DisableSpeedVignette();
  void ShowWaterSplash();
  void ShowNitroFilledUpParticle();
  // The level's end: the effects camera goes off with every overlay it draws.
  void StopParticles();
  void ResetFov();

  // Fades an image in (`status`) or out over `lerpDuration` seconds of game time; the image's
  // object is shown or hidden at the end unless `IgnoreSetActiveStatus`.
  engine::Routine LerpAlpha(engine::Image* image, float lerpDuration, bool status,
                            bool IgnoreSetActiveStatus);
  void StartLerpAlpha(engine::Image* image, float lerpDuration, bool status,
                      bool IgnoreSetActiveStatus = false);

  // The level's chase camera and the player's car (either may be missing).
  static VXT_Camera* ChaseCamera();
  static VXT_CarControllerV3* PlayerCar();
  // Where the car's speed sits in the chase camera's band: 0 at the bottom, 1 at the top, 0 for
  // a band of no width. `whole_degrees` truncates the current and bottom values first (drift).
  static float BandPosition(const VXT_Camera& camera, bool whole_degrees);

 private:
  void Subscribe(bool on);
  void CreateDriftSound();
  // The nitro the second stage added to the car's top speed, taken back when nitro stops.
  void TakeBackStageSpeed();
  engine::Routine WaterSplash();
  engine::Routine NitroFilledUp();

  LevelPresentationLink link_;
  HubSubscription hub_;
  float stage_speed_added_ = 0;
};
