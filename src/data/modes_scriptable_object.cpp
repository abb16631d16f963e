/*
 * Checks the authored modes and their levels against a set of requirements per mode. Validate
 * takes the modes in enumeration order, gets each one's requirements from RulesFor, and passes
 * each level through ValidateLevel for the checks shared by all modes. It then applies the mode's
 * own rules and compares the level with those before it. The first level that fails ends the run.
 * The tutorial level goes through ValidateLevel alone, so no mode's rules apply to it.
 */
#include "data/modes_scriptable_object.h"

#include "data/content_check.h"
#include "data/level_scriptable_object.h"

namespace {

// What each mode's components need from its levels.
struct ModeRules {
  // The defaults demand nothing, so RulesFor writes only what a mode restricts. The lap type, time
  // type and environment values count only while the matching check flag is set.
  int min_levels = 0;
  bool check_laps = false;
  LapType lap_type = LapType::Finite;
  bool check_time = false;
  TimeType time_type = TimeType::Fixed;
  // The bound is exclusive: 3 asks for at least four opponents. Zero means no demand at all.
  int min_opponents = 0;  // more than this many
  bool no_opponents = false;
  bool advance_opponents = false;
  bool needs_stunts = false;
  bool check_environment = false;
  EnvironmentType environment = EnvironmentType::Beach;
};

ModeRules RulesFor(Mode mode) {
  ModeRules r;
  switch (mode) {
    case Mode::TimeTrail:
      r.min_levels = 10;
      r.check_laps = true;
      r.lap_type = LapType::Finite;
      r.check_time = true;
      r.time_type = TimeType::Fixed;
      break;
    case Mode::Racing:
      r.min_levels = ModesScriptableObject::kMainModeLevels;
      r.check_laps = true;
      r.lap_type = LapType::Finite;
      r.check_time = true;
      // None is a real demand here because `check_time` is set: a racing level with any kind of
      // timer is refused.
      r.time_type = TimeType::None;
      r.min_opponents = 3;
      break;
    case Mode::Elimination:
      r.min_levels = ModesScriptableObject::kMainModeLevels;
      r.check_laps = true;
      r.lap_type = LapType::Infinite;
      r.check_time = true;
      r.time_type = TimeType::Interval;
      r.min_opponents = 1;
      break;
    case Mode::Chase:
      r.min_levels = ModesScriptableObject::kMainModeLevels;
      r.check_laps = true;
      r.lap_type = LapType::IgnoreLaps;
      r.check_time = true;
      r.time_type = TimeType::Fixed;
      r.min_opponents = 1;
      r.advance_opponents = true;
      break;
    case Mode::Stunts:
      r.min_levels = 1;
      // `check_laps` stays off, so a stunts level may carry any declared lap type.
      r.check_time = true;
      r.time_type = TimeType::Fixed;
      r.no_opponents = true;
      r.needs_stunts = true;
      break;
    case Mode::Arena:
      r.min_levels = 1;
      r.no_opponents = true;
      r.check_environment = true;
      r.environment = EnvironmentType::Stunt;  // the mode selection picks this environment
      break;
    case Mode::AirBorne:
      r.min_levels = 1;
      r.no_opponents = true;
      break;
    case Mode::Endless:
      r.min_levels = 1;
      r.no_opponents = true;
      r.check_environment = true;
      r.environment = EnvironmentType::Endless;
      break;
    default:
      // A mode without a case of its own keeps the defaults and meets only the checks common to
      // all modes.
      break;
  }
  return r;
}

// Modes whose levels run a level timer: its payout divides by the duration.
bool HasTimer(Mode mode) {
  // These are the modes for which RulesFor demands a time type other than None. The two lists have
  // to be changed together, or a newly timed mode would miss the duration check.
  return mode == Mode::TimeTrail || mode == Mode::Elimination || mode == Mode::Chase ||
         mode == Mode::Stunts;
}

}  // namespace

