/*
 * Recycles road patches by comparing the character's z with the cached end of the rearmost one. A
 * move rotates the list, places the patch and refreshes that cache, which must match the new first
 * entry.
 */
#include "endless/environment_manager.h"

#include <algorithm>

#include "platform/assets/component_registry.h"

REGISTER_COMPONENT(EndlessRacer::EnvironmentManager)

namespace EndlessRacer {

void EnvironmentManager::Start() {
  _nextPatchChange =
      environmentPatches.empty() ? 0.f : environmentPatches.front().nextPatchChangeAt();
}

void EnvironmentManager::Update() {
  if (!character || environmentPatches.empty()) return;
  // With a patch end of 200 and a threshold of 50, the move comes once z passes 250, at most one
  // patch a frame.
  if (_nextPatchChange < character->transform().Position().z - changeThreshold)
    UpdatePatchPositon();
}

void EnvironmentManager::UpdatePatchPositon() {
  if (environmentPatches.empty()) return;
  // With one patch there is no last one to follow: it goes to the origin.
  const float end =
      environmentPatches.size() > 1 ? environmentPatches.back().nextPatchChangeAt() : 0.f;
  std::rotate(environmentPatches.begin(), environmentPatches.begin() + 1, environmentPatches.end());
  if (engine::GameObject* moved = environmentPatches.back().PatchObject.Get())
    moved->transform().SetPosition(end * moved->transform().Forward());
  _nextPatchChange = environmentPatches.front().nextPatchChangeAt();
}

}  // namespace EndlessRacer
