/*
 * Runs the portal sequence from the hub's enter event to its exit event. Entering starts a flash
 * whose peak calls `StartPortal`, which ends nitro and drift, moves and hides the car, builds the
 * tunnel and sets two timers. The first switches on the next part of the level; the second starts
 * another flash, whose peak raises the exit event, and `OnPotalExit` brings back the car, camera
 * and canvas. The steps share `_CurrentPortal` and `Portal`, so the portal must be set before the
 * first flash starts.
 */
#include "modes/portals/portal_manager.h"

#include <algorithm>

#include "data/event_manager.h"
#include "level/car_properties.h"
#include "level/checkpoints/fake_drift.h"
#include "level/game_play_manager.h"
#include "level/props/car_particles_link.h"
#include "level/props/player_zone.h"
#include "level/props/track_car.h"
#include "level/props/track_hud_link.h"
#include "level/vehicle/vxt_car_controller_v3.h"
#include "level/vxt_camera.h"
#include "modes/portals/portal_time_line.h"
#include "platform/assets/component_registry.h"
#include "platform/assets/scene_builder.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "platform/ui/image.h"
#include "presentation/decorations/offset_move.h"
#include "presentation/sound_manager.h"
#include "services/ga_manager.h"

REGISTER_COMPONENT(PortalManager)

namespace {

constexpr float kFlashIn = 0.054f;
constexpr float kFlashInAtExit = 0.04f;
constexpr float kFlashOut = 0.2f;

// Returns the level in whatever state it is; `OnPortalEnter` checks for RUNNING itself.
GamePlayManager* RunningLevel() {
  return GamePlayManager::Instance.Get();
}

engine::GameObject* ChaseCameraObject() {
  VXT_Camera* chase = PlayerZone::ChaseCamera();
  return chase ? &chase->gameObject() : nullptr;
}

}  // namespace

void PortalManager::OnEnable() {
  Subscribe(true);
}

void PortalManager::OnDisable() {
  Subscribe(false);
}

void PortalManager::Subscribe(bool on) {
  EventManager* hub = EventManager::instance.Get();
  if (!hub) return;
  hub->OnPortalEnter.Bind(on, this, &PortalManager::OnPortalEnter);
  hub->OnPortalExit.Bind(on, this, &PortalManager::OnPotalExit);
}

void PortalManager::OnPortalEnter(PortalModel* portal) {
  if (!portal) return;
  GamePlayManager* level = RunningLevel();
  // A car carried into a portal by the intro or after the level has ended does not travel.
  if (!level || level->CurrentGameState != GameState::RUNNING) return;
  if (_portalRoutine) {
    engine::Log::Info("PORTAL ROUTINE NOT NULL");
    return;
  }
  _CurrentPortal = portal;
  if (GAManager* ga = GAManager::Instance())
    ga->NewDesignEvent("GamePlay:Mode_" + std::string(EnumName(level->_OnGoingLevel.mode)) +
                       ":Portal:" + std::string(EnumName(portal->Type)));
  // The swap waits for full white, so the car's move and the change of sky happen behind the
  // overlay.
  _portalRoutine = StartCoroutine(FadeImage(true, kFlashIn, 1.f, [this] { StartPortal(); }));
  if (Environment) Environment->SetActive(false);
}

// With a start of 0, a target of 1, a duration of 0.04 and frames of 0.016 s, the alpha goes 0,
// 0.4, 0.8 and then 1. Without an image the waiting and `done` still happen, so the sequence does
// not depend on the overlay.
engine::Routine PortalManager::FadeImage(bool fade_in, float duration, float target,
                                         std::function<void()> done) {
  const float from = FadeImg ? FadeImg->Alpha() : 0.f;
  float elapsed = 0.f;
  while (elapsed < duration) {
    if (FadeImg)
      FadeImg->SetAlpha(from + std::clamp(elapsed / duration, 0.f, 1.f) * (target - from));
    elapsed += engine::Time::deltaTime();
    co_await engine::NextFrame();
  }
  // The last step seldom lands exactly on the duration, so the target is set outright.
  if (FadeImg) FadeImg->SetAlpha(target);
  if (fade_in) {
    // The fade back out runs as its own routine and `done` does not wait for it. Passing false
    // keeps that second fade from starting another.
    StartCoroutine(FadeImage(false, kFlashOut, 0.f, nullptr));
    if (done) done();
  }
}

