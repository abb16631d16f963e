#pragma once
// The player car's brake lamps and light trails in a level. The lamps glow red under braking,
// nitro and drift (white while the chase camera looks far round or outside the race) and go
// back when any of them stops or the level ends. The trails take the car's paint for nitro and
// drift and a random other paint (never red, never the car's own) for the second nitro stage.
//
//   if (LightsManager* lights = LightsManager::instance.Get()) lights->OnBrakeLitStop();
//
// One per level scene: a second copy destroys its own object.

#include <vector>

#include "data/enumerations.h"
#include "data/hub_subscription.h"
#include "data/scene_instance.h"
#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/core/random.h"
#include "platform/core/ref.h"
#include "platform/render/gradient.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/render_codecs.h"
#include "platform/render/trail_renderer.h"

class LightsManager : public engine::Component {
  INVOKABLE(LightsManager, OnBrakeLit, OnBrakeLitStop, SetSimpleNitroColour, SetEnhancedColour,
            SetDriftColour, AssignOrignalYRotationOfPlayerCam)

 public:
  static inline SceneInstance<LightsManager> instance;

  std::vector<engine::Ref<engine::TrailRenderer>> LightsTrailRenderer;
  engine::Gradient originalColorGradient;
  engine::Color NormalNitroColor, EnhancedNitroColor, NormalDriftColor, CurrentCarColour;
  engine::Color brakesLitColour{1.f, 0.05f, 0.02f, 1.f};
  engine::Color brakesOrignalColour;
  // The lamps' own base colour (their red lens), put back when the brake is let go.
  engine::Color brakesOrignalBase = engine::Color::White();
  float Intensity = 1.058929f;
  float OrignalIntensity = 0.9f;
  engine::SharedMaterial TrailRendererMat;
  std::vector<Paints> ALLPaintsList;
  engine::SharedMaterial BrakeLights;
  float NormalNitroTrailLength = 1, EnhancedNitroTrailLength = 15, DriftTrailRendererLength = 1;
  int emissionColorID = 0, MainColorID = 0;
  // The brake-light slot on the car body; the car's tail-light part is used when it has one.
  int LightMaterialIndex = -1;
  // The lamps' own lights (the car model's brake-light anchors), on while the lamps are lit.
  std::vector<engine::Ref<engine::Light>> BrakeLamps;
  float OrignalYRotationOfCamera = 0;
  RECORD_FIELDS(brakesLitColour, Intensity, OrignalIntensity, TrailRendererMat,
                NormalNitroTrailLength, EnhancedNitroTrailLength, DriftTrailRendererLength,
                LightMaterialIndex, NormalNitroColor, EnhancedNitroColor, NormalDriftColor,
                CurrentCarColour, brakesOrignalColour, brakesOrignalBase, ALLPaintsList)

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void OnBrakeLit();
  void OnBrakeLitStop();
  void SetSimpleNitroColour();
  void SetEnhancedColour();
  void SetDriftColour();
  // The trails forget the road behind them (a car reset).
  void ClearTrails();
  void AssignOrignalYRotationOfPlayerCam();
  // The chase camera has turned more than 72 degrees from its yaw at the game start.
  bool IsCarCameraRotated() const;
  // A paint of `ALLPaintsList`, drawn and taken off the list (the argument is not used).
  engine::Color GetRandomColour(Paints IgnoreColour = Paints::Orignal);

 private:
  // Finds the player car's trails, paint and brake lamps; false while there is no car yet.
  bool BindCar();
  void SetTrails(const engine::Color& colour);
  void SetLamps(bool on, const engine::Color& colour);
  void Subscribe(bool on);

  bool bound_ = false;
  HubSubscription hub_;
  // The trail colours draw from a source of their own: the look of a car never shifts the
  // game's random draws.
  engine::Random colours_;
};
