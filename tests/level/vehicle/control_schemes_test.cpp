// The on-screen control schemes: which widgets each shows, how buttons, the steering wheel and
// the tilt become the published inputs, and the auto-throttle scheme driving on its own.

#include <cmath>

#include "level/vehicle/vxt_input_manager.h"
#include "level/vehicle/vxt_mobile_buttons.h"
#include "level/vehicle/vxt_settings.h"
#include "level/vehicle/vxt_ui_controller.h"
#include "level/vehicle/vxt_ui_steering_wheel_controller.h"
#include "platform/automation/script_command.h"
#include "platform/core/dev_mode.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/tween/ui_setup.h"
#include "vehicle_test_world.h"

namespace vehicle_test {
namespace {

// Drives the on-screen controls in a world with a car and follows an input along its path: a
// touch, drag or tilt changes a widget, the buttons' read-out publishes it in the static
// mobileInputs, and the input manager joins it with the keyboard for the car. Steps of this path
// can lie a frame apart, so tests run frames between acting and checking. The scheme lives in a
// shared settings object, which the fixture saves and puts back. A separate test at the end covers
// the developer keys with a rig of its own.
class ControlSchemesTest : public VehicleWorld {
 protected:
  void SetUp() override {
    // Must stay first: googletest calls TearDown even when an ASSERT below fails, and TearDown
    // would then write back settings that were never saved.
    saved_ = VXT_Settings::Instance();
    input = engine::AddUiSystems(world).input;
    ASSERT_NE(SpawnCar(), nullptr);
    ui = engine::Instantiate("UI/VXT_Things");
    ASSERT_NE(ui, nullptr);
    buttons = ui->GetComponent<VXT_MobileButtons>();
    // Gives the car and the widgets some updates before a test starts to read positions and
    // values.
    Frames(25);
  }
  // Puts back the whole settings object, so a test may change other settings than the scheme
  // without cleaning up.
  void TearDown() override { VXT_Settings::Instance() = saved_; }
  // Changes the settings alone; the widgets follow when frames run, so callers run at least one
  // before they check.
  void Scheme(MobileController scheme) {
    VXT_Settings::Instance().mobileController = scheme;
    VXT_Settings::Instance().mobileControllerEnabled = true;
  }
  // The name has to exist under the UI root, since the result of Find is used directly.
  VXT_UIController* Button(const char* name) const {
    return ui->transform().Find(name)->gameObject().GetComponent<VXT_UIController>();
  }
  // Looks at the widget's own switch, not at whether its parents are active.
  bool Shown(const char* name) const {
    return ui->transform().Find(name)->gameObject().ActiveSelf();
  }
  // Queues a single reading, which goes on steering until another comes: the easing test pushes
  // one and runs ten frames on it.
  void Tilt(float x) {
    engine::InputEvent e;
    e.kind = engine::InputEvent::Kind::Acceleration;
    e.vector = glm::vec3(x, 0.f, -1.f);
    input->Push(e);
  }
  // A reference to the live values, not a snapshot. A test that compares before and after must
  // copy the number first, as with first and held below.
  const VXT_Inputs& Published() const { return VXT_MobileButtons::mobileInputs; }
  // Runs an automation command the way the script runner does, one call per frame.
  engine::ScriptStatus Run(std::vector<std::string> words) {
    const engine::ScriptCommands::Entry* entry = engine::ScriptCommands::Find(words.at(0));
    if (!entry) return engine::ScriptStatus::Fail("unknown command " + words[0]);
    // The words are moved away here, so the lookup and its failure message have to use them before
    // this line.
    engine::ScriptArgs args{std::move(words)};
    engine::ScriptContext ctx{world};
    // The count is kept in the context, where the command can tell its first call from a repeat.
    // Sixty calls is the limit, so a command that never finishes fails the test instead of hanging
    // it.
    for (ctx.calls = 0; ctx.calls < 60; ++ctx.calls) {
      engine::ScriptStatus s = entry->run(args, ctx);
      // Done and failed both return at once without a frame, so a command that finishes on its
      // first call takes no game time.
      if (s.kind != engine::ScriptStatus::kPending) return s;
      Frames(1);
    }
    return engine::ScriptStatus::Fail("still pending");
  }

