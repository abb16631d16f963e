/*
 * Links rows of plus and minus buttons to live values in the chase camera, the effects manager and
 * the drift assist. Init fills each row through Read and hooks up its buttons; a click then runs
 * ChangeValue, which steps and clamps the row's stored value, passes it to Write and refreshes the
 * text. The step size, DifferenceAmount, is shared by all rows and changes through ChangeAmount.
 * Update only refreshes the two readouts.
 */
#include "level/dev/camera_testing.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "level/checkpoints/fake_drift.h"
#include "level/effects/effects_manager.h"
#include "level/vehicle/vxt_car_controller_v3.h"
#include "level/vehicle/vxt_scene_manager.h"
#include "level/vxt_camera.h"
#include "platform/assets/component_registry.h"
#include "platform/render/camera.h"

REGISTER_COMPONENT(CameraTesting)

namespace {

using T = TestButtonPropertyType;

// Offsets are the one kind of value that may go negative, so ChangeValue leaves them unclamped.
bool IsOffset(T type) {
  return type == T::OffsetX || type == T::OffsetY || type == T::OffsetZ;
}

}  // namespace

float CameraTesting::Read(TestButtonPropertyType type) {
  VXT_Camera* chase = EffectsManager::ChaseCamera();
  EffectsManager* fx = EffectsManager::instance.Get();
  FakeDrift* drift = FakeDrift::Instance.Get();
  // A missing owner reads as 0, so its row starts from 0. There is no default case: a new property
  // type needs a case here and one in Write, or it reads 0 and its clicks change nothing in the
  // game.
  switch (type) {
    case T::MinFOV: return chase ? chase->TPSMinimumFOV : 0.f;
    case T::MaxFov: return chase ? chase->TPSMaximumFOV : 0.f;
    case T::Distance: return chase ? chase->TPSDistance : 0.f;
    case T::Height: return chase ? chase->TPSHeight : 0.f;
    case T::FinalDistance: return chase ? chase->MinTpsDistance : 0.f;
    case T::FinalHeight: return chase ? chase->MinTpsHeight : 0.f;
    case T::ReverseDistance: return chase ? chase->ReverseTpsDistance : 0.f;
    case T::ReverseHeight: return chase ? chase->ReverseTpsHeight : 0.f;
    case T::OffsetX: return chase ? chase->TPSOffset.x : 0.f;
    case T::OffsetY: return chase ? chase->TPSOffset.y : 0.f;
    case T::OffsetZ: return chase ? chase->TPSOffset.z : 0.f;
    case T::NitroFovMin: return fx ? fx->Nitro_minTPSFOV : 0.f;
    case T::NitroFovMax: return fx ? fx->Nitro_maxTPSFOV : 0.f;
    case T::RotationDamping: return chase ? chase->TPSRotationDamping : 0.f;
    case T::DriftMin: return drift ? drift->minAngle : 0.f;
    case T::DriftMax: return drift ? drift->maxAngle : 0.f;
  }
  return 0.f;
}

void CameraTesting::Write(TestButtonPropertyType type, float v) {
  VXT_Camera* chase = EffectsManager::ChaseCamera();
  EffectsManager* fx = EffectsManager::instance.Get();
  FakeDrift* drift = FakeDrift::Instance.Get();
  switch (type) {
    // Both field of view limits also go to the effects manager's own copy. Each target is checked
    // separately, so a missing one does not keep the other from being set.
    case T::MinFOV:
      if (chase) chase->TPSMinimumFOV = v;
      if (fx) fx->_OrignalminTPSFOV = v;
      break;
    case T::MaxFov:
      if (chase) chase->TPSMaximumFOV = v;
      if (fx) fx->_OrignalmaxTPSFOV = v;
      break;
    case T::Distance: if (chase) chase->MaxTpsDistance = v; break;
    case T::Height: if (chase) chase->MaxTpsHeight = v; break;
    case T::FinalDistance: if (chase) chase->MinTpsDistance = v; break;
    case T::FinalHeight: if (chase) chase->MinTpsHeight = v; break;
    case T::ReverseDistance: if (chase) chase->ReverseTpsDistance = v; break;
    case T::ReverseHeight: if (chase) chase->ReverseTpsHeight = v; break;
    case T::OffsetX: if (chase) chase->TPSOffset.x = v; break;
    case T::OffsetY: if (chase) chase->TPSOffset.y = v; break;
    case T::OffsetZ: if (chase) chase->TPSOffset.z = v; break;
    case T::NitroFovMin: if (fx) fx->Nitro_minTPSFOV = v; break;
    case T::NitroFovMax: if (fx) fx->Nitro_maxTPSFOV = v; break;
    case T::RotationDamping: if (chase) chase->TPSRotationDamping = v; break;
    case T::DriftMin: if (drift) drift->minAngle = v; break;
    case T::DriftMax: if (drift) drift->maxAngle = v; break;
  }
}

