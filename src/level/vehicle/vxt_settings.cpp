/*
 * Checks the settings asset, loads it once with a built-in fallback, and maps a ground's name to
 * its table index. Load keeps the owning pointer for the rest of the run and stores a raw one in
 * loaded_, which Instance returns from then on.
 */
#include "level/vehicle/vxt_settings.h"

#include "platform/assets/data_asset.h"

bool VXT_Settings::Validate(std::string* error) const {
  auto fail = [error](std::string what) {
    *error = std::move(what);
    return false;
  };
  if (!EnumInfoOf(mobileController).Contains(static_cast<int>(mobileController)))
    return fail("mobileController: not a MobileController value");
  if (UIButtonSensitivity <= 0) return fail("UIButtonSensitivity: must be above 0");
  if (UIButtonGravity <= 0) return fail("UIButtonGravity: must be above 0");
  if (groundMaterials.empty()) return fail("groundMaterials: at least one ground is needed");
  for (std::size_t i = 0; i < groundMaterials.size(); ++i) {
    const VXT_GroundMaterial& g = groundMaterials[i];
    if (g.forwardStiffness < 0 || g.sidewaysStiffness < 0 || g.slip < 0 || g.damp < 0)
      return fail("groundMaterials[" + std::to_string(i) + "]: values must not be negative");
  }
  if (behaviorSelectedIndex < -1 || behaviorSelectedIndex >= static_cast<int>(behaviorTypes.size()))
    return fail("behaviorSelectedIndex: must be -1 or index behaviorTypes");
  return true;
}

VXT_Settings& VXT_Settings::Load() {
  static std::shared_ptr<VXT_Settings> held = [] {
    std::shared_ptr<VXT_Settings> s = engine::LoadDataAsset<VXT_Settings>(kResource);
    if (!s) {
      s = std::make_shared<VXT_Settings>();
      // One default ground keeps entry 0, the fallback for unknown ground, present without an
      // asset.
      s->groundMaterials.push_back({});
    }
    return s;
  }();
  loaded_ = held.get();
  return *held;
}

// The first matching name wins. An empty table also gives 0, which Ground then answers with null.
int VXT_Settings::GroundIndex(const std::string& material_name) const {
  for (std::size_t i = 0; i < groundMaterials.size(); ++i)
    if (groundMaterials[i].groundMaterial == material_name) return static_cast<int>(i);
  return 0;
}
