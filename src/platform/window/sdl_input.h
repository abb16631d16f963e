#pragma once
// SDL events to the engine's input events: keys by name (SDL's names folded to the engine's:
// "Left" -> "left", "Space" -> "space", "N" -> "n"), mouse buttons and motion and touches in
// screen pixels from the lower left, typed text, and the accelerometer in units of gravity
// pointing the way gravity pulls (flat on a table: 0, 0, -1).

#include <optional>
#include <string>

#include <glm/vec3.hpp>

union SDL_Event;

namespace engine {

// The engine's name of an SDL key code; "" for keys without one.
std::string KeyNameOf(int sdl_keycode);
// An accelerometer reading (m/s^2, SDL's axes) in the engine's convention.
glm::vec3 AccelerationOf(const float sdl_values[3]);

}  // namespace engine
