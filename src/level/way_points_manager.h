#pragma once
// The environment's waypoint sets (the player's checkpoints, the opponents' paths, the race
// points) and the sequencer of the level's opening: the overview fly-over on a timeline, a fade
// through a full-screen image, then the hand-off to the cheerleader, the chase intro, the start
// cut-scene or an immediate game start.

#include <string>
#include <vector>

#include "data/game_enum.h"
#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"

namespace engine {
class Image;
class PlayableDirector;
class AudioListener;
}  // namespace engine

GAME_ENUM(EnvAmbianceType, None, Beach, Winter, Desert)

class AIWayPoint {
 public:
  // The object of the path's waypoint container.
  engine::Ref<engine::GameObject> WayPointsContainer;
  int StartingIndex = 0;
  RECORD_FIELDS(WayPointsContainer, StartingIndex)
};

class WayPointsManager : public engine::Component {
  INVOKABLE(WayPointsManager, CameraSkipButton, AferFadeOutProcess, OnEnvironmentShowTimelineStart)

 public:
  engine::Ref<engine::Image> imageToFade;
  float fadeDuration = 1.f;
  EnvAmbianceType AmbianceType = EnvAmbianceType::None;
  // The object of the player's checkpoint container; its checkpoints in hierarchy order.
  engine::Ref<engine::GameObject> PlayerWayPoint;
  std::vector<AIWayPoint> AIWayPoints;
  std::vector<engine::Ref<engine::GameObject>> RaceWayPoints;
  engine::Ref<engine::GameObject> EnvironmentOverviewMainCam;
  engine::Ref<engine::PlayableDirector> _timelineDirector;
  bool DoTurnOffFogOnCutscene = false;
  engine::Ref<engine::GameObject> CutSceneObj;
  engine::Ref<engine::AudioListener> _AudioListener;
  engine::Ref<engine::GameObject> SkipButton;
  RECORD_FIELDS(imageToFade, fadeDuration, AmbianceType, PlayerWayPoint, AIWayPoints, RaceWayPoints,
                EnvironmentOverviewMainCam, _timelineDirector, DoTurnOffFogOnCutscene, CutSceneObj,
                _AudioListener, SkipButton)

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

  // The player's checkpoint objects in order.
  std::vector<engine::GameObject*> PlayerCheckpoints() const;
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