engine::SharedMaterial PortalManager::ForType(const std::vector<engine::SharedMaterial>& list,
                                              const char* what) const {
  // Without a portal the type is -1, which fails the range check like a type past the end. A list
  // of three entries serves types 0 to 2.
  const int type = _CurrentPortal ? static_cast<int>(_CurrentPortal->Type) : -1;
  if (type < 0 || type >= static_cast<int>(list.size())) {
    engine::Log::Errorf("PortalManager on {}: no {} for portal type {} ({} given)",
                        transform().Path(), what, type, list.size());
    return nullptr;
  }
  return list[static_cast<std::size_t>(type)];
}

void PortalManager::StartPortal() {
  GamePlayManager* level = RunningLevel();
  FakeDrift* drift = FakeDrift::Instance.Get();
  EventManager* hub = EventManager::instance.Get();
  TrackHudLink& hud = TrackHudLink::Hud();
  if (drift && drift->IsUsingNos) {
    hud.ReleaseNitroButton();
    if (hub) hub->OnNitroStop.Invoke();
  }
  if (drift && drift->IsDrifting) {
    // The drift flag and the pose are reset before the event goes out, so listeners already see
    // the drift as over.
    drift->IsDrifting = false;
    drift->transform().SetLocalEulerAngles(glm::vec3(0.f));
    if (hub) hub->OnDriftStop.Invoke();
    hud.HideDriftButton();
  }
  if (SoundManager* sound = SoundManager::Instance.Get())
    sound->PlaySound(SoundNames::PortalEngine, SoundType::Effect, 1, true);
  // A type without a sky keeps the present one.
  if (engine::SharedMaterial sky = ForType(PortalSkybox, "portal sky"))
    engine::RenderSettings::skybox = sky;

  if (level && level->_VXTCanvas) level->_VXTCanvas->SetActive(false);
  // The car is moved while it is still active and only then hidden, so it waits at the exit for
  // the length of the tunnel.
  engine::GameObject* car = TrackCar::PlayerRoot();
  if (car && _CurrentPortal && _CurrentPortal->OutPosition)
    if (auto* controller = car->GetComponent<VXT_CarControllerV3>())
      controller->Teleport(_CurrentPortal->OutPosition->transform());
  if (car) car->SetActive(false);
  if (engine::GameObject* cam = ChaseCameraObject()) cam->SetActive(false);

  BuildTunnel();

  CarProperties* props = CarProperties::_CarProperties.Get();
  if (props && props->IsSideWayCam) {
    if (VXT_Camera* chase = PlayerZone::ChaseCamera()) PlayerZone::SetSideWayCamera(*chase, false);
    props->IsSideWayCam = false;
  }
  // Both delays count from here, after the first flash has peaked, so the car is back roughly 4.1
  // s after entering. They are set even when no tunnel could be built, so the car still comes out.
  // The names must match those in the INVOKABLE list.
  Invoke("LOADNEXTENV", 2.f);
  Invoke("DelayedPortalExit", 4.f);
}

