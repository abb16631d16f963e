/*
 * Checks a car's physics template and reports the first broken rule under the caller's path
 * prefix, such as "Attributes.GearData[1].maxRatio". Table sizes and row order come first, then
 * the single engine values, some of which are limited by one another.
 */
#include "data/car_attributes.h"

#include "data/content_check.h"

bool CarAttributes::Validate(std::string_view path, std::string* error) const {
  ContentCheck c(error);
  const std::string p(path);
  const std::size_t rows = EnumInfoOf(AIDifficulty{}).Entries().size();
  if (Difficulty.size() != rows)
    return c.Fail(p + ".Difficulty", "must have " + std::to_string(rows) +
                                         " rows, one per AIDifficulty value; got " +
                                         std::to_string(Difficulty.size()));
  for (std::size_t i = 0; i < Difficulty.size(); ++i) {
    const std::string row = ContentCheck::At(p + ".Difficulty", i);
    // Rows are found by index, so order matters as much as presence: row 2 must hold Hard, and a
    // swap of two rows fails even though each difficulty is there.
    if (static_cast<std::size_t>(Difficulty[i].Difficulty) != i)
      return c.Fail(row + ".Difficulty",
                    "row " + std::to_string(i) + " must be difficulty " + std::to_string(i) + " (" +
                        std::string(EnumName(static_cast<AIDifficulty>(i))) + ")");
    c.Above(row + ".Difficultyfactor", Difficulty[i].Difficultyfactor, 0);
    c.Above(row + ".MaxSpeed", Difficulty[i].MaxSpeed, 0);
    c.AtLeast(row + "._NitroStartAtPlayerPosition", Difficulty[i]._NitroStartAtPlayerPosition, 0);
  }
  if (c.Ok() && GearData.empty()) c.Fail(p + ".GearData", "needs at least one gear");
  // With c.Ok() in the condition the loop ends at the first bad gear, and does not run when a
  // difficulty row has already failed.
  for (std::size_t i = 0; c.Ok() && i < GearData.size(); ++i) {
    const std::string gear = ContentCheck::At(p + ".GearData", i);
    c.Above(gear + ".maxRatio", GearData[i].maxRatio, 0);
    c.Above(gear + ".maxSpeed", GearData[i].maxSpeed, 0);
    c.AtLeast(gear + ".targetSpeedForNextGear", GearData[i].targetSpeedForNextGear, 0);
  }
  c.Above(p + ".minEngineRPM", minEngineRPM, 0);
  // The lower limit is the field checked just before, which gives 0 < minEngineRPM < maxEngineRPM;
  // the defaults 800 and 7000 pass.
  c.Above(p + ".maxEngineRPM", maxEngineRPM, minEngineRPM);
  // This line and the next give 0 < gearShiftDownRPM < gearShiftUpRPM. Equal values fail, so there
  // is a gap between shifting up and shifting down.
  c.Above(p + ".gearShiftUpRPM", gearShiftUpRPM, gearShiftDownRPM);
  c.Above(p + ".gearShiftDownRPM", gearShiftDownRPM, 0);
  c.Above(p + ".maxEngineTorque", maxEngineTorque, 0);
  c.Range(p + ".engineInertia", engineInertia, 0.02, 0.4);
  c.AtLeast(p + ".brakeTorque", brakeTorque, 0);
  c.Above(p + ".maxspeed", maxspeed, 0);
  c.Above(p + ".Health", Health, 0);
  return c.Ok();
}
