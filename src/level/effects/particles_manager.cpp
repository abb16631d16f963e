/*
 * Shows, hides and colours the particle systems of one car, in answer to hub events and to direct
 * calls. Handlers bound in Subscribe first ask IsPlayersCar, while the direct Play calls and the
 * puddle switch skip that question and work for any car. A nitro stage change travels through the
 * hub twice: OnParticleVersionChange picks a colour and sends it out, and OnParticlesColourChange
 * applies it. A collision also starts a coroutine that shakes the on-screen buttons, whose rest
 * place and running flag are kept between knocks.
 */
#include "level/effects/particles_manager.h"

#include "data/event_manager.h"
#include "data/scriptableobject_manager.h"
#include "level/car_properties.h"
#include "level/game_play_manager.h"
#include "level/vehicle/vxt_car_controller_v3.h"
#include "level/vehicle/vxt_mobile_buttons.h"
#include "platform/assets/component_registry.h"
#include "platform/core/world.h"
#include "platform/haptics/haptics.h"
#include "platform/physics/collision.h"
#include "platform/render/gradient.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/image.h"
#include "presentation/sound_enums.h"
#include "presentation/sound_manager.h"

REGISTER_COMPONENT(ParticlesManager)

namespace {

void PlaySound(SoundNames name, SoundType type, float scale) {
  if (SoundManager* sound = SoundManager::Instance.Get())
    sound->PlaySound(name, type, scale, false);
}

// The colour of the player car body's first paint slot, when the car data names one.
std::optional<engine::Color> PlayerBodyColour() {
  ScriptableobjectManager* data = ScriptableobjectManager::instance.Get();
  GamePlayManager* level = GamePlayManager::Instance.Get();
  const CarModel* car = data ? data->CurrentCar() : nullptr;
  // Any missing link, from the car record to the material in the slot, gives no colour, and Start
  // then leaves the recorded particle colours alone.
  if (!car || car->BodyMaterialsIndex.empty() || !level || !level->_Car) return std::nullopt;
  CarProperties* props = level->_Car->GetComponentInChildren<CarProperties>(true);
  engine::MeshRenderer* body = props ? props->CarBody.Get() : nullptr;
  const int slot = car->BodyMaterialsIndex.front();
  if (!body || slot < 0 || slot >= static_cast<int>(body->sharedMaterials.size()) ||
      !body->sharedMaterials[slot])
    return std::nullopt;
  return body->sharedMaterials[slot]->GetColor("_Color");
}

}  // namespace

// The component has to sit on the same object as the player's CarProperties; children are not
// searched.
ParticlesManager* ParticlesManager::OfPlayer() {
  CarProperties* player = CarProperties::_CarProperties.Get();
  return player ? player->gameObject().GetComponent<ParticlesManager>() : nullptr;
}

bool ParticlesManager::IsPlayersCar() {
  // Worked out afresh on each call, because PlayCollectiblesParticle can overwrite IsAi. A car
  // without CarProperties counts as an opponent.
  const CarProperties* props = gameObject().GetComponent<CarProperties>();
  IsAi = !props || !props->IsPlayer;
  return !IsAi;
}

void ParticlesManager::ShowAndPlay(engine::ParticleSystem* system) {
  if (!system) return;
  // The object is activated before Play because StopAndHide leaves it inactive.
  system->gameObject().SetActive(true);
  system->Play();
}

void ParticlesManager::StopAndHide(engine::ParticleSystem* system) {
  if (!system) return;
  system->Stop();
  system->gameObject().SetActive(false);
}

