#pragma once
// The vehicle module's settings asset ("VXT Assets/VXT_Settings"), loaded once for the whole run:
// button feel, control scheme, ground materials, driving behaviours, clips and particle templates.
// The game changes the control scheme in place (the level set-up and the settings panel).

#include <memory>
#include <string>
#include <vector>

#include "level/vehicle/vxt_enums.h"
#include "platform/assets/fields.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_field_codecs.h"

// Tyre grip of one kind of ground, found by the name of the physics material under the wheel.
struct VXT_GroundMaterial {
  std::string groundMaterial;  // physics material name; the first entry also serves unknown ground
  float forwardStiffness = 1;
  float sidewaysStiffness = 1;
  float slip = 0.25f;  // forward slip above which traction control acts
  float damp = 1;      // the wheel's damping rate on this ground
  RECORD_FIELDS(groundMaterial, forwardStiffness, sidewaysStiffness, slip, damp)
};

// A driving behaviour a car adopts unless it overrides it.
struct VXT_BehaviorType {
  std::string behaviorName;
  bool applyExternalWheelFrictions = false;
  bool applyRelativeTorque = false;
  // Sideways grip scale of the behaviour's own drift friction.
  float driftSidewaysStiffness = 1;
  RECORD_FIELDS(behaviorName, applyExternalWheelFrictions, applyRelativeTorque,
                driftSidewaysStiffness)
};

struct VXT_Settings {
  static constexpr const char* kResource = "VXT Assets/VXT_Settings";

  bool mobileControllerEnabled = true;
  MobileController mobileController = MobileController::TouchScreen;
  float gyroSensitivity = 2.5f;
  float UIButtonSensitivity = 3;
  float UIButtonGravity = 5;
  bool autoReset = true;
  bool debugMode = false;
  bool useTelemetry = false;
  std::string audioMixer;
  engine::AudioClipPtr NOSClip;
  std::vector<engine::AudioClipPtr> blowoutClip;
  std::vector<engine::AudioClipPtr> crashClips;
  std::vector<engine::AudioClipPtr> gearShiftingClips;
  engine::AudioClipPtr turboClip;
  engine::AudioClipPtr windClip;
  engine::AudioClipPtr brakeClip;
  engine::AudioClipPtr reversingClip;
  engine::AudioClipPtr skidClip;
  float maxCrashSoundVolume = 1;
  float maxGearShiftingSoundVolume = 0.25f;
  float maxWindSoundVolume = 0.1f;
  float maxBrakeSoundVolume = 0.1f;
  std::string contactParticles;  // template resource paths
  std::string scratchParticles;
  std::vector<VXT_GroundMaterial> groundMaterials;
  std::vector<VXT_BehaviorType> behaviorTypes;
  int behaviorSelectedIndex = -1;  // -1: no behaviour selected
  RECORD_FIELDS(mobileControllerEnabled, mobileController, gyroSensitivity, UIButtonSensitivity,
                UIButtonGravity, autoReset, debugMode, useTelemetry, audioMixer, NOSClip,
                blowoutClip, crashClips, gearShiftingClips, turboClip, windClip, brakeClip,
                reversingClip, skidClip, maxCrashSoundVolume, maxGearShiftingSoundVolume,
                maxWindSoundVolume, maxBrakeSoundVolume, contactParticles, scratchParticles,
                groundMaterials, behaviorTypes, behaviorSelectedIndex)

  bool Validate(std::string* error) const;

  // The asset, loaded on first use; a missing or broken file logs once and gives built-in values.
  static VXT_Settings& Instance() { return loaded_ ? *loaded_ : Load(); }
  // The selected behaviour, or null. Inline: every wheel asks each step.
  const VXT_BehaviorType* SelectedBehavior() const {
    if (behaviorSelectedIndex < 0 ||
        behaviorSelectedIndex >= static_cast<int>(behaviorTypes.size()))
      return nullptr;
    return &behaviorTypes[behaviorSelectedIndex];
  }
  // The ground entry for a physics material name (entry 0 for unknown ground), or null when the
  // list is empty.
  const VXT_GroundMaterial* Ground(int index) const {
    if (groundMaterials.empty()) return nullptr;
    if (index < 0 || index >= static_cast<int>(groundMaterials.size())) index = 0;
    return &groundMaterials[index];
  }
  int GroundIndex(const std::string& material_name) const;

 private:
  // Asked for by every wheel each step: the loaded asset is one pointer away.
  static VXT_Settings& Load();
  static inline VXT_Settings* loaded_ = nullptr;
};