void PortalManager::BuildTunnel() {
  if (PortalPrefab.empty() || !engine::TemplateExists(PortalPrefab)) {
    engine::Log::Errorf("PortalManager on {}: no portal tunnel template '{}'", transform().Path(),
                        PortalPrefab);
    return;
  }
  engine::GameObject* tunnel =
      engine::Instantiate(PortalPrefab, glm::vec3(0.f), glm::quat(1, 0, 0, 0));
  if (!tunnel) return;
  // Kept so that `OnPotalExit` can remove the tunnel.
  Portal = tunnel;
  const int type = _CurrentPortal ? static_cast<int>(_CurrentPortal->Type) : -1;
  if (auto* timeline = tunnel->GetComponentInChildren<PortalTimeLine>(true)) {
    engine::SharedMaterial surface = ForType(PortalMaterials, "tunnel material");
    if (surface && timeline->PortalEffectMesh) {
      // The renderer and the scrolling component get the same material, so the one being scrolled
      // is the one on screen. Without a match the tunnel keeps the material from its template.
      timeline->PortalEffectMesh->sharedMaterials = {surface};
      if (auto* scroll = timeline->PortalEffectMesh->gameObject().GetComponent<OffsetMove>())
        scroll->mymat = surface;
    }
    // All the effects go off first, so whichever were on in the template, only the one for this
    // type can play.
    for (const auto& wrap : timeline->ParticlesWrap)
      if (wrap) wrap->SetActive(false);
    if (type >= 0 && type < static_cast<int>(timeline->ParticlesWrap.size())) {
      if (engine::GameObject* wrap =
              timeline->ParticlesWrap[static_cast<std::size_t>(type)].Get()) {
        wrap->SetActive(true);
        if (auto* particles = wrap->GetComponent<engine::ParticleSystem>()) particles->Play();
      }
    } else {
      engine::Log::Errorf("PortalManager on {}: the tunnel has no particles for portal type {}",
                          transform().Path(), type);
    }
  }
  // Comes last, when the material and particles are already chosen, and also covers a template
  // saved inactive.
  tunnel->SetActive(true);
}

// Runs while the car is still hidden, so the next part of the level is on about two seconds before
// the car returns.
void PortalManager::LOADNEXTENV() {
  if (_CurrentPortal) _CurrentPortal->TurnOnThings();
}

void PortalManager::DelayedPortalExit() {
  StartCoroutine(FadeImage(true, kFlashInAtExit, 1.f, [this] { ExitPortal(); }));
}

// The scene is restored by `OnPotalExit` as a listener of this event, so the manager has to be
// subscribed still.
void PortalManager::ExitPortal() {
  if (EventManager* hub = EventManager::instance.Get()) hub->OnPortalExit.Invoke();
}

void PortalManager::OnPotalExit() {
  if (SoundManager* sound = SoundManager::Instance.Get()) sound->StopSound(SoundType::Effect);
  if (NormalSkybox.empty()) {
    engine::Log::Errorf("PortalManager on {}: no normal skies to come back to", transform().Path());
  } else {
    // The index relies on `Range` leaving out its upper bound: three skies give 0 to 2. The empty
    // list is caught above.
    const int pick = gameObject().world().random().Range(0, static_cast<int>(NormalSkybox.size()));
    engine::RenderSettings::skybox = NormalSkybox[static_cast<std::size_t>(pick)];
  }
  GamePlayManager* level = RunningLevel();
  if (level && level->_VXTCanvas) level->_VXTCanvas->SetActive(true);
  engine::GameObject* car = TrackCar::PlayerRoot();
  // The car comes on before its exit particles are played further down.
  if (car) car->SetActive(true);
  if (engine::GameObject* cam = ChaseCameraObject()) cam->SetActive(true);
  if (engine::GameObject* tunnel = Portal.Get()) {
    // Switching the tunnel off hides it at once, whenever the destruction takes effect.
    tunnel->SetActive(false);
    engine::Object::Destroy(tunnel);
  }
  Portal.Clear();
  if (car) CarParticlesLink::Of(car).PlayPortalOutParticles();
  if (CarProperties* props = CarProperties::_CarProperties.Get()) {
    props->IsSideWayCam = true;
    props->IsForceSetCam = false;
  }
}
