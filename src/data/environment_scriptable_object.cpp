/*
 * Checks an authored environments table and describes a problem through `error`. The number of
 * entries is compared with the enumeration first, because an entry's position stands for its
 * EnvironmentType value. The entries are then checked one by one, and the walk ends at the first
 * one that fails, so the two table-wide fields at the end are reached only when every environment
 * has passed.
 */
#include "data/environment_scriptable_object.h"

#include "data/content_check.h"
#include "data/enumerations.h"

namespace {

// Emission colours may be brighter than 1 (HDR); alpha never.
bool ColourInRange(ContentCheck& c, const std::string& path, const engine::Color& colour,
                   double max = 1) {
  // The chain stops at the first channel that fails. With a `max` of 16, a red of 4 passes but an
  // alpha of 4 does not.
  return c.Range(path + ".r", colour.r, 0, max) && c.Range(path + ".g", colour.g, 0, max) &&
         c.Range(path + ".b", colour.b, 0, max) && c.Range(path + ".a", colour.a, 0, 1);
}

}  // namespace

bool EnvironmentScriptableObject::Validate(std::string* error) const {
  ContentCheck c(error);
  // Taken from the enumeration's own text, so a new enumerator makes a table without an entry for
  // it fail.
  const std::size_t count = EnumInfoOf(EnvironmentType{}).Entries().size();
  if (_EnvironmentsData.size() != count)
    return c.Fail("_EnvironmentsData", "must have " + std::to_string(count) +
                                           " environments, one per EnvironmentType value in "
                                           "order; got " +
                                           std::to_string(_EnvironmentsData.size()));
  for (std::size_t i = 0; i < _EnvironmentsData.size(); ++i) {
    const EnvironmentModel& e = _EnvironmentsData[i];
    const std::string p = ContentCheck::At("_EnvironmentsData", i);
    c.SafeName(p + ".SceneName", e.SceneName);
    // The prefix is completed by a layout name ("Level3", "Full").
    c.ResourcePath(p + ".EnvironmentStartingPointPath", e.EnvironmentStartingPointPath + "Full");
    c.ResourcePath(p + ".WayPointsData", e.WayPointsData);
    c.AtLeast(p + ".TrafficVehicleMinDistanceFromPlayer", e.TrafficVehicleMinDistanceFromPlayer, 0);
    // The minimum distance is the lower bound here: with a minimum of 50, a destroy distance of 40
    // fails.
    c.AtLeast(p + ".TrafficVehicleDestroyDistanceFromPlayer",
              e.TrafficVehicleDestroyDistanceFromPlayer, e.TrafficVehicleMinDistanceFromPlayer);
    ColourInRange(c, p + ".NavMeshPathDrawColour", e.NavMeshPathDrawColour);
    ColourInRange(c, p + "._EmissionNavMeshPathDrawColour", e._EmissionNavMeshPathDrawColour, 16);
    for (std::size_t k = 0; k < e.SpeedLinesColour.size(); ++k)
      ColourInRange(c, ContentCheck::At(p + ".SpeedLinesColour", k), e.SpeedLinesColour[k]);
    c.AtLeast(p + ".TimeLineStartingTime", e.TimeLineStartingTime, 0);
    // The results of the checks above are not looked at one by one; `c` collects them and is asked
    // once per entry.
    if (!c.Ok()) return false;
  }
  c.ResourcePath("TutorialWayPointsData", TutorialWayPointsData);
  c.Range("TyreLayer", TyreLayer, 0, 31);
  return c.Ok();
}
