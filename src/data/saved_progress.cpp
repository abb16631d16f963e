/*
 * Turns the car and level lists into slash-separated JSON text and lays such text back over lists
 * already loaded from the assets. Reading cuts the text into records, pairs each with a car or
 * level by position, parses it, then mends or refuses it before it reaches the list. A car is
 * replaced as a whole, while a level takes only its star count. No state is kept and no preference
 * is read here: callers pass in the text and the lists, and the key only labels log messages. The
 * unlock rule is a separate step that callers run themselves.
 */
#include "data/saved_progress.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/assets/record_json.h"
#include "platform/assets/resource_path.h"
#include "platform/core/log.h"

namespace SavedProgress {
namespace {

// An empty view counts as blank too, since all_of is true for an empty range. The cast matters
// because isspace is undefined for negative char values, which bytes above 127 can be.
bool IsBlank(std::string_view s) {
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

// A saved attribute outside what the garage can show goes back to the authored value.
void RepairAttribute(float& value, float authored, float highest, std::string_view field,
                     std::vector<std::string>& notes) {
  // Both ends are inclusive. With highest 10 and authored 6, a saved 10 stays, while 10.5, -1 and
  // NaN all become 6.
  if (std::isfinite(value) && value >= 0 && value <= highest) return;
  // The note is built before the assignment so that it reports the rejected value.
  notes.push_back(
      fmt::format("{} {} is outside 0 to {}; using {}", field, value, highest, authored));
  value = authored;
}

// Goes to the nearest allowed count, not back to the authored one: with max 5, a saved 9 becomes 5
// and -2 becomes 0.
void RepairSteps(int& steps, int max, std::string_view field, std::vector<std::string>& notes) {
  // std::clamp needs its upper bound to be no lower than its lower one, so a negative max is
  // raised to 0 first.
  const int fixed = std::clamp(steps, 0, std::max(max, 0));
  if (fixed == steps) return;
  notes.push_back(fmt::format("CarTuningAttributes.{} {} is outside 0 to {}; using {}", field,
                              steps, max, fixed));
  steps = fixed;
}

// Keeps the saved record but mends what would later index out of range or reach a file path.
std::vector<std::string> Repair(CarModel& saved, const CarModel& authored, const CarModel& highest,
                                int max_tuning) {
  // Fields are checked independently and each mended one adds a note, so an empty result means the
  // record was kept exactly as saved.
  std::vector<std::string> notes;
  if (!engine::IsSafeName(saved.name)) {
    notes.push_back(
        fmt::format("name \"{}\" is not a plain name; using \"{}\"", saved.name, authored.name));
    saved.name = authored.name;
  }
  if (!IsEnumValue<PurchaseType>(static_cast<int>(saved.PurchaseType))) {
    notes.push_back(fmt::format("PurchaseType {} is not a purchase type; using {}",
                                static_cast<int>(saved.PurchaseType),
                                EnumName(authored.PurchaseType)));
    saved.PurchaseType = authored.PurchaseType;
  }
  if (saved.Price < 0) {
    notes.push_back(fmt::format("Price {} is negative; using {}", saved.Price, authored.Price));
    saved.Price = authored.Price;
  }
  RepairAttribute(saved.TopSpeed, authored.TopSpeed, highest.TopSpeed, "TopSpeed", notes);
  RepairAttribute(saved.Acceleration, authored.Acceleration, highest.Acceleration, "Acceleration",
                  notes);
  RepairAttribute(saved.Handling, authored.Handling, highest.Handling, "Handling", notes);
  RepairAttribute(saved.Nitro, authored.Nitro, highest.Nitro, "Nitro", notes);
  // An unknown paint becomes Orignal, not the authored paint, unlike the purchase type above.
  if (!IsEnumValue<Paints>(static_cast<int>(saved.CurrentPaint))) {
    notes.push_back(fmt::format("CurrentPaint {} is not a paint; using Orignal",
                                static_cast<int>(saved.CurrentPaint)));
    saved.CurrentPaint = Paints::Orignal;
  }
  // One negative entry discards the whole saved list: {2, -1, 4} is replaced, not shortened to {2,
  // 4}. An empty list passes.
  if (std::any_of(saved.BodyMaterialsIndex.begin(), saved.BodyMaterialsIndex.end(),
                  [](int i) { return i < 0; })) {
    notes.push_back("BodyMaterialsIndex holds a negative index; using the authored list");
    saved.BodyMaterialsIndex = authored.BodyMaterialsIndex;
  }
  TuningUpdates& t = saved.CarTuningAttributes;
  RepairSteps(t.Speed, max_tuning, "Speed", notes);
  RepairSteps(t.Acceleration, max_tuning, "Acceleration", notes);
  RepairSteps(t.Nitro, max_tuning, "Nitro", notes);
  RepairSteps(t.Handling, max_tuning, "Handling", notes);
  return notes;
}

}  // namespace

// The parts are views into the caller's buffer, which must outlive them. Empty text still gives
// one empty part.
std::vector<std::string_view> SplitParts(std::string_view text) {
  std::vector<std::string_view> parts;
  while (true) {
    const size_t slash = text.find('/');
    // Without a further slash, the count is npos and substr takes the whole rest, so the last part
    // is stored before the loop ends.
    parts.push_back(text.substr(0, slash));
    if (slash == std::string_view::npos) break;
    text.remove_prefix(slash + 1);
  }
  return parts;
}

namespace {

// Whether `text` ends inside a JSON string (an odd number of unescaped quotes).
bool EndsInsideString(std::string_view text) {
  // Starting outside a string is right only if the text begins at a record boundary, as
  // SplitRecords arranges.
  bool inside = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (inside && text[i] == '\\') {
      ++i;
    } else if (text[i] == '"') {
      inside = !inside;
    }
  }
  return inside;
}

}  // namespace

// For example, {"name":"A/B"}/{"name":"C"}/ is first cut into four parts; the first two are joined
// again, giving two records and a final empty one.
std::vector<std::string_view> SplitRecords(std::string_view text) {
  const std::vector<std::string_view> parts = SplitParts(text);
  std::vector<std::string_view> records;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::string_view part = parts[i];
    // Grow through the parts that continue an open string; keep the join only when it is one
    // whole record, so a merely corrupt part never swallows the ones after it.
    std::size_t last = i;
    // All parts lie in one buffer, so a view from the start of the first to the end of the last
    // takes in the slashes between them without copying. A quote that never closes runs this to
    // the last part.
    while (last + 1 < parts.size() &&
           EndsInsideString(std::string_view(
               part.data(), parts[last].data() + parts[last].size() - part.data())))
      ++last;
    if (last > i) {
      const std::string_view joined(part.data(),
                                    parts[last].data() + parts[last].size() - part.data());
      // accept only checks the syntax and does not throw. If the join fails, part i goes in alone
      // and the next pass starts at i + 1.
      if (nlohmann::json::accept(joined)) {
        records.push_back(joined);
        i = last;
        continue;
      }
    }
    records.push_back(part);
  }
  return records;
}

