/*
 * Checks the authored booster list and looks records up by type. The count, the valid types and
 * the ban on duplicates together prove that each BoosterType occurs exactly once, so after a
 * passed Validate a Find for a real type does not return nullptr.
 */
#include "data/boosters_scriptable_object.h"

#include <set>

#include "data/content_check.h"

bool BoostersScriptableObject::Validate(std::string* error) const {
  ContentCheck c(error);
  const std::size_t kinds = EnumInfoOf(BoosterType{}).Entries().size();
  if (_BoosterData.size() != kinds)
    return c.Fail("_BoosterData", "must have " + std::to_string(kinds) +
                                      " boosters, one per BoosterType; got " +
                                      std::to_string(_BoosterData.size()));
  // Types seen so far; insert reports false in .second for a repeat.
  std::set<int> types;
  for (std::size_t i = 0; i < _BoosterData.size(); ++i) {
    const BoosterModel& b = _BoosterData[i];
    const std::string p = ContentCheck::At("_BoosterData", i);
    if (!c.Enum(p + ".Type", b.Type)) return false;
    if (!types.insert(static_cast<int>(b.Type)).second)
      return c.Fail(p + ".Type", std::string(EnumName(b.Type)) + " is listed twice");
    if (!c.Enum(p + ".PurchasingType", b.PurchasingType)) return false;
    if (b.PurchasingType == PurchaseType::Money)
      return c.Fail(p + ".PurchasingType", "the shop sells boosters for ads, gems or coins");
    // An ad booster needs at least one ad, while a coin or gem price may be 0.
    c.AtLeast(p + ".PurchasePrice", b.PurchasePrice, b.PurchasingType == PurchaseType::Ad ? 1 : 0);
    c.Above(p + ".Duration", b.Duration, 0);
    // Activity is run-time state, restored from the preferences.
    if (c.Ok() && b.IsActive) c.Fail(p + ".IsActive", "author false");
    // Limits of 0 and 0 admit only 0.
    c.Range(p + ".RemainingTime", b.RemainingTime, 0, 0);
    c.NotEmpty(p + ".BoosterTitle", b.BoosterTitle);
    if (!c.Ok()) return false;
  }
  return true;
}

BoosterModel* BoostersScriptableObject::Find(BoosterType type) {
  for (BoosterModel& b : _BoosterData)
    if (b.Type == type) return &b;
  return nullptr;
}