// Holds the checks that need no knowledge of the mode. `path` is put in front of each field name,
// so a message points to the exact level.
bool ModesScriptableObject::ValidateLevel(const LevelModel& level, std::string_view path,
                                          std::string* error) {
  ContentCheck c(error);
  const std::string p(path);
  c.Enum(p + ".Environment", level.Environment);
  // Both bounds are 0 because stars are earned in play; an authored level has to start with none.
  c.Range(p + ".CompletedStarsCount", level.CompletedStarsCount, 0, 0);
  c.AtLeast(p + ".StarsNeededToUnlock", level.StarsNeededToUnlock, 0);
  c.Enum(p + ".LapLength", level.LapLength);
  c.AtLeast(p + ".Prize", level.Prize, 0);
  for (std::size_t i = 0; i < level.Stunts.size(); ++i)
    c.Enum(ContentCheck::At(p + ".Stunts", i), level.Stunts[i]);
  c.Enum(p + ".LapData._LapType", level.LapData._LapType);
  // Levels with another lap type may leave the count at its default of -1. A finite level with
  // that default fails, since it needs at least one lap.
  if (level.LapData._LapType == LapType::Finite)
    c.AtLeast(p + ".LapData.TotalLaps", level.LapData.TotalLaps, 1);
  c.Enum(p + ".LevelIndex", level.LevelIndex);
  c.Enum(p + ".TimerData._TimeType", level.TimerData._TimeType);
  c.AtLeast(p + ".AIData.OpponentStartingIndexOfWayPoint",
            level.AIData.OpponentStartingIndexOfWayPoint, 0);
  const auto& ai = level.AIData.AICARS;
  // A count equal to the limit is accepted, as each opponent then still has a start position of
  // its own.
  if (c.Ok() && static_cast<int>(ai.size()) > kMaxOpponents)
    c.Fail(p + ".AIData.AICARS", std::to_string(ai.size()) + " opponents; a layout has " +
                                     std::to_string(kMaxOpponents) + " start positions");
  for (std::size_t i = 0; i < ai.size(); ++i)
    c.Enum(ContentCheck::At(p + ".AIData.AICARS", i) + ".Difficulty", ai[i].Difficulty);
  return c.Ok();
}

