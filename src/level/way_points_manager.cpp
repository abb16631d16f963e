/*
 * Plays a level's opening overview cut-scene, hands the screen over to the start of play and looks
 * up checkpoints on the player's route. The event hub starts the overview, and the timeline's stop
 * notification leads to its end. That end fades an image in, swaps the scene while the image
 * covers the view, then fades it out again. A start counter and an end flag let both the start and
 * the end take effect once.
 */
#include "level/layout/way_points_manager.h"

#include <algorithm>
#include <exception>

#include "data/economy_manager.h"
#include "data/event_manager.h"
#include "data/scriptableobject_manager.h"
#include "level/checkpoints/way_point_check_point.h"
#include "level/game_play_manager.h"
#include "level/layout/starting_point_model.h"
#include "level/layout/vxt_waypoint.h"
#include "level/vehicle/vxt_car_controller_v3.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/minimap/minimap.h"
#include "platform/render/camera.h"
#include "platform/render/render_settings.h"
#include "platform/timeline/playable_director.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "presentation/intro_level_overview_cutscene_manager.h"
#include "presentation/letterbox_effect.h"
#include "presentation/sound_manager.h"
#include "services/ga_manager.h"

namespace {

// Null when the level, its layout, the cut-scene object or its manager is absent, so callers test
// the result before use.
LevelOverviewCutsceneManager* Overview() {
  GamePlayManager* level = GamePlayManager::Instance.Get();
  if (!level || !level->_StartingPointModel || !level->_StartingPointModel->LevelOverviewCutscene)
    return nullptr;
  return level->_StartingPointModel->LevelOverviewCutscene
      ->GetComponent<LevelOverviewCutsceneManager>();
}

// Tag for the analytics events: mode 2 with level 5 gives "2:Level5".
std::string SelectionText() {
  EconomyManager* profile = EconomyManager::instance.Get();
  if (!profile) return "0:Level0";
  return std::to_string(profile->SelectedMode()) + ":Level" +
         std::to_string(profile->SelectedLevel());
}

SoundManager* Sound() {
  return SoundManager::Instance.Get();
}

// None would fall into the desert default, so the caller rules it out first.
SoundNames AmbienceOf(EnvAmbianceType type) {
  switch (type) {
    case EnvAmbianceType::Beach:
      return SoundNames::BeachEnvCutSceneAmbiance;
    case EnvAmbianceType::Winter:
      return SoundNames::WinterEnvCutSceneAmbiance;
    default:
      return SoundNames::DesertEnvCutSceneAmbiance;
  }
}

}  // namespace

void WayPointsManager::Awake() {
  if (LevelOverviewCutsceneManager* overview = Overview()) {
    // The overview's own director wins over the one set on this component, which stays in use if
    // the overview has none.
    if (overview->_timelineDirector) _timelineDirector = overview->_timelineDirector;
    if (EnvironmentOverviewMainCam) EnvironmentOverviewMainCam->SetActive(false);
    if (_timelineDirector) _timelineDirector->gameObject().SetActive(true);
    if (SkipButton && SkipButton->transform().ChildCount() > 0)
      if (auto* button =
              SkipButton->transform().Child(0)->gameObject().GetComponent<engine::Button>())
        button->onClick.AddListener(this, &WayPointsManager::CameraSkipButton);
  }
  HookDirector();
}

// Called at Awake and again just before playing, because a director may turn up in between.
// hooked_ remembers the one already subscribed to, so the second call does not add a second
// listener.
void WayPointsManager::HookDirector() {
  if (!_timelineDirector || hooked_ == _timelineDirector) return;
  hooked_ = _timelineDirector;
  _timelineDirector->stopped.Add(this, &WayPointsManager::OnTimeLineEnd);
}

void WayPointsManager::Start() {
  EconomyManager* profile = EconomyManager::instance.Get();
  // The tutorial hides the skip button, so the player cannot cut its overview short with it.
  if (profile && profile->IsGamePlayTutorial() && SkipButton) SkipButton->SetActive(false);
}

// The subscription is tied to the enabled state and mirrored in OnDisable. If the hub is absent at
// this moment, nothing is retried until the next enable.
void WayPointsManager::OnEnable() {
  if (EventManager* hub = EventManager::instance.Get())
    hub->OnEnvironmentOverviewCutscenePlay.Add(this,
                                               &WayPointsManager::OnEnvironmentShowTimelineStart);
}

void WayPointsManager::OnDisable() {
  if (EventManager* hub = EventManager::instance.Get())
    hub->OnEnvironmentOverviewCutscenePlay.Remove(
        this, &WayPointsManager::OnEnvironmentShowTimelineStart);
}

