#pragma once
// A warp tunnel around a moving object: while `Warp` is on it grows a tube around itself, pushes
// the scene's other objects backwards along its own motion so that they streak past, hides the
// far ones and drives the tunnel shader. The objects it takes over (their colliders switched off)
// get their colliders back when the warp winds down, and also when it is cut short (the
// component or its object switched off, or destroyed).

#include <map>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "data/game_enum.h"
#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/render/material.h"
#include "platform/render/render_codecs.h"
#include "platform/render/texture.h"

namespace engine {
class AudioSource;
class Camera;
class Collider;
class MeshRenderer;
class Rigidbody;
struct Mesh;
}  // namespace engine

GAME_ENUM(WarpState, NONE, ACCELERATE, WARP, DECELERATE)

class XW_TravelWarp : public engine::Component {
 public:
  struct WarpObject {
    engine::Ref<engine::GameObject> gameObject;
    glm::vec3 position{0.f};
    engine::Ref<engine::Collider> collider;
    bool colliderEnabled = false;
    bool hidden = false;  // hidden by distance while at full warp
  };

  engine::SharedTexture warpTexture;
  glm::vec2 textureTiling{1, 10};
  bool excludeDeepSpaceLayer = true;
  bool excludeCameras = true;
  bool excludeLights = true;
  bool excludeSelf = true;
  bool excludeSpaceParticles = true;  // kept for the scenes; excludes nothing
  std::vector<int> excludedLayers;
  std::vector<engine::Ref<engine::GameObject>> excludedObjects;
  std::vector<std::string> excludedTags;
  float acceleration = 10.f;
  float maxSpeed = 20.f;
  float surroundingObjectMultiplier = 20000.f;
  float visualWarpEffectMagnitude = 0.2f;
  float visualTextureSpeed = 0.5f;
  float warpSpeedHideDistance = 20000.f;
  float WarpSpeedMultiplier = 0.f;
  engine::Ref<engine::AudioSource> audioSourceWarp;
  bool Warp = false;
  WarpState warpState = WarpState::NONE;
  RECORD_FIELDS(warpTexture, textureTiling, excludeDeepSpaceLayer, excludeCameras, excludeLights,
                excludeSelf, excludeSpaceParticles, excludedLayers, excludedObjects, excludedTags,
                acceleration, maxSpeed, surroundingObjectMultiplier, visualWarpEffectMagnitude,
                visualTextureSpeed, warpSpeedHideDistance, WarpSpeedMultiplier, audioSourceWarp,
                Warp)

  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

  void SetStrength(float strength);
  void SetBrightness(float brightness);
  void SetSpeed(float speed);
  void SetUltraSpeedAddon(float ultraSpeedAdd) { _ultraSpeedAddon = ultraSpeedAdd; }
  void EnableRenderer();
  void DisableRenderer();

  // The tube: 17 columns by 9 rows, 256 triangles facing inwards.
  static engine::Mesh TunnelMesh();
  const std::map<const engine::GameObject*, WarpObject>& WarpObjects() const {
    return _warpObjects;
  }

 private:
  void Gather();
  // Every taken object shown again and its collider as it was; the list emptied.
  void Release();
  bool Excluded(const engine::GameObject& o) const;

  engine::Ref<engine::GameObject> _warpEffectTransform;
  engine::Ref<engine::MeshRenderer> _renderer;
  engine::SharedMaterial _material;
  engine::Ref<engine::Rigidbody> _rigidbody;
  std::map<const engine::GameObject*, WarpObject> _warpObjects;
  glm::vec3 _previousPosition{0.f};
  engine::Ref<engine::Camera> _spaceCamera;
  float _ultraSpeedAddon = 0.f;
};
