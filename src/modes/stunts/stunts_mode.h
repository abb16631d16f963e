#pragma once
// The mode component of stunt levels (object "StuntsManager", beside the level timer): the
// course's stunt spots are passed in order within the level time. The next spot is lit green
// (the last one larger, in the final green), guided to by the route line, the navigation
// indicator, the arrow over the car and the minimap; the HUD counts the spots passed, and the
// level completes half a second after the last one.

#include <vector>

#include "data/hub_subscription.h"
#include "level/i_mode_interface.h"
#include "platform/assets/fields.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

class StuntModeModel;

class StuntsMode : public engine::Component, public IModeInterface {
  INVOKABLE(StuntsMode, Initialize, OnGameStart, OnLevelComplete, OnLevelFailed, StuntPassed,
            DelayedGameWin)

 public:
  static constexpr float kLastSpotScale = 2.2f;
  static constexpr float kWinDelay = 0.5f;

  std::vector<engine::Ref<StuntModeModel>> StuntModel;
  int CurrentStunt = 0;
  RECORD_FIELDS(CurrentStunt)

  void OnEnable() override;
  void OnDisable() override;

  void Initialize() override;
  void InitializeStartingAndEndingPoint() override {}
  void OnGameStart() override;
  void OnLevelComplete() override;
  void OnLevelFailed() override;
  void ModeProcessing() override {}

  void StuntPassed();
  void DelayedGameWin();

  // The HUD counter: "<color=white>n</color>/<color=#FEC301>total</color>".
  static std::string Counter(int passed, int total);

 private:
  void Subscribe(bool on);
  void LightSpot(StuntModeModel& spot, bool last);
  void ShowCounter();
  void PointGuidesAt(StuntModeModel* spot);
  HubSubscription hub_;
  bool paid_ = false;
};