void ParticlesManager::Start() {
  // The instance id goes into the seed so that two cars in one world do not share a sequence of
  // pushes.
  jolt_random_.Seed(gameObject().world().seed() * 0x9E3779B97F4A7C15ull + InstanceId());
  if (engine::ParticleSystem* debris = DebrisParticle.Get()) {
    if (auto colour = PlayerBodyColour()) {
      engine::Color c = *colour;
      c.a = 1;
      debris->main.startColor = c;
    }
    // Debris stays where it was thrown.
    debris->transform().SetParent(nullptr, true);
  }
  if (engine::ParticleSystem* portal = PortalOutParticle.Get())
    if (auto colour = PlayerBodyColour()) {
      // Only red, green and blue are replaced; each system keeps its own alpha, unlike the debris
      // above, which is made opaque.
      auto tint = [&](engine::ParticleSystem* p) {
        if (p)
          p->main.startColor = engine::Color(colour->r, colour->g, colour->b, p->main.startColor.a);
      };
      tint(portal);
      engine::Transform& t = portal->transform();
      // The portal's second system is expected on the first child of its first child. Both child
      // counts are checked before stepping down, and a missing one simply leaves that system
      // untinted.
      if (t.ChildCount() > 0 && t.Child(0)->ChildCount() > 0)
        tint(t.Child(0)->Child(0)->gameObject().GetComponent<engine::ParticleSystem>());
    }
}

void ParticlesManager::OnEnable() {
  Subscribe(true);
}

void ParticlesManager::OnDisable() {
  Subscribe(false);
}

void ParticlesManager::Subscribe(bool on) {
  // A car already marked as an opponent never binds. One not yet marked does bind, and its
  // handlers then return at IsPlayersCar. Unbinding ignores the mark, since IsAi can change
  // between OnEnable and OnDisable.
  if (on && IsAi) return;
  hub_.Set(on, [this](EventManager& hub, bool on) {
    hub.OnNitroPlay.Bind(on, this, &ParticlesManager::OnNitroStart);
    hub.OnNitroStop.Bind(on, this, &ParticlesManager::OnNiroStop);
    hub.OnDriftPlay.Bind(on, this, &ParticlesManager::OnDriftStart);
    hub.OnDriftStop.Bind(on, this, &ParticlesManager::OnDriftStop);
    hub.OnParticleColourChange.Bind(on, this, &ParticlesManager::OnParticlesColourChange);
    hub.OnCarBoosterVersionChange.Bind(on, this, &ParticlesManager::OnParticleVersionChange);
    hub.OnCollisionPoint.Bind(on, this, &ParticlesManager::OnCarCollision);
    hub.OnCollectiblePickup.Bind(on, this, &ParticlesManager::OnCollectiblePickup);
    hub.OnStuntPassed.Bind(on, this, &ParticlesManager::StuntPassed);
  });
}

void ParticlesManager::SetNitroImage(const std::string& sprite) {
  if (engine::Image* image = VXT_GameLink::Level().NitroImage()) image->sprite = sprite;
}

void ParticlesManager::OnNitroStart() {
  if (!IsPlayersCar()) return;
  engine::Haptics::Medium();
  for (const auto& p : NitroParticles) ShowAndPlay(p.Get());
  SetNitroImage(Nitrov1Sprite);
}

void ParticlesManager::OnNiroStop() {
  if (!IsPlayersCar()) return;
  for (const auto& p : NitroParticles) StopAndHide(p.Get());
  SetNitroImage(NormalNitroSprite);
}

void ParticlesManager::OnDriftStart() {
  if (!IsPlayersCar()) return;
  engine::Haptics::Medium();
  for (const auto& p : DriftParticles) ShowAndPlay(p.Get());
}

void ParticlesManager::OnDriftStop() {
  if (!IsPlayersCar()) return;
  for (const auto& p : DriftParticles) StopAndHide(p.Get());
}

void ParticlesManager::OnParticleVersionChange(ButtonType Type, int Version) {
  if (Type != ButtonType::Nitro || !IsPlayersCar()) return;
  EventManager* hub = EventManager::instance.Get();
  // Stage 1 changes only the colour, to blue, as OnNitroStart has already set the first-stage
  // sprite. Stage 2 changes the sprite and turns the flames red. Any other number does nothing.
  if (Version == 1) {
    if (hub) hub->OnParticleColourChange.Invoke(ParticleType::Nitro, engine::Color(0, 0, 1, 1));
  } else if (Version == 2) {
    SetNitroImage(Nitrov2Sprite);
    engine::Haptics::Heavy();
    if (hub) hub->OnParticleColourChange.Invoke(ParticleType::Nitro, engine::Color(1, 0, 0, 1));
  }
}

