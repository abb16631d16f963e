// Camera shake: how far each mode moves the camera, for how long, and the way back to rest.

#include "presentation/camera_shake.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/transform.h"
#include "platform/core/world.h"

namespace stuntcar::test {
namespace {

// Runs a camera with a CameraShake in a small world and measures how far it strays from its rest
// pose. The fixture poses the camera, adds the component and runs one frame; the tests then call
// ShakeCamera, advance the world and compare position and rotation separately. The fixed frame
// time turns durations into frame counts: 0.5 s is 30 frames.
constexpr float kFrame = 1.f / 60;

float DegreesBetween(const glm::quat& a, const glm::quat& b) {
  // Rounding can leave the product slightly off unit length, which would distort the angle between
  // nearly equal poses.
  return glm::degrees(glm::angle(glm::normalize(glm::inverse(a) * b)));
}

class CameraShakeTest : public ::testing::Test {
 protected:
  CameraShakeTest() {
    world.MakeCurrent();
    engine::GameObject& cam = world.CreateObject("Main Camera");
    // The pose has to be set before the first frame, which is when the component records it as
    // rest.
    cam.transform().SetLocalPosition(rest_position);
    cam.transform().SetLocalEulerAngles({10, 20, 0});
    rest_rotation = cam.transform().LocalRotation();
    shake = cam.AddComponent<CameraShake>();
    shake->shakeDuration2 = 0.5f;
    world.Frame(kFrame);  // Start: the rest pose
  }
  engine::Transform& Camera() { return shake->transform(); }

  engine::World world{7};
  const glm::vec3 rest_position{0, 2, -5};
  glm::quat rest_rotation;
  CameraShake* shake = nullptr;
};

TEST_F(CameraShakeTest, EachModeShakesWithinItsMagnitudeThenReturnsToRest) {
  struct Case {
    bool rotation;
    float speed;
    bool doubleShake;
    float magnitude;  // shakeMagnitude after the request
  };
  // The magnitudes fit speed / 1500, tripled by doubleShake: 120 / 1500 = 0.08, then 0.24.
  // Rotation cases stand first because they expect an offset of exactly 0, and the return from a
  // position shake is only checked to 1e-4.
  const Case cases[] = {
      {true, 120, false, 0.08f},
      {true, 120, true, 0.24f},
      {false, 150, false, 0.1f},
      {false, 150, true, 0.3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << (c.rotation ? "rotation" : "position") << " " << c.doubleShake);
    shake->rotationRotate = c.rotation;
    float max_offset = 0, max_degrees = 0;
    for (int frame = 0; frame < 20; ++frame) {  // requests each frame, as the car does
      shake->ShakeCamera(c.speed, c.doubleShake);
      world.Frame(kFrame);
      max_offset = std::max(max_offset, glm::length(Camera().LocalPosition() - rest_position));
      max_degrees = std::max(max_degrees, DegreesBetween(Camera().LocalRotation(), rest_rotation));
    }
    EXPECT_FLOAT_EQ(shake->shakeMagnitude, c.magnitude);
    if (c.rotation) {
      EXPECT_GT(max_degrees, 0.01f);
      EXPECT_LE(max_degrees, shake->rotationMagnitude);
      EXPECT_EQ(max_offset, 0.f) << "rotation mode leaves the position alone";
    } else {
      EXPECT_GT(max_offset, 0.001f);
      EXPECT_LE(max_offset, c.magnitude);
      EXPECT_LT(max_degrees, 1e-3f) << "position mode leaves the rotation alone";
    }
    // The shake lasts shakeDuration2 after the last request, then eases back.
    for (int frame = 0; frame < 240; ++frame) world.Frame(kFrame);
    // The 240 frames are 4 s: 0.5 s of shake at most, the rest for easing back. The next case
    // starts from this pose.
    EXPECT_LT(glm::length(Camera().LocalPosition() - rest_position), 1e-4f);
    EXPECT_LT(DegreesBetween(Camera().LocalRotation(), rest_rotation), 0.05f);
  }
}

TEST_F(CameraShakeTest, AZeroShakeTimeGivesNoShake) {
  shake->shakeDuration2 = 0;
  for (bool rotation : {true, false}) {
    shake->rotationRotate = rotation;
    for (int frame = 0; frame < 10; ++frame) {
      shake->ShakeCamera(300, true);
      world.Frame(kFrame);
    }
    EXPECT_EQ(Camera().LocalPosition(), rest_position);
    EXPECT_LT(DegreesBetween(Camera().LocalRotation(), rest_rotation), 1e-3f);
  }
}

TEST_F(CameraShakeTest, TheLastCameraCreatedTakesTheRequests) {
  EXPECT_EQ(CameraShake::Instance.Get(), shake);
  CameraShake* second = world.CreateObject("Cutscene Camera").AddComponent<CameraShake>();
  EXPECT_EQ(CameraShake::Instance.Get(), second);
  engine::Object::Destroy(&second->gameObject());
  // Instance is read after a frame has passed since Destroy. It then gives null and does not fall
  // back to the first camera, though that one still exists.
  world.Frame(kFrame);
  EXPECT_EQ(CameraShake::Instance.Get(), nullptr);
}

}  // namespace
}  // namespace stuntcar::test