bool ModesScriptableObject::Validate(std::string* error) const {
  ContentCheck c(error);
  const std::size_t modes = EnumInfoOf(Mode{}).Entries().size();
  if (_ModesData.size() != modes)
    return c.Fail("_ModesData", "must have " + std::to_string(modes) +
                                    " modes, one per Mode value in order; got " +
                                    std::to_string(_ModesData.size()));
  for (std::size_t m = 0; m < _ModesData.size(); ++m) {
    // The position is the mode. The size check above keeps the cast within the declared values,
    // which relies on Mode counting up from 0 without gaps.
    const Mode mode = static_cast<Mode>(m);
    const ModeModel& model = _ModesData[m];
    const std::string mp = ContentCheck::At("_ModesData", m);
    const ModeRules rules = RulesFor(mode);
    if (!c.NotEmpty(mp + ".ModeName", model.ModeName)) return false;
    if (!c.AtLeast(mp + ".NumberOfTrafficVehicles", model.NumberOfTrafficVehicles, 0)) return false;
    if (!c.Enum(mp + "._CanvasType", model._CanvasType)) return false;
    if (static_cast<int>(model.LevelsData.size()) < rules.min_levels)
      return c.Fail(mp + ".LevelsData", std::string(EnumName(mode)) + " needs at least " +
                                            std::to_string(rules.min_levels) + " levels; got " +
                                            std::to_string(model.LevelsData.size()));
    // Reset for each mode, so a mode's first level is compared with 0 and not with the last level
    // of the mode before it.
    int highest_prize = 0, highest_stars = 0;
    for (std::size_t l = 0; l < model.LevelsData.size(); ++l) {
      const LevelModel& level = model.LevelsData[l];
      const std::string lp = ContentCheck::At(mp + ".LevelsData", l);
      // ValidateLevel works with a checker of its own on the same `error`, so its result is
      // returned here and not left for `c` to report.
      if (!ValidateLevel(level, lp, error)) return false;
      // Later levels never pay less or ask for fewer stars.
      if (level.Prize < highest_prize)
        return c.Fail(lp + ".Prize", std::to_string(level.Prize) + " is below the " +
                                         std::to_string(highest_prize) + " of an earlier level");
      // Equal values pass: 0, 3, 3 is accepted, while 0, 3, 2 fails at the third level.
      if (level.StarsNeededToUnlock < highest_stars)
        return c.Fail(lp + ".StarsNeededToUnlock",
                      std::to_string(level.StarsNeededToUnlock) + " is below the " +
                          std::to_string(highest_stars) + " of an earlier level");
      // Plain assignment is enough to keep the maximum, because a lower value has already returned
      // above.
      highest_prize = level.Prize;
      highest_stars = level.StarsNeededToUnlock;
      if (level.IsRadUnlocked)
        return c.Fail(lp + ".IsRadUnlocked", "only a watched ad sets it; author false");
      // Only the field the mode picks its layout by must be set, so one of these two tests applies
      // to any given mode. The unused field may stay None.
      if (model.IsLevelNumberBased && level.LevelIndex == Level::None)
        return c.Fail(lp + ".LevelIndex", "the mode picks layouts by level number; None has none");
      if (!model.IsLevelNumberBased && level.LapLength == LapLength::None)
        return c.Fail(lp + ".LapLength", "the mode picks layouts by lap length; None has none");
      if (rules.check_laps && level.LapData._LapType != rules.lap_type)
        return c.Fail(lp + ".LapData._LapType", std::string(EnumName(mode)) + " levels use " +
                                                    std::string(EnumName(rules.lap_type)) +
                                                    " laps");
      if (rules.check_time && level.TimerData._TimeType != rules.time_type)
        return c.Fail(lp + ".TimerData._TimeType",
                      std::string(EnumName(mode)) + " levels use the " +
                          std::string(EnumName(rules.time_type)) + " timer");
      // The level timer pays by the share of time left: the duration divides.
      if (HasTimer(mode) && level.TimerData._TimeType != TimeType::None &&
          level.TimerData.TimeDuration <= 10)
        return c.Fail(
            lp + ".TimerData.TimeDuration",
            "must be above 10 seconds, got " + std::to_string(level.TimerData.TimeDuration));
      // Converted to int so that the comparison with the signed limits below stays signed.
      const int opponents = static_cast<int>(level.AIData.AICARS.size());
      if (rules.no_opponents && opponents != 0)
        return c.Fail(lp + ".AIData.AICARS",
                      std::string(EnumName(mode)) + " levels have no opponents");
      // Racing has a limit of 3, so three opponents fail and four pass. The second condition is
      // needed for modes without a demand: with a limit of 0, an empty list would otherwise fail
      // as 0 <= 0.
      if (opponents <= rules.min_opponents && rules.min_opponents > 0)
        return c.Fail(lp + ".AIData.AICARS", std::string(EnumName(mode)) +
                                                 " levels need more than " +
                                                 std::to_string(rules.min_opponents) +
                                                 " opponents; got " + std::to_string(opponents));
      if (rules.advance_opponents && !level.AdvanceTheAiCarsStartingPosition)
        return c.Fail(lp + ".AdvanceTheAiCarsStartingPosition",
                      "chased cars start ahead of the player");
      if (rules.needs_stunts && level.Stunts.empty())
        return c.Fail(lp + ".Stunts", "a stunts level needs its stunt spots");
      // Compared only for modes tied to one environment; levels of the others may use any declared
      // one.
      if (rules.check_environment && level.Environment != rules.environment)
        return c.Fail(lp + ".Environment", std::string(EnumName(mode)) + " levels are played in " +
                                               std::string(EnumName(rules.environment)));
    }
    // A fresh install can start the first level of the four normal modes.
    if (m <= static_cast<std::size_t>(Mode::Chase) && !model.LevelsData.empty() &&
        !model.LevelsData.front().IsUnlocked)
      return c.Fail(mp + ".LevelsData[0].IsUnlocked", "the first level must be unlocked");
  }
  return c.Ok();
}

bool LevelScriptableObject::Validate(std::string* error) const {
  // The path is the field's own name, so a bad prize is reported as TutorialData.Prize.
  return ModesScriptableObject::ValidateLevel(TutorialData, "TutorialData", error);
}
