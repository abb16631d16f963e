#pragma once
// The endless road: a short ring of patches; once the player is `changeThreshold` past the end
// of the rearmost patch, that patch moves to the front.

#include <vector>

#include "endless/patch_info.h"
#include "platform/core/component.h"

namespace EndlessRacer {

class EnvironmentManager : public engine::Component {
 public:
  std::vector<PatchInfo> environmentPatches;  // road order, rearmost first
  engine::Ref<engine::GameObject> character;
  float changeThreshold = 50;
  RECORD_FIELDS(environmentPatches, character, changeThreshold)

  float _nextPatchChange = 0;

  void UpdatePatchPositon();

  void Start() override;
  void Update() override;
};

}  // namespace EndlessRacer
