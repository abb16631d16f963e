/*
 * Lends the main camera to a cut-scene shot and takes it back afterwards. SwitchVxtCam(true)
 * parents the main camera to Cam and disables the chase component, and LateUpdate then copies the
 * shot's field of view while SetFovInUpdate is set. StopCarCam, StopCarCam_Chase and SkipCarCam
 * are three ways out: each runs EndCarCut first and enables the chase component again when there
 * is a Cam and a chase camera.
 */
#include "level/intro/intro_cam_model.h"

#include "data/economy_manager.h"
#include "data/event_manager.h"
#include "level/car_properties.h"
#include "level/game_play_manager.h"
#include "level/level_tutorial.h"
#include "level/vehicle/vxt_car_controller_v3.h"
#include "level/vxt_camera.h"
#include "platform/assets/component_registry.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "presentation/letterbox_effect_simple_cam.h"
#include "presentation/sound_manager.h"

REGISTER_COMPONENT(IntroCamModel)

namespace {

// Without a level manager the current world is searched instead. The result can be null, so
// callers check it.
VXT_Camera* Chase() {
  if (GamePlayManager* level = GamePlayManager::Instance.Get()) return level->ChaseCamera();
  engine::World* world = engine::World::Current();
  return world ? world->FindObjectOfType<VXT_Camera>(true) : nullptr;
}

void ShowControlsArea() {
  if (engine::GameObject* area = GamePlayManager::HudObject("safeArea_Controls"))
    area->SetActive(true);
}

}  // namespace

void IntroCamModel::SwitchVxtCam(bool Status) {
  if (!Cam) return;
  VXT_Camera* chase = Chase();
  engine::Camera* main = chase ? chase->MainCamera() : nullptr;
  // Switching off stops the field of view copy and reseats the camera, but leaves the chase
  // component disabled; the methods that end the cut enable it.
  if (!Status) {
    SetFovInUpdate = false;
    ReseatMainCamera();
    return;
  }
  engine::Camera* shot = Cam->GetComponent<engine::Camera>();
  if (shot) shot->SetEnabled(false);  // it only marks the pose and the field of view
  if (main) {
    main->transform().SetParent(&Cam->transform(), false);
    // A zero position and identity rotation put the main camera exactly at the shot's pose, and as
    // its child it follows the shot's movement.
    main->transform().SetLocalPose(glm::vec3(0.f), glm::quat(1, 0, 0, 0));
  }
  if (chase) {
    chase->gameObject().SetActive(true);
    // The chase object stays active while its component is off, so its own logic does not compete
    // with the shot.
    chase->SetEnabled(false);
  }
  _Camera = shot;
  if (main && shot) main->fieldOfView = shot->fieldOfView;
  SetFovInUpdate = true;
}

void IntroCamModel::ReseatMainCamera() {
  VXT_Camera* chase = Chase();
  engine::Camera* main = chase ? chase->MainCamera() : nullptr;
  engine::GameObject* pivot = chase ? chase->Pivot() : nullptr;
  // The main camera may itself be the pivot, and an object cannot become its own parent.
  if (!main || !pivot || &main->gameObject() == pivot) return;
  main->transform().SetParent(&pivot->transform(), false);
  main->transform().SetLocalPose(glm::vec3(0.f), glm::quat(1, 0, 0, 0));
}

void IntroCamModel::LateUpdate() {
  // Copying each frame carries an animated zoom over to the main camera; the single copy in
  // SwitchVxtCam covers only the first frame.
  if (!SetFovInUpdate || !_Camera) return;
  if (VXT_Camera* chase = Chase())
    if (engine::Camera* main = chase->MainCamera()) main->fieldOfView = _Camera->fieldOfView;
}

// The shared end of a cut: it stops the field of view copy, the effect sound and the car's start
// cut-scene, then shows the controls. It does not need Cam, so it runs before the callers check
// for one.
void IntroCamModel::EndCarCut() {
  SetFovInUpdate = false;
  if (SoundManager* sound = SoundManager::Instance.Get()) sound->StopSound(SoundType::Effect);
  if (CarProperties* car = CarProperties::_CarProperties.Get()) car->EndLevelStartCutScene();
  ShowControlsArea();
}

void IntroCamModel::StopCarCam() {
  EndCarCut();
  if (!Cam) return;
  ReseatMainCamera();
  VXT_Camera* chase = Chase();
  if (!chase) return;
  chase->SetEnabled(false);
  // The chase camera takes over from the shot's last pose, set while its component is off, and the
  // damping started below eases it from there.
  chase->transform().SetPose(Cam->transform().Position(), Cam->transform().Rotation());
  chase->SetEnabled(true);
  chase->StartCameraDampingTovane(0.55f, true);
}

void IntroCamModel::StopCarCam_Chase() {
  EndCarCut();
  if (!Cam) return;
  GamePlayManager* level = GamePlayManager::Instance.Get();
  if (level && level->_VXTCanvas) level->_VXTCanvas->SetActive(true);
  GamePlayManager::SetDashboardDisplay(true);
  if (VXT_Camera* chase = Chase()) chase->SetEnabled(true);
  if (level) level->TurnOnMiniMap();
  // This way out starts the game itself, after the canvas, dashboard, chase camera and minimap are
  // on.
  if (EventManager* hub = EventManager::instance.Get()) hub->OnGameStart.Invoke();
}

void IntroCamModel::SkipCarCam() {
  EndCarCut();
  if (!Cam) return;
  ReseatMainCamera();
  VXT_Camera* chase = Chase();
  if (!chase) return;
  chase->SetEnabled(true);
  EconomyManager* profile = EconomyManager::instance.Get();
  // With tilt steering the chase camera keeps its own pose; with other controls, or without a
  // profile, it starts from the shot's pose.
  if (!profile || profile->SelectedControls() != Controls::TILETOSTEER)
    chase->transform().SetPose(Cam->transform().Position(), Cam->transform().Rotation());
  chase->SkipCutscene();
  chase->SetEnabled(true);
}

// Level, lessons and letterbox are each optional, so a lesson can still be shown when another of
// them is absent.
void IntroCamModel::ShowTutorialStep(int i) {
  GamePlayManager* level = GamePlayManager::Instance.Get();
  if (level && level->_VXTCanvas) level->_VXTCanvas->SetActive(true);
  if (level && level->_CarController) level->_CarController->KillOrStartEngine();
  if (LevelTutorial* lessons = LevelTutorial::Get()) lessons->ShowLesson(i);
  if (Cam)
    if (auto* box = Cam->GetComponent<LetterBoxEffectSimpleCam>()) box->RemoveLetterbox();
}

void IntroCamModel::StartWheelsRotation() {
  if (CarProperties* car = CarProperties::_CarProperties.Get()) car->RotateLastTwoWheels();
}

bool IntroCamModel::OnTimelineSignal(std::string_view hook, std::optional<int> arg) {
  // Only this hook with a step number is handled here; a hook without its number returns false
  // like an unknown one.
  if (hook == "ShowTutorialStep" && arg) {
    ShowTutorialStep(*arg);
    return true;
  }
  return false;
}
