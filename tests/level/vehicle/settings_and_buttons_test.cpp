// The settings asset's checks and the on-screen button's value.

#include "level/vehicle/vxt_settings.h"
#include "level/vehicle/vxt_ui_controller.h"
#include "platform/assets/data_asset.h"
#include "platform/ui/button.h"
#include "vehicle_test_world.h"

namespace vehicle_test {
namespace {

// Checks the validation of the settings asset and the arithmetic of a button's value. Settings are
// spoiled one field at a time on copies, and each refusal must name its field; the button is
// stepped through fixed frames and compared with rates taken from the live settings.
TEST(VehicleSettingsTest, ShippedAssetLoadsAndBadValuesAreRefusedByName) {
  auto shipped = engine::LoadDataAsset<VXT_Settings>(VXT_Settings::kResource);
  ASSERT_NE(shipped, nullptr);
  std::string error;
  EXPECT_TRUE(shipped->Validate(&error)) << error;
  EXPECT_FALSE(shipped->crashClips.empty());
  struct Case {
    void (*spoil)(VXT_Settings&);
    const char* field;
  } cases[] = {
      {[](VXT_Settings& s) { s.UIButtonSensitivity = 0; }, "UIButtonSensitivity"},
      {[](VXT_Settings& s) { s.UIButtonGravity = -1; }, "UIButtonGravity"},
      {[](VXT_Settings& s) { s.groundMaterials.clear(); }, "groundMaterials"},
      {[](VXT_Settings& s) { s.groundMaterials[0].slip = -0.1f; }, "groundMaterials[0]"},
      {[](VXT_Settings& s) { s.behaviorSelectedIndex = 7; }, "behaviorSelectedIndex"},
      {[](VXT_Settings& s) { s.mobileController = static_cast<MobileController>(9); },
       "mobileController"},
  };
  for (const Case& c : cases) {
    // A copy per case keeps faults from adding up and leaves the shipped asset intact for the
    // checks after the loop.
    VXT_Settings s = *shipped;
    c.spoil(s);
    // Emptied so that a field name from an earlier case cannot satisfy the search.
    error.clear();
    EXPECT_FALSE(s.Validate(&error)) << c.field;
    EXPECT_NE(error.find(c.field), std::string::npos) << error;
  }
  // Unknown ground takes the first entry.
  EXPECT_EQ(shipped->GroundIndex("no such material"), 0);
  // Comparing addresses shows that an index out of range yields the first entry itself, not a
  // copy.
  EXPECT_EQ(shipped->Ground(99), &shipped->groundMaterials[0]);
}

class ButtonValueTest : public VehicleWorld {};

TEST_F(ButtonValueTest, RisesBySensitivityFallsByGravityAndReleasesWhenNotInteractable) {
  engine::GameObject& g = world.CreateObject("Button");
  engine::Button* selectable = g.AddComponent<engine::Button>();
  VXT_UIController* b = g.AddComponent<VXT_UIController>();
  const VXT_Settings& s = VXT_Settings::Instance();
  b->OnPointerDown({});
  Frames(5);
  EXPECT_NEAR(b->input, 5 * kStep * s.UIButtonSensitivity, 1e-4f);
  b->OnPointerUp({});
  Frames(1);
  // With a sensitivity of 3 and a gravity of 5, for example, five frames reach 0.3 and one
  // released frame takes off 0.1.
  EXPECT_NEAR(b->input, 5 * kStep * s.UIButtonSensitivity - kStep * s.UIButtonGravity, 1e-4f);
  Frames(50);
  // Fifty frames would carry the value far below zero if it were not held there.
  EXPECT_EQ(b->input, 0.f);
  b->OnPointerDown({});
  Frames(100);
  EXPECT_EQ(b->input, 1.f);
  selectable->SetInteractable(false);
  Frames(1);
  // No pointer-up was sent; the frame itself must notice that the button cannot be used.
  EXPECT_FALSE(b->pressing);
  // A forced value is held as it is.
  b->ForcedPressing = true;
  // A value between the two ends, so a drift either way would show.
  b->input = 0.4f;
  Frames(10);
  EXPECT_EQ(b->input, 0.4f);
  // Disabling zeroes it.
  b->SetEnabled(false);
  // No frame runs in between, so disabling must do this at once.
  EXPECT_EQ(b->input, 0.f);
}

}  // namespace
}  // namespace vehicle_test
