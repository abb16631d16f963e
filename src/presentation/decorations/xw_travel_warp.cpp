/*
 * Runs a warp as a state machine stepped once a frame in LateUpdate. Awake builds the hidden
 * tunnel as a child object with its own material. Raising `Warp` takes over the scene's objects
 * and starts the acceleration; lowering it winds the multiplier down to zero, after which the
 * objects are released. That one multiplier drives the push on the taken objects, the sound and
 * the tunnel's strength, so the state step comes before all three.
 */
#include "presentation/decorations/xw_travel_warp.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/assets/component_registry.h"
#include "platform/audio/audio_source.h"
#include "platform/core/clock.h"
#include "platform/core/mesh.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"

REGISTER_COMPONENT(XW_TravelWarp)

namespace {
// At or below this a strength is written as zero and a decelerating warp counts as finished.
constexpr float kStill = 0.0001f;
constexpr int kDeepSpaceLayer = 20;
}  // namespace

// A tube of radius 250 along y, from 50000 down to -50000; its first and last rows shrink to the
// axis, which closes the ends.
engine::Mesh XW_TravelWarp::TunnelMesh() {
  engine::Mesh m;
  m.name = "WarpTunnel";
  for (int c = 0; c <= 16; ++c) {
    // Column 16 wraps back to angle 0, so it lies exactly on column 0 while carrying its own
    // texture coordinates.
    const float theta = glm::radians(static_cast<float>(c % 16) / 16.f * 360.f);
    for (int j = 0; j <= 8; ++j) {
      const float y = 50000.f - 12500.f * static_cast<float>(j);
      const float r = (j == 0 || j == 8) ? 0.f : 250.f;
      const int index = 9 * c + j;
      m.vertices.emplace_back(std::cos(theta) * r, y, std::sin(theta) * r);
      m.normals.emplace_back(-std::cos(theta), 0.f, -std::sin(theta));
      m.uvs.emplace_back(static_cast<float>(index) / 16.f, static_cast<float>(j) / 9.f);
    }
  }
  for (int c = 0; c < 16; ++c)
    for (int j = 0; j < 8; ++j) {
      // Vertices are stored column by column, nine to each, so v + 9 is the same row one column
      // on. For c = 1 and j = 2, v is 11 and the quad joins 11, 12, 20 and 21.
      const auto v = static_cast<std::uint32_t>(9 * c + j);
      m.indices.insert(m.indices.end(), {v + 9, v + 1, v, v + 10, v + 1, v + 9});
    }
  return m;
}

void XW_TravelWarp::Awake() {
  engine::GameObject& effect = gameObject().world().CreateObject("WarpEffect", &transform());
  effect.transform().SetLocalPosition(glm::vec3(0.f));
  // Lays the tube's y axis along the object's own z axis.
  effect.transform().SetLocalEulerAngles(glm::vec3(90, 0, 0));
  _warpEffectTransform = &effect;
  effect.AddComponent<engine::MeshFilter>()->SetMesh(
      std::make_shared<const engine::Mesh>(TunnelMesh()));
  _renderer = effect.AddComponent<engine::MeshRenderer>();
  _material = std::make_shared<engine::Material>("Skyvane/XW_WarpFXDistortion");
  _material->SetTexture("_NoiseTex", warpTexture);
  _material->SetTextureScale("_NoiseTex", textureTiling);
  _renderer->sharedMaterials = {_material};
  _spaceCamera = engine::Camera::main();
  _renderer->SetEnabled(false);
  SetStrength(0.f);
  _rigidbody = gameObject().GetComponent<engine::Rigidbody>();
  SetSpeed(visualTextureSpeed);
}

void XW_TravelWarp::SetStrength(float strength) {
  if (_material) _material->SetFloat("_WarpStrength", strength > kStill ? strength : 0.f);
}

void XW_TravelWarp::SetBrightness(float brightness) {
  if (_material) _material->SetFloat("_WarpBrightness", brightness);
}