  VXT_Settings saved_;
  engine::InputSystem* input = nullptr;
  engine::GameObject* ui = nullptr;
  VXT_MobileButtons* buttons = nullptr;
};

struct ShownCase {
  MobileController scheme;
  // With tilt steering the left button is hidden and the brake takes its place, which is what
  // brake_at_left records.
  bool left_right, dummy_gas, tilt, wheel, stick, brake_at_left;
};

TEST_F(ControlSchemesTest, EachSchemeShowsItsWidgets) {
  // Both places are read before the first scheme is set, because the tilt schemes move the brake
  // button.
  const glm::vec3 brake_home = Button("BrakeButton")->transform().Position();
  const glm::vec3 left_spot = Button("LeftButton")->transform().Position();
  const ShownCase cases[] = {
      {MobileController::Gyro, false, true, true, false, false, true},
      {MobileController::TouchScreen, true, true, false, false, false, false},
      {MobileController::SteeringWheel, false, true, false, true, false, false},
      {MobileController::Joystick, false, true, false, false, true, false},
      {MobileController::GyroAndAutoThrottle, false, false, true, false, false, true},
  };
  // The cases share one UI, so the order adds to the test: tap-to-steer comes right after a tilt
  // scheme and must bring the brake button back home.
  for (const ShownCase& c : cases) {
    Scheme(c.scheme);
    Frames(2);
    const char* name = EnumInfoOf(c.scheme).NameOf(static_cast<int>(c.scheme)).data();
    EXPECT_EQ(Shown("LeftButton"), c.left_right) << name;
    EXPECT_EQ(Shown("RightButton"), c.left_right) << name;
    EXPECT_EQ(Shown("DummyGasButton"), c.dummy_gas) << name;
    EXPECT_EQ(Shown("TiltIndication"), c.tilt) << name;
    EXPECT_EQ(Shown("SteeringWheel"), c.wheel) << name;
    EXPECT_EQ(Shown("Joystick"), c.stick) << name;
    EXPECT_TRUE(Shown("NOSButton")) << name;  // the car has nitro
    const glm::vec3 brake = Button("BrakeButton")->transform().Position();
    // Exact comparison works because the brake is put on the left button's very position, not
    // eased towards it.
    EXPECT_EQ(brake == left_spot, c.brake_at_left) << name;
    if (!c.brake_at_left) {
      EXPECT_EQ(brake, brake_home) << name;
    }
  }
  // Without nitro on the car the nitro button goes, except in the steering-wheel scheme.
  car->useNOS = false;
  Scheme(MobileController::TouchScreen);
  Frames(2);
  EXPECT_FALSE(Shown("NOSButton"));
  // The tap-to-steer step before this one matters: it hides the nitro button, and this scheme then
  // leaves it hidden. Coming straight from the loop, the button would still be showing.
  Scheme(MobileController::SteeringWheel);
  Frames(2);
  EXPECT_FALSE(Shown("NOSButton"));  // keeps the state it had
}

TEST_F(ControlSchemesTest, TapToSteerRampsTheSteerAndActsOnGasOnlyAtFullValue) {
  Scheme(MobileController::TouchScreen);
  Frames(1);
  // Calls the handler directly with default pointer data, so neither the button's place on the
  // screen nor the input system plays a part.
  Button("RightButton")->OnPointerDown({});
  Button("GasButton")->OnPointerDown({});
  Frames(1);
  EXPECT_EQ(Published().throttleInput, 1.f);  // the gas button jumps to 1
  const float per_frame = VXT_Settings::Instance().UIButtonSensitivity * kStep;
  // Taken after the ramp has begun, so the three frames that follow give exactly three steps,
  // whatever delay there was at the start.
  const float first = Published().steerInput;
  Frames(3);
  EXPECT_NEAR(Published().steerInput - first, 3 * per_frame, 1e-4f);
  // Released, the values fall (the read-out sees them one frame later).
  const float held = Published().steerInput;
  Button("RightButton")->OnPointerUp({});
  Button("GasButton")->OnPointerUp({});
  Frames(2);
  EXPECT_EQ(Published().throttleInput, 0.f);
  EXPECT_LT(Published().steerInput, held);
  // A button that has not reached 1 gives no gas.
  VXT_UIController* gas = Button("GasButton");
  // Makes the gas button ramp like the steer buttons instead of jumping to 1, so there are frames
  // in which it is held but below full.
  gas->IgnoreSenstivity = false;
  gas->OnPointerDown({});
  Frames(5);
  EXPECT_LT(gas->input, 1.f);
  // Five frames in, the button has a value above 0 but below 1, and the published gas is exactly
  // 0, not a fraction. After twenty more it has reached 1 and counts.
  EXPECT_EQ(Published().throttleInput, 0.f);
  Frames(20);
  EXPECT_EQ(Published().throttleInput, 1.f);
}

TEST_F(ControlSchemesTest, TiltSteersThroughTheEasedAccelerometerAndLeavesWithTheScheme) {
  Scheme(MobileController::Gyro);
  Tilt(0.2f);
  Frames(1);
  EXPECT_TRUE(engine::Input::GyroEnabled());
  const float target = 0.2f * VXT_Settings::Instance().gyroSensitivity;
  // Repeats the easing by hand: a frame closes 5 * kStep of the gap that is left, so the steps
  // shrink as the value nears the target and a plain linear ramp would not match.
  float expected = 0;
  for (int i = 0; i < 10; ++i) {
    expected += (target - expected) * 5.f * kStep;
    // The frame for the first step already ran above, after the tilt was pushed.
    if (i > 0) Frames(1);
    EXPECT_NEAR(buttons->gyroInput, expected, 1e-4f) << i;
  }
  EXPECT_NEAR(Published().steerInput, buttons->gyroInput, 1e-6f);
  // Back to tap-to-steer: accelerometer off, no tilt steering, brake button home.
  Scheme(MobileController::TouchScreen);
  Frames(1);
  EXPECT_FALSE(engine::Input::GyroEnabled());
  // The tilt steer must be exactly 0 after one frame: it is dropped with the scheme, not eased
  // out.
  EXPECT_EQ(buttons->gyroInput, 0.f);
  EXPECT_EQ(Published().steerInput, 0.f);
  EXPECT_EQ(Button("BrakeButton")->transform().Position(), buttons->orgBrakeButtonPos);
}

TEST_F(ControlSchemesTest, SteeringWheelHalfATurnClockwiseAndBack) {
  Scheme(MobileController::SteeringWheel);
  Frames(2);
  auto* wheel = ui->transform()
                    .Find("SteeringWheel")
                    ->gameObject()
                    .GetComponent<VXT_UISteeringWheelController>();
  ASSERT_NE(wheel, nullptr);
  const glm::vec2 c = wheel->steeringWheelCenter;
  const float r = 150;
  engine::PointerData p;
  // Straight above the centre, so the drag starts from a bearing of 0 and the angles below are the
  // turn itself.
  p.position = c + glm::vec2(0, r);
  wheel->OnPointerDown(p);
  for (int i = 1; i <= 18; ++i) {
    const float a = glm::radians(10.f * i);
    // At the last step, 180°, the sine is 0 but for rounding and could put the pointer a hair left
    // of the centre line. Holding x at 0.01 or more keeps it on the right side, at a cost of about
    // 0.004°, well inside the tolerance.
    p.position = c + glm::vec2(std::max(r * std::sin(a), 0.01f), r * std::cos(a));
    wheel->OnDrag(p);
    Frames(1);
  }
  EXPECT_NEAR(wheel->steeringWheelAngle, 180.f, 0.05f);
  Frames(1);
  EXPECT_NEAR(wheel->input, 0.67f, 1e-6f);
  Frames(1);  // the buttons' read-out publishes the wheel's value of the frame before
  EXPECT_NEAR(Published().steerInput, 0.67f, 1e-6f);
  // Let go: back to the middle at 2000° per second.
  wheel->OnEndDrag(p);
  const float before = wheel->steeringWheelAngle;
  // Steps the world directly, so the frame length is known to be 1/60 s and the expected turn is
  // 2000 / 60, about 33.3°.
  world.Frame(1.f / 60.f);
  EXPECT_NEAR(before - wheel->steeringWheelAngle, 2000.f / 60.f, 1e-3f);
  // Six frames in all: five bring 180° down to about 13.3°, and the sixth would overshoot, so the
  // exact 0 below shows that the wheel stops at the middle.
  for (int i = 0; i < 5; ++i) world.Frame(1.f / 60.f);
  EXPECT_EQ(wheel->steeringWheelAngle, 0.f);
  // Inside the dead zone the wheel does not turn but takes the new bearing.
  p.position = c + glm::vec2(0, r);
  wheel->OnPointerDown(p);
  // About 3.6 units from the centre, where tiny moves swing the bearing widely: from straight up
  // to this point is about 124°, none of which may turn the wheel.
  p.position = c + glm::vec2(3, -2);
  wheel->OnDrag(p);
  Frames(1);
  EXPECT_EQ(wheel->steeringWheelAngle, 0.f);
  EXPECT_NEAR(wheel->steeringWheelTempAngle, wheel->Bearing(p.position), 1e-4f);
}

TEST_F(ControlSchemesTest, ScriptedTouchesAndTiltDriveTheCar) {
  Scheme(MobileController::TouchScreen);
  Frames(1);
  // Unlike the direct handler calls above, this goes through the script command, which names the
  // widget by a path that includes the UI root.
  EXPECT_EQ(Run({"press", "VXT_Things/GasButton"}).kind, engine::ScriptStatus::kDone);
  EXPECT_EQ(Run({"press", "VXT_Things/LeftButton"}).kind, engine::ScriptStatus::kDone);
  Frames(60);
  EXPECT_EQ(Published().throttleInput, 1.f);
  EXPECT_LT(Published().steerInput, -0.9f);
  EXPECT_GT(car->speed, 3.f);
  EXPECT_LT(car->steerInput, 0.f);
  // Both buttons are let go before the scheme changes, so the steer checked at the end comes from
  // the tilt.
  EXPECT_EQ(Run({"release", "VXT_Things/GasButton"}).kind, engine::ScriptStatus::kDone);
  EXPECT_EQ(Run({"release", "VXT_Things/LeftButton"}).kind, engine::ScriptStatus::kDone);
  Scheme(MobileController::Gyro);
  EXPECT_EQ(Run({"tilt", "0.3"}).kind, engine::ScriptStatus::kDone);
  Frames(60);
  // Sixty frames are enough for the easing to come within 0.01 of its target.
  EXPECT_NEAR(Published().steerInput, 0.3f * VXT_Settings::Instance().gyroSensitivity, 0.01f);
}

// With the on-screen controls on, the keyboard still drives: each input is the stronger of the
// key and the on-screen control, a steer keeping its sign.
TEST_F(ControlSchemesTest, KeysAndOnScreenControlsBothCount) {
  Scheme(MobileController::TouchScreen);
  Frames(1);
  struct Case {
    const char* key;     // held key, or nullptr
    const char* button;  // pressed on-screen button, or nullptr
    float throttle, brake, steer;
  } cases[] = {
      {"w", nullptr, 1, 0, 0},
      {"up", "VXT_Things/BrakeButton", 1, 1, 0},
      {"d", nullptr, 0, 0, 1},
      {"d", "VXT_Things/LeftButton", 0, 0, 1},  // equal strength: the key's steer stays
      {nullptr, "VXT_Things/LeftButton", 0, 0, -1},
      {"left", "VXT_Things/GasButton", 1, 0, -1},
  };
  // Rows follow one another in the same world, so each must release what it pressed.
  for (const Case& c : cases) {
    if (c.key) input->Push(engine::InputEvent::Key(c.key, true));
    if (c.button) ASSERT_EQ(Run({"press", c.button}).kind, engine::ScriptStatus::kDone);
    Frames(60);
    // Read from the input manager, where keys and widgets are joined; the published values used in
    // the other tests hold the on-screen part alone.
    const VXT_Inputs& in = VXT_InputManager::Instance().inputs;
    const std::string what = std::string(c.key ? c.key : "-") + " + " + (c.button ? c.button : "-");
    EXPECT_EQ(in.throttleInput, c.throttle) << what;
    EXPECT_EQ(in.brakeInput, c.brake) << what;
    EXPECT_EQ(in.steerInput, c.steer) << what;
    // Shows that the joined steer also reaches the car, not just the manager.
    EXPECT_EQ(car->inputs.steerInput, c.steer) << what;
    if (c.key) input->Push(engine::InputEvent::Key(c.key, false));
    if (c.button) ASSERT_EQ(Run({"release", c.button}).kind, engine::ScriptStatus::kDone);
    // Time for the ramped values to fall back to 0, so the next row does not start with a leftover
    // steer.
    Frames(60);
  }
}

TEST_F(ControlSchemesTest, AutoThrottleDrivesOnItsOwnUntilTheBrakeIsHeld) {
  Scheme(MobileController::GyroAndAutoThrottle);
  // No button is touched before this point, so the speed comes from the scheme alone.
  Frames(150);
  EXPECT_EQ(Published().throttleInput, 1.f);
  EXPECT_GT(car->speed, 20.f);
  Button("BrakeButton")->OnPointerDown({});
  Frames(1);
  EXPECT_EQ(Published().throttleInput, 0.f);  // the gas value falls below 1 at once
  EXPECT_EQ(Published().brakeInput, 1.f);
  const float rolling = car->speed;
  Frames(50);
  // Compared with the speed at the first braked frame, so this shows real slowing and not just a
  // change in the inputs.
  EXPECT_LT(car->speed, rolling);
}

}  // namespace
}  // namespace vehicle_test

namespace vehicle_test {
namespace {

TEST(DevKeysTest, DeveloperKeysActOnlyWithDev) {
  // Uses a plain rig because no on-screen controls are needed; the input system is added by hand
  // so that key events can be pushed.
  Rig rig;
  engine::InputSystem* input = engine::AddUiSystems(rig.world).input;
  struct Case {
    bool dev;
    bool acts;
  } cases[] = {{false, false}, {true, true}};
  for (const Case& c : cases) {
    engine::SetDevMode(c.dev);
    input->Push(engine::InputEvent::Key("l", true));
    rig.Frames(1);
    // Asked right after the frame that took in the press, since the check is for a key going down.
    EXPECT_EQ(VXT_InputManager::DevKeyDown("l"), c.acts) << "dev " << c.dev;
    // The release needs a frame of its own, or the next row's press would not count as a new one.
    input->Push(engine::InputEvent::Key("l", false));
    rig.Frames(1);
  }
  // Developer mode is global, so it is switched off again for the tests that run later in the same
  // process.
  engine::SetDevMode(false);
}

}  // namespace
}  // namespace vehicle_test