void WayPointsManager::OnEnvironmentShowTimelineStart() {
  // The overview plays once per level load.
  if (overviews_started_++ > 0) return;
  GamePlayManager* level = GamePlayManager::Instance.Get();
  if (level) {
    if (level->MiniMap) {
      level->MiniMap->SetEnabled(false);
      if (level->MiniMap->mapCamera)
        if (auto* cam = level->MiniMap->mapCamera->GetComponent<engine::Camera>())
          cam->SetEnabled(false);
    }
    if (level->_VXTCanvas) level->_VXTCanvas->SetActive(false);
    level->ShowStuntModels();
  }
  if (engine::GameObject* vxt_camera = GamePlayManager::HudObject("VxtCameraObj"))
    vxt_camera->SetActive(false);
  if (_AudioListener) _AudioListener->SetEnabled(false);
  if (SoundManager* sound = Sound()) sound->EngineVolumePercentageDecrease = 0;
  if (CutSceneObj) CutSceneObj->SetActive(true);
  // Fog is a global render setting; AferFadeOutProcess puts it back under the same flag, so the
  // flag must not change while the overview runs.
  if (DoTurnOffFogOnCutscene) engine::RenderSettings::fog = false;
  // With None the background sound keeps playing. Otherwise the ambience goes out as an Effect,
  // which is the type EndOverview stops.
  if (AmbianceType != EnvAmbianceType::None)
    if (SoundManager* sound = Sound()) {
      sound->StopSound(SoundType::BackGround);
      sound->PlaySound(AmbienceOf(AmbianceType), SoundType::Effect, 1, false);
    }

  LevelOverviewCutsceneManager* overview = Overview();
  // The fallback camera is for levels without an overview manager; Awake switched it off only
  // where a manager was found.
  if (!overview && EnvironmentOverviewMainCam) EnvironmentOverviewMainCam->SetActive(true);
  if (overview && overview->_Cam)
    if (auto* box = overview->_Cam->gameObject().GetComponent<LetterboxEffect>())
      box->ApplyLetterbox();
  if (level) level->CurrentGameState = GameState::CUTSCENE;

  HookDirector();
  if (!_timelineDirector) {
    // Without an overview timeline the opening goes on as if it had ended.
    engine::Log::Error("WayPointsManager: no overview timeline; the overview is skipped");
    // This call passes EndOverview's guard because the start counter was already raised above.
    EndOverview();
    return;
  }
  ScriptableobjectManager* data = ScriptableobjectManager::instance.Get();
  const EnvironmentModel* env = data ? data->CurrentEnvironment() : nullptr;
  // Set before Play so that playback begins there; with no current environment it begins at 0.
  _timelineDirector->initialTime = env ? env->TimeLineStartingTime : 0.0;
  _timelineDirector->Play();
}

// Does not end the overview itself: the stop notification brings a skip through OnTimeLineEnd, the
// same path as a timeline that runs out.
void WayPointsManager::CameraSkipButton() {
  if (_timelineDirector) _timelineDirector->Stop();
}

void WayPointsManager::OnTimeLineEnd(engine::PlayableDirector&) {
  EndOverview();
}

void WayPointsManager::EndOverview() {
  // A stop before the overview has started is ignored, as is a second one after the end. ended_ is
  // set before the work, so a failure below is logged and not tried again.
  if (ended_ || overviews_started_ == 0) return;
  ended_ = true;
  try {
    GamePlayManager* level = GamePlayManager::Instance.Get();
    if (SoundManager* sound = Sound()) {
      sound->StopSound(SoundType::Effect);
      if (level && level->_Car) {
        // The hand-over continues through the fade: FadeImage calls AferFadeOutProcess once the
        // image is opaque.
        level->_Car->SetActive(true);
        FadeInImage(0.3f);
      } else if (GAManager* ga = GAManager::Instance()) {
        ga->NewDesignEvent("WayPtErr:" + SelectionText());
      }
      return;
    }
    if (GAManager* ga = GAManager::Instance())
      ga->NewDesignEvent("WayPtErrSOUND:" + SelectionText());
    // Without a sound manager the fade and the scene swap are bypassed and the level is asked to
    // start directly.
    if (level) level->ForceGameStart();
  } catch (const std::exception& e) {
    engine::Log::Errorf("WayPointsManager: the overview's end failed: {}", e.what());
  }
}

void WayPointsManager::FadeInImage(float duration) {
  fadeDuration = duration;
  // On an inactive object no coroutine is started, so neither the fade nor the scene swap that
  // follows it happens.
  if (gameObject().ActiveInHierarchy()) StartCoroutine(FadeImage(true));
}

void WayPointsManager::FadeOutImage(float duration) {
  fadeDuration = duration;
  if (gameObject().ActiveInHierarchy()) StartCoroutine(FadeImage(false));
}