// The slash after the last record yields one extra empty part on reading, which matches no car
// when the list is unchanged.
std::string WriteCars(const std::vector<CarModel>& cars) {
  std::string out;
  for (const CarModel& car : cars) {
    out += engine::ToJsonText(car);
    out += '/';
  }
  return out;
}

void ApplyCars(std::string_view text, CarScriptableObject& asset, int max_tuning_upgrades,
               std::string_view key) {
  const std::vector<std::string_view> parts = SplitRecords(text);
  std::vector<CarModel>& cars = asset.CarsData;
  // The shorter side ends the loop: cars beyond the saved parts stay authored, and surplus parts
  // are ignored.
  for (std::size_t i = 0; i < cars.size() && i < parts.size(); ++i) {
    // Skipped without a message; an empty part would otherwise be logged as unreadable JSON.
    if (IsBlank(parts[i])) continue;
    std::string error;
    std::optional<CarModel> saved = engine::FromJsonText<CarModel>(parts[i], &error);
    if (!saved) {
      engine::Log::Errorf(
          "Saved progress \"{}\" part {} (car \"{}\") cannot be read: {}; the car "
          "keeps its authored record",
          key, i, cars[i].name, error);
      continue;
    }
    // The record format cannot hold its own separator: such a record was not written by the game.
    if (saved->name.find('/') != std::string::npos) {
      engine::Log::Errorf(
          "Saved progress \"{}\" part {} (car \"{}\") cannot be read: the name \"{}\" holds "
          "the record separator \"/\"; the car keeps its authored record",
          key, i, cars[i].name, saved->name);
      continue;
    }
    // Repair takes its fallbacks from cars[i], so the saved record may replace that entry only
    // after this loop.
    for (const std::string& note :
         Repair(*saved, cars[i], asset.HighestCarAttributes, max_tuning_upgrades))
      engine::Log::Errorf("Saved progress \"{}\" part {} (car \"{}\"): {}", key, i, cars[i].name,
                          note);
    cars[i] = std::move(*saved);
  }
}

