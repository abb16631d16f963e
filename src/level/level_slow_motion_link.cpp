/*
 * Passes slow-motion requests on to the level: wreck changes reach the chase camera if one exists,
 * and the dashboard goes through a static call.
 */
#include "level/level_slow_motion_link.h"

#include "level/game_play_manager.h"
#include "level/vxt_camera.h"

void LevelSlowMotionLink::ChangeWreckageState(bool wreck) {
  if (VXT_Camera* chase = level_.ChaseCamera()) chase->ChangeWreckageState(wreck);
}

void LevelSlowMotionLink::ShowFullDashboard() {
  GamePlayManager::SetDashboardDisplay(true);
}
