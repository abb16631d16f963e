#include "platform/window/sdl_input.h"

#include <SDL.h>

#include "platform/input/key_names.h"

namespace engine {

std::string KeyNameOf(int code) {
  switch (code) {
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return "control";
    case SDLK_LALT:
    case SDLK_RALT:
      return "alt";
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return "return";
    default:
      break;
  }
  const char* name = SDL_GetKeyName(static_cast<SDL_Keycode>(code));
  if (!name || !*name) return "";
  return CanonicalKeyName(name);
}

glm::vec3 AccelerationOf(const float v[3]) {
  // SDL reports the push that holds the device up (away from the earth); the game reads the pull.
  return glm::vec3(-v[0], -v[1], -v[2]) / SDL_STANDARD_GRAVITY;
}

}  // namespace engine
