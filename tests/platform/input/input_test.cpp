// The input service: key edges that last exactly one frame and are seen by Update, axes eased
// by their keys or set by a script, touch phases with the simulated mouse, pinch and tilt.

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"

namespace engine {
namespace {

class KeyWatcher : public Component {
 public:
  struct Seen {
    bool down, held, up;
    friend bool operator==(const Seen&, const Seen&) = default;
  };
  std::vector<Seen> frames;
  // Asks for the same key in both cases, since key names must match whatever their case. One entry
  // per frame makes the edges countable.
  void Update() override {
    frames.push_back({Input::GetKeyDown("E"), Input::GetKey("e"), Input::GetKeyUp("E")});
  }
};

class InputTest : public ::testing::Test {
 public:
  // The members depend on their order: world must exist before AddSystem, and input before state
  // takes its reference.
  InputTest() : input(world.AddSystem(std::make_unique<InputSystem>(world))) {}
  // A quarter second per frame keeps the axis sums short: 3 per second moves an axis by 0.75.
  void Frame(float dt = 0.25f) { world.Frame(dt); }
  World world;
  InputSystem& input;
  InputState& state = input.state();
};

TEST_F(InputTest, KeyEdgesLastOneFrameAndUpdateSeesThem) {
  auto* w = world.CreateObject("Watcher").AddComponent<KeyWatcher>();
  input.Push(InputEvent::Key("E", true));
  Frame();
  Frame();
  input.Push(InputEvent::Key("e", false));
  Frame();
  Frame();
  input.Push(InputEvent::Key("E", true));
  input.Push(InputEvent::Key("E", false));  // a tap within one frame
  Frame();
  using S = KeyWatcher::Seen;
  // One row per frame: press, hold, release, idle, tap. The tap shows both edges but is not held,
  // because the key is up again when Update looks.
  EXPECT_EQ(w->frames, (std::vector<S>{{true, true, false},
                                       {false, true, false},
                                       {false, false, true},
                                       {false, false, false},
                                       {true, false, true}}));
}

TEST_F(InputTest, AxesEaseWithTheirKeysAndScriptOverridesWin) {
  input.Push(InputEvent::Key("d", true));
  Frame();
  EXPECT_FLOAT_EQ(state.GetAxis("Horizontal"), 0.75f) << "sensitivity 3 per second";
  EXPECT_FLOAT_EQ(state.GetAxisRaw("Horizontal"), 1.f);
  Frame();
  // 0.75 + 0.75 would be 1.5; the axis stops at 1.
  EXPECT_FLOAT_EQ(state.GetAxis("Horizontal"), 1.f);
  input.Push(InputEvent::Key("d", false));
  input.Push(InputEvent::Key("LeftArrow", true));
  Frame();
  // From 1 the axis drops to 0 and then moves by -0.75. Without the snap it would still be at
  // 0.25.
  EXPECT_FLOAT_EQ(state.GetAxis("Horizontal"), -0.75f) << "reversing snaps through 0";

  input.Push(InputEvent::Axis("Horizontal", 0.4f));
  Frame();
  EXPECT_FLOAT_EQ(state.GetAxis("Horizontal"), 0.4f);
  input.Push(InputEvent::ReleaseAxis("Horizontal"));
  Frame();
  // Easing goes on from the -0.75 the keys had reached. Starting from the script's 0.4 would snap
  // to 0 and give only -0.75.
  EXPECT_FLOAT_EQ(state.GetAxis("Horizontal"), -1.f) << "back to the held key";

  LogCapture log;
  EXPECT_EQ(state.GetAxis("Throttle"), 0.f);
  EXPECT_EQ(state.GetAxis("Throttle"), 0.f);
  // Two reads of an undefined axis give 0 each but only one log line, so polling it every frame
  // does not flood the log.
  EXPECT_EQ(log.Count("input axis 'Throttle' is not defined"), 1);
}

TEST_F(InputTest, TouchPhasesDriveTheMouseFromTheFirstFingerAndPinchFromTwo) {
  using K = InputEvent::Kind;
  input.Push(InputEvent::Touch(K::TouchDown, 1, {100, 100}));
  Frame();
  ASSERT_EQ(state.TouchCount(), 1);
  EXPECT_EQ(state.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_TRUE(state.GetMouseButtonDown(0));
  EXPECT_EQ(state.MousePosition(), glm::vec2(100, 100));

  input.Push(InputEvent::Touch(K::TouchDown, 2, {300, 100}));
  Frame();
  EXPECT_EQ(state.GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_FALSE(state.GetMouseButtonDown(0));
  EXPECT_TRUE(state.GetMouseButton(0));
  EXPECT_FLOAT_EQ(state.PinchDistance(), 200.f);

  input.Push(InputEvent::Touch(K::TouchMove, 2, {400, 100}));
  input.Push(InputEvent::Touch(K::TouchMove, 1, {50, 100}));
  Frame();
  EXPECT_EQ(state.GetTouch(1).phase, TouchPhase::Moved);
  EXPECT_EQ(state.GetTouch(1).deltaPosition, glm::vec2(100, 0));
  // The fingers are now at x 400 and 50, hence 350; the previous distance is the 200 of the frame
  // before.
  EXPECT_FLOAT_EQ(state.PinchDistance(), 350.f);
  EXPECT_FLOAT_EQ(state.PreviousPinchDistance(), 200.f);
  EXPECT_EQ(state.MousePosition(), glm::vec2(50, 100)) << "the mouse follows the first finger";
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), -5.f) << "50 pixels left x 0.1";

  input.Push(InputEvent::Touch(K::TouchUp, 1, {50, 100}));
  Frame();
  // A lifted finger stays listed for one frame, so that its end can be seen.
  EXPECT_TRUE(state.GetTouch(0).ended);
  EXPECT_TRUE(state.GetMouseButtonUp(0));
  Frame();
  EXPECT_EQ(state.TouchCount(), 1) << "an ended touch is gone the frame after";
  // The remaining touch moves down to index 0, so a finger has to be followed by its fingerId, not
  // by its index.
  EXPECT_EQ(state.GetTouch(0).fingerId, 2);
  EXPECT_FALSE(state.GetMouseButton(0)) << "the second finger does not take over the mouse";
}

TEST_F(InputTest, TiltSetsTheAccelerometer) {
  EXPECT_FALSE(Input::HasAccelerometer());
  // Until a tilt event arrives the reading is a device at rest, with gravity along -z.
  EXPECT_EQ(Input::Acceleration(), glm::vec3(0, 0, -1));
  input.Push(InputEvent::Tilt({0.3f, 0, -1}));
  Frame();
  EXPECT_TRUE(Input::HasAccelerometer());
  EXPECT_FLOAT_EQ(Input::Acceleration().x, 0.3f);
}

}  // namespace
}  // namespace engine
