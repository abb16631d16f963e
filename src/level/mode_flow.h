#pragma once
// What the mode components share: ending a level once, paying a place prize, the mode's design
// events, handing the player's car back and forth around cut-scenes, and marking the lap line.

#include <string>

#include "data/enumerations.h"

class GamePlayManager;

class ModeFlow {
 public:
  // How a decided level ends: through the car's level-end cut-scene (which then raises the
  // level's complete or fail), or at once (a fall or a wreck: the result screen follows now).
  enum class LevelEnd { CutScene, AtOnce };
  // The one place a level is decided (Completed or Failed). A level is decided once: false, and
  // nothing happens, when it already was or no level runs.
  static bool EndLevel(LevelState state, LevelEnd how = LevelEnd::CutScene);
  // Decides the level without starting its end (a cut-scene of its own plays first); false when
  // it already was decided or no level runs.
  static bool Decide(LevelState state);
  // True while the running level is still undecided.
  static bool LevelOngoing();

  // Coins += factor of `place` x prize (truncated), the prize position, the level's stars (never
  // lowered) and the saved levels. A place outside 1..3 pays nothing.
  static void PayPlacePrize(int place, int stars);
  // Coins += factor of `place` x prize (truncated), nothing else (a chase lap's reward).
  static void PayCoins(int place);
  // The place factor of `place` from the configuration (0 outside 1..3).
  static float PlaceFactor(int place);

  // "GamePlay:Mode_" + mode + ":Level" + n + suffix.
  static std::string DesignName(const std::string& suffix);
  static void Design(const std::string& suffix);

  // The player's car follows its controls (false during cut-scenes).
  static void SetPlayerControl(bool on);
  // Marks the player's start and end checkpoints of the layout; the end's box grows twice as
  // deep. The index and name are logged when asked.
  static void MarkStartAndEnd(bool log);

  static GamePlayManager* Level();
};
