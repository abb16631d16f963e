#pragma once
// What the vehicle asks of the game around it. The level (game state, the player car's areas,
// the drift assist's checkpoints, the HUD's nitro widgets) and the presentation (sound service,
// camera shake, screen effects, particles) each register one implementation, owned by one of
// their components; the link empties itself when that component goes. With nothing registered
// every query gives the "no level running" answer and every call is skipped, so a car drives on
// a bare test ground too.
//
//   VXT_GameLink::SetLevel(*this, this);           // in the level component's Awake
//   VXT_GameLink::Level().IsGameRunning();         // anywhere in the vehicle module

#include <optional>
#include <string_view>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "data/game_enum.h"
#include "platform/core/color.h"
#include "platform/core/ref.h"

namespace engine {
class AudioSource;
class Image;
struct Collision;
}  // namespace engine
class VXT_UIController;

// The screen effects the vehicle starts and stops (EffectsManager's methods of the same names).
GAME_ENUM(VXT_ScreenEffect, StartNitro, StopNitro, ShowNitroFilledUpParticle, PlaySpeedParticle,
          StopSpeedParticle, PlayHighSpeedParticle, StopHighSpeedParticle, EnableSpeedVignette,
          DisableSpeedVignette)

struct VXT_Pose {
  glm::vec3 position{0.f};
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};
};

class VXT_LevelLink {
 public:
  virtual ~VXT_LevelLink() = default;
  // GamePlayManager.
  virtual bool IsGameRunning() const { return false; }  // state RUNNING
  virtual bool IsCutscene() const { return false; }     // state CUTSCENE
  virtual float GamePlayTimer() const { return 0.f; }
  virtual void AddInAirTime(float seconds) {}
  virtual void CountRampJump() {}  // _OnGoingLevel.RampsJumped += 1
  virtual void ShowEnvironmentBoundaries() {}
  virtual std::optional<VXT_Pose> PlayerStartingPosition() const { return std::nullopt; }
  // CarProperties of the player car.
  virtual bool IsInRampJumpArea() const { return false; }
  virtual bool IsInStuntPathArea() const { return false; }
  virtual bool IsInsideRamp() const { return false; }
  virtual void ClearAreaFlags() {}  // ramp-jump, stunt-path and inside-ramp flags off
  virtual bool CurrentWingsState() const { return false; }
  virtual void SetWingsState(bool open) {}
  // FakeDrift (drift assist).
  virtual bool IsUsingNos() const { return false; }
  virtual bool IsDrifting() const { return false; }
  // Position of the last checkpoint passed, and the drift assist's recorded height there.
  virtual std::optional<glm::vec3> LastPassedWayPoint() const { return std::nullopt; }
  virtual glm::vec3 LastPassedPosition() const { return glm::vec3(0.f); }
  virtual std::optional<glm::vec3> GetCurrentWayPoint() const { return std::nullopt; }
  // Chase camera: a forced FIXED camera goes back to TPS.
  virtual void ClearForcedFixedCamera() {}
  // HUD (GamePlayUiManager).
  virtual VXT_UIController* NitroBtn() const { return nullptr; }
  virtual engine::Image* NitroImage() const { return nullptr; }
  virtual engine::Image* NitroBarImage() const { return nullptr; }
  virtual engine::Image* NitroBarIncreaseImage() const { return nullptr; }
  virtual void PlayNitroButtonTween() {}
};

class VXT_PresentationLink {
 public:
  virtual ~VXT_PresentationLink() = default;
  // SoundManager.
  virtual bool HasSoundService() const { return false; }
  virtual float SoundVolume() const { return 1.f; }
  virtual float EngineVolumePercentageDecrease() const { return 1.f; }
  virtual void PlaySound(std::string_view sound_name, int sound_type, float volume, bool loop) {}
  virtual void AddCarSound(engine::AudioSource* source) {}
  // CameraShake.
  virtual bool HasCameraShake() const { return false; }
  virtual void ShakeCamera(float speed, bool nitro) {}
  // EffectsManager.
  virtual void Effect(VXT_ScreenEffect effect) {}
  // ParticlesManager and LightsManager.
  virtual void CarResetParticles() {}
  virtual void PlayFuelParticles(bool with_sound) {}
  virtual void ClearLightTrails() {}
  // Which road the level is on (EffectsManager.currentRoad): 0 Road, 1 None, 2 Dirt, 3 Snow,
  // 4 WinterRoad.
  virtual int CurrentRoad() const { return 1; }
};

// The driver of a car (opponents, the autopilot), seen through its route; implemented by the
// driver component on the car's object.
class VXT_WaypointDriver {
 public:
  virtual ~VXT_WaypointDriver() = default;
  virtual std::optional<glm::vec3> CurrentWaypoint() const = 0;
  // The waypoint before the current one (the first one at the start of the route).
  virtual std::optional<glm::vec3> PreviousWaypoint() const = 0;
  virtual glm::vec3 LastWayPointPosition() const = 0;
};

class VXT_GameLink {
 public:
  static VXT_LevelLink& Level();
  static VXT_PresentationLink& Presentation();
  // `owner` is the engine object whose life bounds the registration.
  static void SetLevel(const engine::Object& owner, VXT_LevelLink* link);
  static void SetPresentation(const engine::Object& owner, VXT_PresentationLink* link);
  static void Clear();

 private:
  static inline engine::Ref<VXT_LevelLink> level_;
  static inline engine::Ref<VXT_PresentationLink> presentation_;
};
