/*
 * Checks the car asset from its folders down to its drift angles. The maxima are tested before the
 * cars because ValidateCar uses them as upper limits. ValidateCar keeps its own result and shares
 * only the error string with Validate, so Validate calls it just while nothing has failed. The
 * later list checks are skipped once a failure is recorded.
 */
#include "data/car_scriptable_object.h"

#include <set>

#include "data/content_check.h"

bool CarScriptableObject::ValidateCar(const CarModel& car, const CarModel& highest,
                                      std::string_view path, std::string* error) {
  // Starts with no failure recorded, so a bad car overwrites whatever text `error` already holds.
  ContentCheck c(error);
  const std::string p(path);
  c.SafeName(p + ".name", car.name);
  c.Enum(p + ".PurchaseType", car.PurchaseType);
  // A car bought with ads needs at least one ad to watch; with the other purchase types a price of
  // 0 passes.
  c.AtLeast(p + ".Price", car.Price, car.PurchaseType == PurchaseType::Ad ? 1 : 0);
  // A rating may equal the maximum but not pass it, which keeps rating / maximum between 0 and 1.
  // With a maximum of 200, 200 is accepted and 201 is not.
  c.Range(p + ".TopSpeed", car.TopSpeed, 0, highest.TopSpeed);
  c.Range(p + ".Acceleration", car.Acceleration, 0, highest.Acceleration);
  c.Range(p + ".Handling", car.Handling, 0, highest.Handling);
  c.Range(p + ".Nitro", car.Nitro, 0, highest.Nitro);
  c.Enum(p + ".CurrentPaint", car.CurrentPaint);
  for (std::size_t i = 0; i < car.BodyMaterialsIndex.size(); ++i)
    c.AtLeast(ContentCheck::At(p + ".BodyMaterialsIndex", i), car.BodyMaterialsIndex[i], 0);
  const TuningUpdates& t = car.CarTuningAttributes;
  c.AtLeast(p + ".CarTuningAttributes.Speed", t.Speed, 0);
  c.AtLeast(p + ".CarTuningAttributes.Acceleration", t.Acceleration, 0);
  c.AtLeast(p + ".CarTuningAttributes.Nitro", t.Nitro, 0);
  c.AtLeast(p + ".CarTuningAttributes.Handling", t.Handling, 0);
  return c.Ok();
}

bool CarScriptableObject::Validate(std::string* error) const {
  ContentCheck c(error);
  c.ResourcePath("CarPrefabPath", CarPrefabPath);
  c.ResourcePath("ModelPrefabPath", ModelPrefabPath);
  c.ResourcePath("VXTThingsPrefabPath", VXTThingsPrefabPath);
  c.ResourcePath("VXTThingsStuntsPrefabPath", VXTThingsStuntsPrefabPath);
  c.ResourcePath("TutorialVXTThingsPrefabPath", TutorialVXTThingsPrefabPath);

  // The garage bars divide by the maxima, the level's tuning by the base rating.
  c.Above("HighestCarAttributes.TopSpeed", HighestCarAttributes.TopSpeed, 0);
  c.Above("HighestCarAttributes.Acceleration", HighestCarAttributes.Acceleration, 0);
  c.Above("HighestCarAttributes.Handling", HighestCarAttributes.Handling, 0);
  c.Above("HighestCarAttributes.Nitro", HighestCarAttributes.Nitro, 0);
  c.Above("BaseCarAttributes.Acceleration", BaseCarAttributes.Acceleration, 0);

  if (c.Ok() && CarsData.empty()) c.Fail("CarsData", "the car list must not be empty");
  // front() on an empty list is undefined behaviour. The check above has then recorded a failure,
  // so c.Ok() is false and front() is not reached.
  if (c.Ok() && !CarsData.front().IsUnlocked)
    c.Fail("CarsData[0].IsUnlocked", "the first car must be unlocked (a fresh install owns it)");
  std::set<std::string> names;
  for (std::size_t i = 0; c.Ok() && i < CarsData.size(); ++i) {
    const std::string path = ContentCheck::At("CarsData", i);
    // The message is already in `error` and c knows nothing of it, so return at once instead of
    // going on to c.Ok().
    if (!ValidateCar(CarsData[i], HighestCarAttributes, path, error)) return false;
    // Names must differ because they select the template file and form part of preference keys;
    // two cars of one name would share both.
    if (!names.insert(CarsData[i].name).second)
      c.Fail(path + ".name", "\"" + CarsData[i].name + "\" is used by an earlier car");
  }

  // A fixed number, not taken from the enum: a new Paints value needs this raised along with a new
  // table entry.
  constexpr std::size_t kPaints = 10;  // Paints 0..9, Orignal included
  if (c.Ok() && _PaintsData.size() != kPaints)
    c.Fail("_PaintsData", "must have " + std::to_string(kPaints) +
                              " entries, one per Paints value; got " +
                              std::to_string(_PaintsData.size()));
  for (std::size_t i = 0; c.Ok() && i < _PaintsData.size(); ++i)
    if (static_cast<std::size_t>(_PaintsData[i].PaintType) != i)
      c.Fail(ContentCheck::At("_PaintsData", i) + ".PaintType",
             "entry " + std::to_string(i) + " must be paint " + std::to_string(i) + " (" +
                 std::string(EnumName(static_cast<Paints>(i))) + ")");

  const DriftAttributes& d = DriftCarAttributes;
  c.Range("DriftCarAttributes.MinimumDriftAngle", d.MinimumDriftAngle, 0, 180);
  // The minimum serves as the lower limit, so the band cannot be reversed: 20 to 50 passes, 50 to
  // 20 fails, and equal angles are allowed.
  c.Range("DriftCarAttributes.MaximumDriftAngle", d.MaximumDriftAngle, d.MinimumDriftAngle, 180);
  c.AtLeast("DriftCarAttributes.RotationDampingWhileDrift", d.RotationDampingWhileDrift, 0);
  return c.Ok();
}
