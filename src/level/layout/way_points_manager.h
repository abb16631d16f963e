#pragma once
// The waypoint sets of an environment (one template per environment): the player's checkpoint
// path, the opponents' routes, the race-progress points; and the sequencer of the level's
// opening: the overview fly-over on a timeline, a fade through a full-screen image, then the
// hand-off to the cheerleader, the chase intro, the start cut-scene or an immediate game start.

#include <vector>

#include "level/layout/ai_way_point.h"
#include "level/layout/vxt_ai_waypoints_container.h"
#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/timeline/playable_director.h"
#include "platform/ui/image.h"

class WayPointCheckPoint;

// Ambience sound of the overview.
enum class EnvAmbianceType { None, Beach, Winter, Desert };

class WayPointsManager : public engine::Component {
  INVOKABLE(WayPointsManager, CameraSkipButton, AferFadeOutProcess, OnEnvironmentShowTimelineStart)

 public:
  engine::Ref<engine::Image> imageToFade;
  float fadeDuration = 1.f;
  EnvAmbianceType AmbianceType = EnvAmbianceType::None;
  engine::Ref<VXT_AIWaypointsContainer> PlayerWayPoint;
  std::vector<AIWayPoint> AIWayPoints;
  std::vector<engine::Ref<engine::GameObject>> RaceWayPoints;
  engine::Ref<engine::GameObject> EnvironmentOverviewMainCam;
  engine::Ref<engine::PlayableDirector> _timelineDirector;
  bool DoTurnOffFogOnCutscene = false;
  engine::Ref<engine::GameObject> CutSceneObj;
  engine::Ref<engine::AudioListener> _AudioListener;
  engine::Ref<engine::GameObject> SkipButton;

  RECORD_FIELDS(imageToFade, fadeDuration, AmbianceType, PlayerWayPoint, AIWayPoints,
                RaceWayPoints, EnvironmentOverviewMainCam, _timelineDirector,
                DoTurnOffFogOnCutscene, CutSceneObj, _AudioListener, SkipButton)

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  void OnEnvironmentShowTimelineStart();
  void OnTimeLineEnd(engine::PlayableDirector& director);
  void CameraSkipButton();
  void FadeInImage(float duration);
  void FadeOutImage(float duration);
  void AferFadeOutProcess();

  // The player's checkpoint at `index` of its path, or nullptr.
  WayPointCheckPoint* PlayerCheckPoint(int index) const;
  int PlayerCheckPointCount() const;
  // Marks the checkpoint at `index` as the lap line (the gameplay tutorial's end).
  void MarkPlayerCheckpointEnd(int index);
  // How many overviews have begun in this level load (it plays once).
  int OverviewsStarted() const { return overviews_started_; }

 private:
  engine::Routine FadeImage(bool fade_in);
  void EndOverview();
  void HookDirector();

  engine::Ref<engine::PlayableDirector> hooked_;
  int overviews_started_ = 0;
  bool ended_ = false;
};
