#pragma once
// Counts the bought boosters down. A booster bought in the shop runs for its duration on game
// time, in the menu and in levels alike (the manager rides on the kept managers' object of the
// start-up scene); nothing counts while the time scale is 0 or while the game is in the
// background. The seconds left are saved when the game goes to the background or quits, and a
// launch with seconds stored picks the booster up again.
//
//   if (BoosterManager::IsBoosterActive(BoosterType::ExtraTank)) ...

#include <vector>

#include "data/booster_model.h"
#include "data/enumerations.h"
#include "data/event_manager.h"
#include "data/scene_instance.h"
#include "platform/core/component.h"

class BoosterManager : public engine::Component {
 public:
  static inline SceneInstance<BoosterManager> instance;

  // The kinds being counted down, in activation order, each at most once. Their records live in
  // the data store's boosters data and are looked up there.
  std::vector<BoosterType> ActiveBoosters;
  bool IsAnyBoosterActive = false;

  // True when a record of that kind in the boosters data is in force. Without the data store or
  // its boosters the answer is false, with an error line naming what is missing.
  static bool IsBoosterActive(BoosterType type);

  void OnBoosterSelected(BoosterType type);
  void OnBoosterFinished(BoosterType type);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Start() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  void Listen(EventManager& hub);
  void Unlisten();
  void SaveRemainingTimes();
  void Remove(BoosterType type);
  bool Listed(BoosterType type) const;
  // The record of that kind in the boosters data, or nullptr (quietly).
  static BoosterModel* Record(BoosterType type);

  engine::Ref<EventManager> hub_;
  bool in_background_ = false;
};
