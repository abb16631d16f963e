#pragma once
// The stored form of the player's progress: "CarsData" holds every car record as JSON, each
// followed by "/"; "LevelsData" holds every level of every mode (modes in Mode order, levels in
// list order) the same way. Parts are matched to cars and levels by position only.
//
// Reading is forgiving and never loses what was stored: a missing or empty part leaves the
// record as authored, a part that does not parse is logged and leaves it as authored, and
// values that would index out of range or break a rule are repaired field by field (logged).

#include <string>
#include <string_view>
#include <vector>

#include "data/car_scriptable_object.h"
#include "data/mode_model.h"

namespace SavedProgress {

// Splits at every "/", keeping empty parts ("A/B/" gives "A", "B", "").
std::vector<std::string_view> SplitParts(std::string_view text);
// The saved records: SplitParts, except that parts which only together make one JSON record
// (a "/" inside a text field of a tampered save) stay one part, so the records after it keep
// their places. ApplyCars then refuses that record.
std::vector<std::string_view> SplitRecords(std::string_view text);

std::string WriteCars(const std::vector<CarModel>& cars);
// Replaces car i by part i where it parses. `cars` is the car asset (its authored records are
// the fallback of repaired fields); `key` names the preference in messages.
void ApplyCars(std::string_view text, CarScriptableObject& cars, int max_tuning_upgrades,
               std::string_view key);

std::string WriteLevels(const std::vector<ModeModel>& modes);
// Gives level k (counted over all modes in order) the stars of part k where it parses.
void ApplyLevels(std::string_view text, std::vector<ModeModel>& modes, std::string_view key);

// Each locked level whose mode's running star sum (earlier levels and itself) reaches its
// StarsNeededToUnlock becomes unlocked. Never locks.
void ApplyUnlockRule(std::vector<ModeModel>& modes);

}  // namespace SavedProgress