void ParticlesManager::OnParticlesColourChange(ParticleType Type, engine::Color C) {
  if (Type != ParticleType::Nitro || !IsPlayersCar()) return;
  for (const ParticleModel& entry : NitroParticlesForChange) {
    engine::ParticleSystem* p = entry.Particle.Get();
    if (!p) continue;
    // A flagged start colour takes the new red, green and blue but keeps its alpha, so faint
    // flames stay faint. The colour over lifetime then runs from white to the new colour.
    if (entry.IsStartColourHasToBeChanged)
      p->main.startColor = engine::Color(C.r, C.g, C.b, p->main.startColor.a);
    p->colorOverLifetime.enabled = true;
    p->colorOverLifetime.color = engine::Gradient::TwoKey(engine::Color::White(), C);
  }
}

void ParticlesManager::OnCarCollision(const engine::Collision& collision) {
  if (!IsPlayersCar()) return;
  engine::World& world = gameObject().world();
  VXT_MobileButtons* controls = controls_.Get();
  // The world is searched only when the remembered controls are gone or hidden, which keeps
  // repeated knocks cheap.
  if (!controls || !controls->gameObject().ActiveInHierarchy())
    controls_ = controls = world.FindObjectOfType<VXT_MobileButtons>();
  if (controls) {
    // A new knock starts from the rest place: the last jolt is ended and undone first, so
    // knocks in a row never walk the buttons off their places.
    if (engine::GameObject* last = jolted_.Get(); last && jolting_) {
      StopCoroutine(jolt_);
      last->transform().SetLocalPosition(buttons_rest_);
    }
    engine::GameObject& group = controls->gameObject();
    // Read only after an unfinished jolt has been undone, and before the coroutine starts, because
    // JoltButtons copies this value as its first step.
    buttons_rest_ = group.transform().LocalPosition();
    jolted_ = &group;
    jolting_ = true;
    // Ten pushes over 1.2 seconds are about 0.12 seconds apart, the first reaching up to 7.25 on
    // each axis.
    jolt_ = StartCoroutine(JoltButtons(&group, 1.2f, 7.25f, 10));
  }
  engine::ParticleSystem* debris = DebrisParticle.Get();
  // While a burst is still playing, further knocks shake the buttons but neither buzz nor move the
  // debris.
  if (!debris || debris->isPlaying()) return;
  engine::Haptics::Heavy();
  // A collision without contact points plays the burst wherever the debris last was.
  if (!collision.contacts.empty())
    debris->transform().SetPosition(collision.contacts.front().point);
  ShowAndPlay(debris);
}

void ParticlesManager::OnCollectiblePickup(CollectibleType Type) {
  if (!IsPlayersCar()) return;
  engine::Haptics::Light();
  switch (Type) {
    case CollectibleType::BlueNitro:
    case CollectibleType::OrangeNitro: {
      PlaySound(SoundNames::NitroCollectiblePickup, SoundType::Effect, 1);
      engine::ParticleSystem* burst = CollectiblesParticle.Get();
      // The sound has already played by now, so a car without this burst still gives the pickup
      // sound.
      if (!burst) break;
      const engine::Color c =
          Type == CollectibleType::BlueNitro ? BlueNitroColour : OrangeNitroColour;
      engine::Transform& t = burst->transform();
      // Up to two direct children are coloured; the parent system keeps its own colour.
      for (int i = 0; i < std::min(2, t.ChildCount()); ++i)
        if (auto* child = t.Child(i)->gameObject().GetComponent<engine::ParticleSystem>())
          child->main.startColor = c;
      ShowAndPlay(burst);
      break;
    }
    case CollectibleType::Coin:
      PlaySound(SoundNames::CoinPickup, SoundType::Effect, 1);
      ShowAndPlay(CoinParticle.Get());
      break;
    case CollectibleType::Star:
      PlaySound(SoundNames::StarSound, SoundType::Effect, 1);
      ShowAndPlay(CoinParticle.Get());
      break;
  }
}

void ParticlesManager::StuntPassed() {
  if (!IsPlayersCar()) return;
  ShowAndPlay(StuntPassParticle.Get());
}

void ParticlesManager::PlayPortalOutParticles() {
  ShowAndPlay(PortalOutParticle.Get());
}