// Fading in means the image becomes opaque and hides the scene. It starts from the image's present
// alpha: from 0 to 1 over 0.3 s, the alpha is 0.5 after 0.15 s. Without an image the wait and the
// follow-up still run.
engine::Routine WayPointsManager::FadeImage(bool fade_in) {
  const float target = fade_in ? 1.f : 0.f;
  const float start = imageToFade ? imageToFade->Alpha() : 1.f - target;
  // Copied because FadeOutImage overwrites the shared field. A duration of 0 skips the loop, and
  // with it the division, and goes straight to the target.
  const float duration = fadeDuration;
  float elapsed = 0;
  while (elapsed < duration) {
    if (imageToFade)
      imageToFade->SetAlpha(start + std::clamp(elapsed / duration, 0.f, 1.f) * (target - start));
    co_await engine::NextFrame();
    elapsed += engine::Time::deltaTime();
  }
  // The loop stops once elapsed reaches the duration, so its last alpha falls short of the target;
  // this sets it exactly.
  if (imageToFade) imageToFade->SetAlpha(target);
  // The swap comes before the fade-out so that the image hides it. A fade-out starts nothing
  // further, which ends the chain.
  if (fade_in) {
    AferFadeOutProcess();
    FadeOutImage(0.5f);
  }
}

void WayPointsManager::AferFadeOutProcess() {
  GamePlayManager* level = GamePlayManager::Instance.Get();
  EconomyManager* profile = EconomyManager::instance.Get();
  EventManager* hub = EventManager::instance.Get();
  const bool chase = profile && profile->SelectedMode() == static_cast<int>(Mode::Chase);
  // The earlier fog value is not saved, so the flag suits levels that normally have fog.
  auto fog_back = [this] {
    if (DoTurnOffFogOnCutscene) engine::RenderSettings::fog = true;
  };
  // Chase mode with its own cut-scene hands over to that object; the car's engine is not started
  // and no start event is raised here.
  if (chase && level && level->ChaseCutScene) {
    if (level->DestructableObjects) level->DestructableObjects->SetActive(false);
    if (CutSceneObj) CutSceneObj->SetActive(false);
    fog_back();
    level->ChaseCutScene->SetActive(true);
  } else {
    StartingPointModel* layout = level ? level->_StartingPointModel.Get() : nullptr;
    if (layout) layout->gameObject().SetActive(true);
    if (LevelOverviewCutsceneManager* overview = Overview())
      overview->gameObject().SetActive(false);
    if (engine::GameObject* vxt_camera = GamePlayManager::HudObject("VxtCameraObj"))
      vxt_camera->SetActive(true);
    if (level && level->_Car) level->_Car->SetActive(true);
    if (_AudioListener) _AudioListener->SetEnabled(false);
    if (SoundManager* sound = Sound()) sound->ToogleEngineSound(true);
    if (CutSceneObj) CutSceneObj->SetActive(false);
    fog_back();
    if (level && level->_CarController) level->_CarController->StartEngine();
    ScriptableobjectManager* data = ScriptableobjectManager::instance.Get();
    const ModeModel* mode = data ? data->CurrentMode() : nullptr;
    // The order sets the priority: a layout with a cheerleader plays that cut-scene even if the
    // mode ignores the countdown. At most one hub event is raised, and only the no-countdown
    // branch shows the controls and starts the game at once.
    if (layout && layout->CheerLeader) {
      if (hub) hub->OnStartCheerLeaderCutscenePlay.Invoke();
    } else if (mode && mode->IgnoreCountDownCutscene) {
      if (engine::GameObject* area = GamePlayManager::HudObject("safeArea_Controls"))
        area->SetActive(true);
      if (hub) hub->OnGameStart.Invoke();
    } else if (hub) {
      hub->OnStartCutScenePlay.Invoke();
    }
  }
  if (EnvironmentOverviewMainCam) EnvironmentOverviewMainCam->SetActive(false);
}

// Counts every entry of the route, including empty ones and waypoints that carry no checkpoint. A
// missing route gives 0, which makes PlayerCheckPoint reject any index.
int WayPointsManager::PlayerCheckPointCount() const {
  return PlayerWayPoint ? static_cast<int>(PlayerWayPoint->waypoints.size()) : 0;
}

// Null for an index outside the route, an empty entry or a waypoint without a checkpoint
// component.
WayPointCheckPoint* WayPointsManager::PlayerCheckPoint(int index) const {
  if (index < 0 || index >= PlayerCheckPointCount()) return nullptr;
  VXT_Waypoint* point = PlayerWayPoint->waypoints[index].Get();
  return point ? point->gameObject().GetComponent<WayPointCheckPoint>() : nullptr;
}

void WayPointsManager::MarkPlayerCheckpointEnd(int index) {
  const int count = PlayerCheckPointCount();
  if (index < 0 || index >= count) {
    // The layout's default end index may exceed a short route: its last checkpoint ends it.
    if (count == 0) {
      engine::Log::Error("WayPointsManager: the player route has no checkpoints to end on");
      return;
    }
    engine::Log::Errorf(
        "WayPointsManager: end checkpoint {} is outside the route of {}; the last one ends it",
        index, count);
    // Index 9 on a route of 6 becomes 5; a negative index also lands on the last one.
    index = count - 1;
  }
  if (WayPointCheckPoint* end = PlayerCheckPoint(index))
    end->WayPointTypeState = WayPointStatus::End;
  else
    engine::Log::Errorf("WayPointsManager: waypoint {} of the player route is no checkpoint",
                        index);
}