void XW_TravelWarp::SetSpeed(float speed) {
  if (_material) _material->SetFloat("_WarpSpeed", speed);
}

void XW_TravelWarp::EnableRenderer() {
  if (_renderer && !_renderer->engine::Component::Enabled()) _renderer->SetEnabled(true);
}

void XW_TravelWarp::DisableRenderer() {
  if (_renderer && _renderer->engine::Component::Enabled()) _renderer->SetEnabled(false);
}

// One matching rule is enough to leave an object out.
bool XW_TravelWarp::Excluded(const engine::GameObject& o) const {
  if (excludeCameras && o.GetComponent<engine::Camera>()) return true;
  if (excludeLights && o.GetComponent<engine::Light>()) return true;
  if (excludeDeepSpaceLayer && o.Layer() == kDeepSpaceLayer) return true;
  if (std::find(excludedLayers.begin(), excludedLayers.end(), o.Layer()) != excludedLayers.end())
    return true;
  if (std::find(excludedTags.begin(), excludedTags.end(), o.Tag()) != excludedTags.end())
    return true;
  for (const auto& e : excludedObjects)
    if (e.Get() == &o) return true;
  // Walks up the parents, so everything below this object is left out too, the tunnel included.
  if (excludeSelf)
    for (const engine::Transform* t = &o.transform(); t; t = t->Parent())
      if (t == &transform()) return true;
  return false;
}

void XW_TravelWarp::Gather() {
  _warpObjects.clear();
  std::vector<engine::GameObject*> stack(gameObject().world().Roots().begin(),
                                         gameObject().world().Roots().end());
  while (!stack.empty()) {
    engine::GameObject* o = stack.back();
    stack.pop_back();
    // Children are queued before the test below, so the children of an excluded object are still
    // judged on their own.
    for (engine::Transform* child : o->transform().Children())
      stack.push_back(&child->gameObject());
    if (Excluded(*o)) continue;
    WarpObject w;
    w.gameObject = o;
    w.position = o->transform().Position();
    if (auto* collider = o->GetComponent<engine::Collider>()) {
      w.collider = collider;
      // The state must be saved before the collider is switched off, since Release restores it
      // from here.
      w.colliderEnabled = collider->Enabled();
      collider->SetEnabled(false);
    }
    _warpObjects.emplace(o, std::move(w));
  }
}

// Emptying the list makes a second call harmless, as when OnDestroy follows OnDisable. The
// references are tested because an object may be gone by the time the warp ends.
void XW_TravelWarp::Release() {
  for (auto& [key, w] : _warpObjects) {
    if (w.hidden && w.gameObject) w.gameObject->SetActive(true);
    if (w.collider) w.collider->SetEnabled(w.colliderEnabled);
  }
  _warpObjects.clear();
}

void XW_TravelWarp::OnDisable() {
  // A warp cut short leaves nothing switched off behind it.
  Release();
  if (warpState != WarpState::NONE) {
    WarpSpeedMultiplier = 0.f;
    warpState = WarpState::NONE;
    DisableRenderer();
  }
}

void XW_TravelWarp::OnDestroy() {
  Release();
}

