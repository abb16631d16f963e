#pragma once
// The particles of one car: nitro and drift flames, collision debris with a jolt of the on-screen
// buttons, pickup bursts, puddle spray, breakable-prop debris, stunt and portal bursts, the
// reset puff and the exhaust flames. Every car carries one; only the player's reacts to the
// game's events (an opponent's keeps still, its debris coloured like the player's body).
//
//   if (ParticlesManager* p = ParticlesManager::OfPlayer()) p->PlayFuelParticles(true);

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "data/enumerations.h"
#include "data/hub_subscription.h"
#include "level/effects/particle_model.h"
#include "level/props/car_particles_link.h"
#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/render/particle_system.h"

namespace engine {
struct Collision;
}

class VXT_MobileButtons;

class ParticlesManager : public engine::Component, public CarParticlesLink {
  INVOKABLE(ParticlesManager, OnNitroStart, OnNiroStop, OnDriftStart, OnDriftStop, StuntPassed,
            PlayPortalOutParticles, PlayCarResetParticles)

 public:
  using Systems = std::vector<engine::Ref<engine::ParticleSystem>>;
  Systems NitroParticles, DriftParticles;
  std::vector<ParticleModel> NitroParticlesForChange, DriftParticlesForChange;
  engine::Ref<engine::ParticleSystem> DebrisParticle, CollectiblesParticle, CoinParticle,
      CarFireFuelParticle;
  Systems DestructableParticles;
  std::string NormalNitroSprite, Nitrov1Sprite, Nitrov2Sprite;
  engine::Ref<engine::ParticleSystem> CarResetParticles;
  engine::Ref<engine::GameObject> CamDriftEndParticles;
  Systems WaterParticles, MudParticles;
  engine::Ref<engine::ParticleSystem> StuntPassParticle, PortalOutParticle;
  engine::Color BlueNitroColour{0.f, 0.6f, 1.f, 1.f}, OrangeNitroColour{1.f, 0.55f, 0.f, 1.f};
  bool IsAi = false;
  RECORD_FIELDS(NitroParticles, DriftParticles, NitroParticlesForChange, DriftParticlesForChange,
                DebrisParticle, CollectiblesParticle, CoinParticle, CarFireFuelParticle,
                DestructableParticles, NormalNitroSprite, Nitrov1Sprite, Nitrov2Sprite,
                CarResetParticles, CamDriftEndParticles, WaterParticles, MudParticles,
                StuntPassParticle, PortalOutParticle, BlueNitroColour, OrangeNitroColour, IsAi)

  // The player car's, when there is one.
  static ParticlesManager* OfPlayer();

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  void OnNitroStart();
  void OnNiroStop();
  void OnDriftStart();
  void OnDriftStop();
  void OnParticleVersionChange(ButtonType Type, int Version);
  void OnParticlesColourChange(ParticleType Type, engine::Color C);
  void OnCarCollision(const engine::Collision& collision);
  void OnCollectiblePickup(CollectibleType Type);
  void StuntPassed();
  // The track props' calls. A prop type without a burst of its own (None, or one past the list)
  // plays nothing.
  void PlayDestructableParticles(const glm::vec3& Pos, DestructableObjectType Type) override;
  void SetWaterParticlesStatus(bool Status, PuddleType Type) override;
  void PlayCollectiblesParticle(bool is_ai) override;
  void PlayPortalOutParticles() override;
  void PlayFuelParticles(bool PlaySound);
  void PlayCarResetParticles();
  // Fuel flames every 12.3 s while the level runs and the car is fast (nothing starts it).
  engine::Routine FuelFlames(float initial_delay);

 private:
  // Whether this car is the player's (an opponent's particles keep still); updates `IsAi`.
  bool IsPlayersCar();
  void Subscribe(bool on);
  static void ShowAndPlay(engine::ParticleSystem* system);
  static void StopAndHide(engine::ParticleSystem* system);
  void SetNitroImage(const std::string& sprite);

  // The on-screen buttons' jolt: `vibrato` random pushes over `duration`, fading out, then back
  // to the rest place. Its own random source: a knock on screen never shifts the game's draws.
  engine::Routine JoltButtons(engine::Ref<engine::GameObject> group, float duration, float strength,
                              int vibrato);

  HubSubscription hub_;
  engine::RoutineHandle jolt_;
  bool jolting_ = false;
  engine::Ref<engine::GameObject> jolted_;
  // The on-screen controls last found: a car scraping along a wall knocks every step.
  engine::Ref<VXT_MobileButtons> controls_;
  glm::vec3 buttons_rest_{0.f};
  engine::Random jolt_random_;
};