void ParticlesManager::PlayDestructableParticles(const glm::vec3& Pos,
                                                 DestructableObjectType Type) {
  // The list has no entry for type value 0, so value 1 uses entry 0, value 2 entry 1 and so on.
  const int index = static_cast<int>(Type) - 1;
  if (index < 0 || index >= static_cast<int>(DestructableParticles.size())) return;
  engine::ParticleSystem* burst = DestructableParticles[index].Get();
  if (!burst) return;
  // Detached from its parent, the burst stays where the prop broke instead of moving along with
  // the car.
  burst->transform().SetParent(nullptr, true);
  burst->transform().SetPosition(Pos);
  ShowAndPlay(burst);
  if (Type == DestructableObjectType::Stone)
    PlaySound(SoundNames::StoneBreakingParticle, SoundType::UISource, 1);
}

void ParticlesManager::SetWaterParticlesStatus(bool Status, PuddleType Type) {
  // Every puddle type other than Water uses the mud list.
  for (const auto& ref : Type == PuddleType::Water ? WaterParticles : MudParticles) {
    engine::ParticleSystem* p = ref.Get();
    if (!p) continue;
    p->emission.enabled = Status;
    p->gameObject().SetActive(Status);
    if (Status) p->Play();
  }
}

void ParticlesManager::PlayCollectiblesParticle(bool is_ai) {
  // The caller's answer is stored but does not decide anything here: the burst plays for opponents
  // too.
  IsAi = is_ai;
  ShowAndPlay(CollectiblesParticle.Get());
}

void ParticlesManager::PlayFuelParticles(bool PlaySoundToo) {
  if (PlaySoundToo) PlaySound(SoundNames::FlameThrowerSound, SoundType::UISource, 0.5f);
  ShowAndPlay(CarFireFuelParticle.Get());
}

void ParticlesManager::PlayCarResetParticles() {
  ShowAndPlay(CarResetParticles.Get());
}

engine::Routine ParticlesManager::JoltButtons(engine::Ref<engine::GameObject> group, float duration,
                                              float strength, int vibrato) {
  // A local copy, so the pushes all start from the place that was current when this jolt began.
  const glm::vec3 rest = buttons_rest_;
  const float step = duration / static_cast<float>(std::max(vibrato, 1));
  float elapsed = 0;
  while (elapsed < duration) {
    // Looked up again after each wait, because the buttons may be destroyed in the meantime.
    engine::GameObject* g = group.Get();
    if (!g) co_return;
    // The reach shrinks in a straight line: halfway, at 0.6 of 1.2 seconds, a strength of 7.25
    // allows up to 3.625. Each push is added to the rest place, not to the last push, so errors do
    // not add up.
    const float reach = strength * (1.f - elapsed / duration);
    const glm::vec3 push(jolt_random_.Range(-reach, reach), jolt_random_.Range(-reach, reach), 0.f);
    g->transform().SetLocalPosition(rest + push);
    co_await engine::WaitSeconds(step);
    elapsed += step;
  }
  if (engine::GameObject* g = group.Get()) g->transform().SetLocalPosition(rest);
  // Cleared only after the buttons are back, so the next knock knows there is nothing to undo and
  // takes their present position as the rest place.
  jolting_ = false;
}

engine::Routine ParticlesManager::FuelFlames(float initial_delay) {
  auto running = [] {
    GamePlayManager* level = GamePlayManager::Instance.Get();
    return level && level->CurrentGameState == GameState::RUNNING;
  };
  auto fast = [] {
    GamePlayManager* level = GamePlayManager::Instance.Get();
    VXT_CarControllerV3* car = level ? level->_CarController.Get() : nullptr;
    return car && car->speed > 50.f;
  };
  co_await engine::WaitSeconds(initial_delay);
  // The first burst asks only for speed, not for a running level. Reversing never counts as fast,
  // since the signed speed has to exceed 50.
  if (fast()) PlayFuelParticles(true);
  while (running()) {
    co_await engine::WaitSeconds(12.3f);
    // The state is asked again because the level can end during the wait. Once it is found not
    // running, the loop ends and does not pick up again by itself.
    if (running() && fast()) PlayFuelParticles(true);
  }
}