// The nesting, modes outside and levels inside, fixes each level's position and must match the
// count in ApplyLevels.
std::string WriteLevels(const std::vector<ModeModel>& modes) {
  std::string out;
  for (const ModeModel& mode : modes)
    for (const LevelModel& level : mode.LevelsData) {
      out += engine::ToJsonText(level);
      out += '/';
    }
  return out;
}

void ApplyLevels(std::string_view text, std::vector<ModeModel>& modes, std::string_view key) {
  const std::vector<std::string_view> parts = SplitRecords(text);
  // Runs on across modes: if mode 0 has 15 levels, level 2 of mode 1 reads part 17. It advances in
  // the loop header so that a skipped level still uses up its part.
  std::size_t part = 0;
  for (std::size_t m = 0; m < modes.size(); ++m) {
    for (std::size_t l = 0; l < modes[m].LevelsData.size(); ++l, ++part) {
      // A level the save does not cover (the game gained levels) keeps its own stars.
      if (part >= parts.size() || IsBlank(parts[part])) continue;
      std::string error;
      std::optional<LevelModel> saved = engine::FromJsonText<LevelModel>(parts[part], &error);
      LevelModel& level = modes[m].LevelsData[l];
      if (!saved) {
        engine::Log::Errorf(
            "Saved progress \"{}\" part {} (mode {} level {}) cannot be read: {}; "
            "the level keeps {} stars",
            key, part, m, l, error, level.CompletedStarsCount);
        continue;
      }
      // A saved 5 becomes 3 and -1 becomes 0.
      const int stars = std::clamp(saved->CompletedStarsCount, 0, 3);
      if (stars != saved->CompletedStarsCount)
        engine::Log::Errorf(
            "Saved progress \"{}\" part {} (mode {} level {}): {} stars is "
            "outside 0 to 3; using {}",
            key, part, m, l, saved->CompletedStarsCount, stars);
      // Stars are all that is taken over. Laps, timers, prizes and the unlock flag stay as the
      // list holds them, whatever the saved record says.
      level.CompletedStarsCount = stars;
    }
  }
}

// With stars 3, 2, 0 and needs 0, 3, 6 the sums are 3, 5, 5, so the first two levels open and the
// third stays as it was. The sum starts afresh for each mode.
void ApplyUnlockRule(std::vector<ModeModel>& modes) {
  for (ModeModel& mode : modes) {
    int stars = 0;
    for (LevelModel& level : mode.LevelsData) {
      stars += level.CompletedStarsCount;
      if (!level.IsUnlocked && stars >= level.StarsNeededToUnlock) level.IsUnlocked = true;
    }
  }
}

}  // namespace SavedProgress
