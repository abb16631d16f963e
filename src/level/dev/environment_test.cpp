/*
 * Passes the build index straight to the scene manager, and does nothing when no manager exists.
 */
#include "level/dev/environment_test.h"

#include "platform/assets/component_registry.h"
#include "platform/assets/scene_manager.h"

REGISTER_COMPONENT(EnvironmentTest)

void EnvironmentTest::LoadScene(int index) {
  if (engine::SceneManager* scenes = engine::SceneManager::Instance()) scenes->LoadScene(index);
}
