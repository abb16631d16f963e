/*
 * Settles how a running level ends and what it pays. The helpers keep no state of their own: they
 * look up the singletons afresh in each call and work on the current level's _OnGoingLevel.
 * EndLevel first has Decide move the level out of Ongoing, then raises the matching event. Payment
 * is a separate path that neither of them starts: PlaceFactor feeds PayCoins, and PayPlacePrize
 * wraps that together with the stars and the save in one transaction.
 */
#include "level/mode_flow.h"

#include <cmath>

#include "data/economy_manager.h"
#include "data/event_manager.h"
#include "data/scriptableobject_manager.h"
#include "data/utility_class.h"
#include "level/checkpoints/way_point_check_point.h"
#include "level/game_play_manager.h"
#include "level/layout/starting_point_model.h"
#include "level/layout/way_points_manager.h"
#include "level/vehicle/vxt_car_controller_v3.h"
#include "platform/core/log.h"
#include "platform/core/saturating.h"
#include "platform/physics/box_collider.h"
#include "platform/prefs/prefs_store.h"
#include "services/ga_manager.h"

GamePlayManager* ModeFlow::Level() {
  return GamePlayManager::Instance.Get();
}

bool ModeFlow::LevelOngoing() {
  GamePlayManager* level = Level();
  return level && level->_OnGoingLevel.CurrentLevelState == LevelState::Ongoing;
}

bool ModeFlow::Decide(LevelState state) {
  GamePlayManager* level = Level();
  // Ongoing is no outcome: accepting it would return true and leave the level undecided, so a
  // later call could decide it again.
  if (!level || state == LevelState::Ongoing) return false;
  // The first outcome stands: a later time-up or elimination must not flip a decided level.
  if (level->_OnGoingLevel.CurrentLevelState != LevelState::Ongoing) return false;
  level->_OnGoingLevel.CurrentLevelState = state;
  return true;
}

bool ModeFlow::EndLevel(LevelState state, LevelEnd how) {
  // The state is written before any event goes out, so a listener that reads CurrentLevelState
  // sees the outcome, and one that calls EndLevel again gets false.
  if (!Decide(state)) return false;
  EventManager* hub = EventManager::instance.Get();
  // Still true without a hub: the level has been decided, only no event is raised.
  if (!hub) return true;
  if (how == LevelEnd::CutScene) {
    if (hub->OnCompleteCutScenePlay) hub->OnCompleteCutScenePlay.Invoke();
  } else if (state == LevelState::Failed) {
    hub->OnLevelFail.Invoke();
  } else {
    hub->OnLevelComplete.Invoke();
  }
  return true;
}

float ModeFlow::PlaceFactor(int place) {
  const GameKeys& keys = ScriptableobjectManager::Keys();
  switch (place) {
    case 1:
      return keys.FirstPositionPrize;
    case 2:
      return keys.SecondPositionPrize;
    case 3:
      return keys.ThirdPositionPrize;
    default:
      return 0.f;
  }
}

void ModeFlow::PayPlacePrize(int place, int stars) {
  GamePlayManager* level = Level();
  ScriptableobjectManager* data = ScriptableobjectManager::instance.Get();
  if (!level) return;
  // The prize and the stars are stored together (inside the level's result when it is open).
  engine::PrefsStore::Transaction result("level result");
  // A place outside 1..3 skips the coins and the prize position, but the stars and the save below
  // still go through.
  if (place >= 1 && place <= 3) {
    PayCoins(place);
    level->_OnGoingLevel.PrizePosition = place;
  }
  // With 2 stars stored, a replay worth 1 keeps 2 and one worth 3 stores 3.
  if (level->_LevelModel && stars > level->_LevelModel->CompletedStarsCount)
    level->_LevelModel->CompletedStarsCount = stars;
  if (data) data->SaveData(ScriptAbleObjectDataType::LevelsData);
  result.Commit();
}

void ModeFlow::PayCoins(int place) {
  GamePlayManager* level = Level();
  EconomyManager* profile = EconomyManager::instance.Get();
  if (!level || !profile || place < 1 || place > 3) return;
  // Products like 333 x 0.4 land a hair under the whole number in floats; round first to a
  // micro-coin so the truncation gives the sum the table promises.
  const double product = static_cast<double>(PlaceFactor(place)) * level->_OnGoingLevel.Prize;
  // A factor of 0.7f and a prize of 100 multiply to about 69.9999988; scaled and rounded that is
  // 700000, which divides back to 70, where truncating alone would pay 69. Real fractions are
  // still cut: 12.5 pays 12.
  const int coins = engine::SaturatingToInt(std::trunc(std::round(product * 1e4) / 1e4));
  profile->AddCoins(coins);
}

std::string ModeFlow::DesignName(const std::string& suffix) {
  EconomyManager* profile = EconomyManager::instance.Get();
  int mode = profile ? profile->SelectedMode() : 0;
  int level = profile ? profile->SelectedLevel() : 0;
  // Named as played: a stored selection out of range plays (and reports) the first entry.
  if (GamePlayManager* played = Level()) {
    mode = played->PlayedMode();
    level = played->PlayedLevel();
  }
  // The level index counts from 0 and the name from 1, so index 0 reads ":Level1".
  return "GamePlay:Mode_" + UtilityClass::GetEnumName(static_cast<Mode>(mode)) + ":Level" +
         std::to_string(level + 1) + suffix;
}

void ModeFlow::Design(const std::string& suffix) {
  if (GAManager* ga = GAManager::Instance()) ga->NewDesignEvent(DesignName(suffix));
}

void ModeFlow::SetPlayerControl(bool on) {
  GamePlayManager* level = Level();
  if (level && level->_CarController) level->_CarController->canControl = on;
}

void ModeFlow::MarkStartAndEnd(bool log) {
  GamePlayManager* level = Level();
  if (!level || !level->_WayPointsManager || !level->_StartingPointModel) return;
  WayPointsManager& points = *level->_WayPointsManager;
  const StartingPointModel& layout = *level->_StartingPointModel;
  // Start is written before End, so when both indexes name the same checkpoint it finishes as End.
  if (WayPointCheckPoint* start = points.PlayerCheckPoint(layout.PlayerStartingIndexOfWayPoint))
    start->WayPointTypeState = WayPointStatus::Start;
  const int end_index = layout.PlayerEndingIndexOfWayPoint;
  WayPointCheckPoint* end = points.PlayerCheckPoint(end_index);
  if (!end) {
    engine::Log::Errorf("ModeFlow: the layout's end checkpoint {} is not on the player route",
                        end_index);
    return;
  }
  end->WayPointTypeState = WayPointStatus::End;
  if (auto* box = end->gameObject().GetComponent<engine::BoxCollider>()) {
    glm::vec3 size = box->Size();
    // The doubling starts from the current size, so this must run once per placed layout: a depth
    // of 2 becomes 4, and a second run would make it 8.
    size.z *= 2.f;
    box->SetSize(size);
  }
  if (log) engine::Log::Infof("ISSUE:INDEX:{} AND NAME:{}", end_index, end->gameObject().Name());
}
