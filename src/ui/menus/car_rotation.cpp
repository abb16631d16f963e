/*
 * Turns an object slowly by itself until a drag takes over, then eases it towards the angles the
 * drag asks for. Update gathers the frame's input and hands it to Step, which holds all the motion
 * logic and takes its pointer values and frame time as arguments. The drag state lives in
 * isMouseDragging, targetRotation and currentRotationZ between frames.
 */
#include "ui/menus/car_rotation.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/assets/component_registry.h"
#include "platform/core/clock.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/ui_system.h"

REGISTER_COMPONENT(CarRotation)

namespace {

// fmod keeps the sign of its input, so negatives are shifted: 370 gives 10, and -30 gives 330.
float Wrap360(float degrees) {
  const float d = std::fmod(degrees, 360.f);
  return d < 0 ? d + 360.f : d;
}

}  // namespace

void CarRotation::Start() {
  targetRotation = transform().LocalEulerAngles();
  currentRotationZ = 0.f;
}

void CarRotation::Update() {
  // Two fingers are a pinch, never a turn.
  if (engine::Input::TouchCount() > 1) return;
  bool over_ui = false;
  const bool pressed = engine::Input::GetMouseButtonDown(0);
  // The interface matters only at the press; a drag that later passes over it goes on.
  if (pressed)
    if (engine::UiSystem* ui = gameObject().world().GetSystem<engine::UiSystem>())
      over_ui = ui->IsPointerOverUi(engine::Input::MousePosition());
  Step(engine::Input::GetAxis("Mouse X"), engine::Input::GetAxis("Mouse Y"), pressed,
       engine::Input::GetMouseButtonUp(0), over_ui, engine::Time::deltaTime());
}

void CarRotation::Step(float dx, float dy, bool pressed, bool released, bool over_ui, float dt) {
  mouseX = dx;
  mouseY = dy;
  if (pressed && !over_ui) {
    isMouseDragging = true;
    // The idle spin has moved the stand since the last drag, so without this it would swing back
    // to the old angle.
    targetRotation = transform().LocalEulerAngles();
  }
  if (released) isMouseDragging = false;
  if (!isMouseDragging) {
    transform().Rotate(glm::vec3(0.f, rotationSpeed * dt, 0.f));
    return;
  }
  const glm::vec3 angles{Wrap360(targetRotation.x), Wrap360(targetRotation.y),
                         Wrap360(targetRotation.z)};
  // A mostly vertical drag tilts the stand; any other turns it.
  if (std::fabs(mouseY) > 0.1f && std::fabs(mouseX) < 1.f)
    currentRotationZ =
        std::clamp(currentRotationZ - mouseY * DragrotationSpeed, minZRotation, maxZRotation);
  // Sideways movement turns the stand even in a frame that tilts it. The tilt comes from
  // currentRotationZ, which a new press does not reset.
  targetRotation = glm::vec3(angles.x, angles.y + mouseX * DragrotationSpeed, currentRotationZ);
  const glm::quat from = transform().LocalRotation();
  const glm::quat to = engine::Transform::QuatFromEuler(targetRotation);
  // Covers a share of the remaining way: 0.02 s at 7 is 0.14. The clamp stops a long frame from
  // overshooting.
  transform().SetLocalRotation(glm::slerp(from, to, std::clamp(dt * DragrotationLerp, 0.f, 1.f)));
}
