#pragma once
// How fast a point carried by a simulated body moves. Measured from the point's frame-to-frame
// displacement it would read zero in a frame without a physics step and too fast in a frame with
// one (frames and physics steps run at different rates): a body's own velocity is the true one.

#include <glm/vec3.hpp>

namespace engine {
class GameObject;
}

namespace engine::detail {

// The velocity of `point` on the dynamic body that carries `object` (the object's own or a
// parent's); false when no dynamic body carries it.
bool BodyPointVelocity(const GameObject& object, const glm::vec3& point, glm::vec3& velocity);

}  // namespace engine::detail