void XW_TravelWarp::LateUpdate() {
  if (!_spaceCamera) {
    _spaceCamera = engine::Camera::main();
    return;
  }
  const float dt = engine::Time::deltaTime();
  const glm::vec3 position = transform().Position();
  const glm::vec3 d = position - _previousPosition;
  _previousPosition = position;
  const float cap = maxSpeed + _ultraSpeedAddon;
  // A lowered cap takes effect at once: with a maximum of 20 and an addon of 10 the multiplier can
  // reach 30, and it drops to 20 when the addon returns to 0. It also trims the last acceleration
  // step if that overshot.
  WarpSpeedMultiplier = std::min(WarpSpeedMultiplier, cap);

  switch (warpState) {
    case WarpState::NONE:
      // With no warp running or requested, the sound and shader updates below are skipped.
      if (!Warp) return;
      Gather();
      _previousPosition = position;
      EnableRenderer();
      warpState = WarpState::ACCELERATE;
      break;
    case WarpState::ACCELERATE:
      if (WarpSpeedMultiplier < cap)
        WarpSpeedMultiplier += acceleration * dt;
      else
        warpState = WarpState::WARP;
      if (!Warp) warpState = WarpState::DECELERATE;
      break;
    case WarpState::WARP:
      // Distances are measured anew each frame because the push below keeps moving the objects
      // away. `hidden` marks only those switched off here, so objects that were already inactive
      // are not switched on later.
      for (auto& [key, w] : _warpObjects)
        if (w.gameObject && w.gameObject->ActiveSelf() &&
            glm::distance(w.gameObject->transform().Position(), position) > warpSpeedHideDistance) {
          w.gameObject->SetActive(false);
          w.hidden = true;
        }
      if (!Warp)
        warpState = WarpState::DECELERATE;
      else if (WarpSpeedMultiplier < cap)
        warpState = WarpState::ACCELERATE;
      break;
    case WarpState::DECELERATE:
      // Warp asked for again while winding down: speed up from here with the objects taken.
      if (Warp) {
        warpState = WarpState::ACCELERATE;
        break;
      }
      if (WarpSpeedMultiplier > kStill) {
        WarpSpeedMultiplier -= acceleration * dt;
        // Hidden objects come back on the first slowing frame, while the tunnel is still visible.
        for (auto& [key, w] : _warpObjects)
          if (w.hidden && w.gameObject) {
            w.gameObject->SetActive(true);
            w.hidden = false;
          }
      } else {
        WarpSpeedMultiplier = 0.f;
        DisableRenderer();
        Release();
        warpState = WarpState::NONE;
        return;
      }
      break;
  }

  if (engine::AudioSource* audio = audioSourceWarp.Get()) {
    // With `maxSpeed` 20, a multiplier of 10 gives volume 0.5 and pitch 1. At 30 the volume stays
    // at 1 but the pitch goes on to 2.
    audio->volume = std::clamp(WarpSpeedMultiplier / maxSpeed, 0.f, 1.f);
    audio->pitch = WarpSpeedMultiplier / maxSpeed + 0.5f;
  }
  float strength = 0.f;
  const float moved = glm::length(d);
  // Below this movement there is no dependable direction to push along, and the test also keeps
  // the division from meeting zero. The tunnel's strength then stays 0.
  if (moved > 0.1f) {
    const glm::vec3 push = -(d / moved) * WarpSpeedMultiplier * dt * surroundingObjectMultiplier;
    for (auto& [key, w] : _warpObjects)
      if (w.gameObject)
        w.gameObject->transform().SetPosition(w.gameObject->transform().Position() + push);
    // Grows with the square of the multiplier: with the default settings 5 gives 0.2 x 25 / 20 =
    // 0.25, and 10 already reaches the limit of 1.
    strength = std::clamp(
        visualWarpEffectMagnitude * WarpSpeedMultiplier * WarpSpeedMultiplier / maxSpeed, 0.f, 1.f);
  }
  SetStrength(strength);
  if (engine::Rigidbody* body = _rigidbody.Get()) {
    // The spin is turned from world axes into the object's own before it bends the tunnel; a body
    // at rest gives zero without dividing by its speed.
    const glm::vec3 w = body->AngularVelocity();
    const float speed = glm::length(w);
    const glm::vec3 local =
        speed > 0.f ? glm::inverse(transform().Rotation()) * (w / speed) * speed : glm::vec3(0.f);
    if (_material) _material->SetVector("_WarpBend", glm::vec4(local, 0.f));
  }
  // The main camera is looked up each frame, so the radius follows a camera switch; a distance of
  // 500 gives 2.1.
  if (engine::Camera* main = engine::Camera::main())
    if (_material)
      _material->SetFloat("_WarpRadiusMultiplier",
                          glm::distance(main->transform().Position(), position) / 500.f * 2.1f);
}
