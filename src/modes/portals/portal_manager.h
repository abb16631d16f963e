#pragma once
// Runs a portal: the screen flashes white, the level and the car disappear and the tunnel plays
// under the portal's sky while the car is moved to the portal's exit; 2 s in the next part of the
// level switches on, after 4 s the screen flashes again and the car comes out under one of the
// normal skies. Only the first portal entered after the level loads runs, and only while the
// level is running.

#include <functional>
#include <string>
#include <vector>

#include "modes/portals/portal_model.h"
#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/render/material.h"
#include "platform/render/render_codecs.h"

namespace engine {
class Image;
}

class PortalManager : public engine::Component {
  INVOKABLE(PortalManager, LOADNEXTENV, DelayedPortalExit)

 public:
  std::vector<engine::SharedMaterial> PortalSkybox;  // by PortalType
  std::vector<engine::SharedMaterial> NormalSkybox;
  std::vector<engine::SharedMaterial> PortalMaterials;  // by PortalType
  engine::Ref<engine::GameObject> Environment;
  engine::Ref<engine::GameObject> Portal;
  std::string PortalPrefab;
  engine::Ref<PortalModel> _CurrentPortal;
  engine::Ref<engine::Image> FadeImg;
  RECORD_FIELDS(PortalSkybox, NormalSkybox, PortalMaterials, Environment, PortalPrefab, FadeImg)

  void OnEnable() override;
  void OnDisable() override;

  void OnPortalEnter(PortalModel* portal);
  void OnPotalExit();
  void StartPortal();
  void ExitPortal();
  void LOADNEXTENV();
  void DelayedPortalExit();

  // The overlay's alpha moves from where it is to `target` over `duration`; a flash in fades back
  // out over 0.2 s and runs `done`.
  engine::Routine FadeImage(bool fade_in, float duration, float target, std::function<void()> done);

  bool Started() const { return static_cast<bool>(_portalRoutine); }

 private:
  void Subscribe(bool on);
  // The entry of `list` for the current portal's type, or null with a logged error.
  engine::SharedMaterial ForType(const std::vector<engine::SharedMaterial>& list,
                                 const char* what) const;
  void BuildTunnel();

  engine::RoutineHandle _portalRoutine;  // set when a sequence starts; never cleared
};
