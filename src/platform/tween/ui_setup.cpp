/*
 * Looks each system up first and creates it only when the lookup gives null, so existing ones are
 * kept; new ones are handed to the world, and the struct carries plain pointers.
 */
#include "platform/tween/ui_setup.h"

#include <memory>

#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/tween/tweens.h"
#include "platform/ui/ui_system.h"

namespace engine {

UiSystems AddUiSystems(World& world) {
  UiSystems s{world.GetSystem<InputSystem>(), world.GetSystem<UiSystem>(),
              world.GetSystem<Tweens>()};
  if (!s.input) s.input = &world.AddSystem(std::make_unique<InputSystem>(world));
  if (!s.ui) s.ui = &world.AddSystem(std::make_unique<UiSystem>(world));
  if (!s.tweens) s.tweens = &world.AddSystem(std::make_unique<Tweens>(world));
  return s;
}

}  // namespace engine