void CameraTesting::Start() {
  if (engine::InputField* field = AmountField.Get()) field->SetText(fmt::format("{}", Amount));
  Invoke("Init", 0.f);
}

void CameraTesting::Init() {
  for (const auto& ref : Properties) {
    TestButtons* row = ref.Get();
    if (!row) continue;
    // The row keeps this value from here on. Clicks step from it and not from the game's current
    // value, so a change made elsewhere is overwritten by the next click.
    row->CurrentValue = Read(row->ButtonType);
    // Only the text is rounded: with a step of 0.001, a value of 60 still shows 60.00 after one
    // click while the stored value has moved.
    if (engine::Text* text = row->ValueTxt.Get())
      text->SetText(fmt::format("{:.2f}", row->CurrentValue));
    // The listeners hold a Ref and look the row up on each click, so they do not depend on the raw
    // pointer of this loop pass.
    engine::Ref<TestButtons> held = row;
    if (engine::Button* plus = row->PlusButton.Get())
      plus->onClick.AddListener(this, [this, held] {
        if (TestButtons* r = held.Get()) ChangeValue(*r, 0.1f);
      });
    if (engine::Button* minus = row->MinusButton.Get())
      minus->onClick.AddListener(this, [this, held] {
        if (TestButtons* r = held.Get()) ChangeValue(*r, -0.1f);
      });
  }
}

void CameraTesting::ChangeAmount() {
  engine::InputField* field = AmountField.Get();
  if (!field) return;
  const std::string& text = field->text;
  float value = 0;
  // The whole text must be one finite number. "0.5" is taken, while "0.5m" and "0,5" stop early,
  // empty text is an error, and "inf" or "nan" parse but fail the finite test. Rejected text keeps
  // the previous step.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec == std::errc() && end == text.data() + text.size() && std::isfinite(value))
    DifferenceAmount = value;
}

void CameraTesting::ChangeValue(TestButtons& row, float amount) {
  // Only the sign of `amount` counts. The buttons pass 0.1 and -0.1, but with DifferenceAmount at
  // 0.5 a click moves the value by 0.5.
  row.CurrentValue += amount > 0 ? DifferenceAmount : -DifferenceAmount;
  // Damping stays within 0 to 1, so 0.95 plus 0.1 ends at 1. Other values stay within 0 to 1000,
  // so 0.05 minus 0.1 ends at 0.
  if (!IsOffset(row.ButtonType))
    row.CurrentValue = row.ButtonType == T::RotationDamping
                           ? std::clamp(row.CurrentValue, 0.f, 1.f)
                           : std::clamp(row.CurrentValue, 0.f, 1000.f);
  // The clamped value is what gets written and shown, so the row, its text and the value sent to
  // the game agree.
  Write(row.ButtonType, row.CurrentValue);
  if (engine::Text* text = row.ValueTxt.Get())
    text->SetText(fmt::format("{:.2f}", row.CurrentValue));
}

void CameraTesting::Update() {
  // The camera and the car are looked up every frame, so the readouts follow a change of either.
  // With one missing, its label keeps the last text.
  VXT_Camera* chase = EffectsManager::ChaseCamera();
  if (engine::Text* fov = CurrentFov.Get())
    if (engine::Camera* cam = chase ? chase->MainCamera() : nullptr)
      fov->SetText(fmt::format("FOV:{:.2f}", cam->fieldOfView));
  // The cast drops the fraction, so a speed of 99.9 shows as 99, while the top speed keeps two
  // decimals.
  if (engine::Text* speed = SpeedTxt.Get())
    if (VXT_CarControllerV3* car = VXT_SceneManager::Instance().activePlayerVehicle.Get())
      speed->SetText(fmt::format("SPEED:{}/{:.2f}", static_cast<int>(car->speed), car->maxspeed));
}
