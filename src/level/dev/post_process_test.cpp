/*
 * Keeps the first live instance in a static reference; a later one destroys its own game object.
 */
#include "level/dev/post_process_test.h"

#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"

REGISTER_COMPONENT(PostProcessTest)

void PostProcessTest::Awake() {
  if (PostProcessTest* first = Instance.Get(); first && first != this) {
    engine::Object::Destroy(gameObject());
    return;
  }
  Instance = this;
}
