#pragma once
// The analytics wrapper every subsystem reports through:
//
//   GAManager::Instance()->NewDesignEvent("GamePlay:LevelComplete:Next:Clicked");
//   GAManager::Instance()->NewProgressionEvent(1, "GamePlay", "LevelsPlayed", "4");
//
// Created on first use on an object "GAManager" that survives scene loads; a later copy stays
// alive but does not replace the instance. Level progression events that name the level and
// ad events go to the analytics service (engine::AnalyticsSdk) directly.
//
// Remote configuration: GetRemoteConfigsValue applies the six remote values, in order, to the
// run's switches, the configuration record and the app-open flag. Each value is a decimal
// integer; one that is not, or is out of range, keeps that key's current value (logged) and the
// other keys still apply.

#include <string>
#include <string_view>

#include "data/scene_instance.h"
#include "platform/core/component.h"

class GAManager : public engine::Component {
 public:
  static inline SceneInstance<GAManager> instance;
  static GAManager* Instance();

  void NewDesignEvent(std::string_view name);
  // The design event "DebugError:" + message.
  void NewErrorEvent(std::string_view message);
  // Status 1 Start, 2 Complete, 3 Fail; anything else is sent as 0 (Undefined).
  void NewProgressionEvent(int status, std::string_view part1);
  void NewProgressionEvent(int status, std::string_view part1, std::string_view part2);
  void NewProgressionEvent(int status, std::string_view part1, std::string_view part2,
                           std::string_view part3);

  // Applies the remote configuration (when the service has it and on every update).
  static void GetRemoteConfigsValue();

  void Awake() override;
};
