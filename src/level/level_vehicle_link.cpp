/*
 * Translates the vehicle module's questions and requests into reads and writes on the level
 * controller, the player's car, the drift assist, the chase camera and the HUD. Only the
 * controller is held, by reference; the rest is fetched on each call, because any of it may be
 * absent. Absence yields false, an empty optional, a zero vector or nullptr, and requests are
 * skipped.
 */
#include "level/level_vehicle_link.h"

#include "level/car_properties.h"
#include "level/checkpoints/fake_drift.h"
#include "level/game_play_manager.h"
#include "level/layout/starting_point_model.h"
#include "level/layout/vxt_waypoint.h"
#include "level/level_hud.h"
#include "level/vehicle/vxt_mobile_buttons.h"
#include "level/vehicle/vxt_ui_controller.h"
#include "level/vxt_camera.h"
#include "platform/core/world.h"
#include "platform/ui/image.h"

namespace {
// May be null, so callers test it first; the zone and wing queries then answer false.
CarProperties* Player() {
  return CarProperties::_CarProperties.Get();
}
FakeDrift* Drift() {
  return FakeDrift::Instance.Get();
}
}  // namespace

bool LevelVehicleLink::IsGameRunning() const {
  return level_.CurrentGameState == GameState::RUNNING;
}
bool LevelVehicleLink::IsCutscene() const {
  return level_.CurrentGameState == GameState::CUTSCENE;
}
float LevelVehicleLink::GamePlayTimer() const {
  return level_.GamePlayTimer;
}
// Adds to a running total instead of replacing it: calls with 1.5 and 0.5 raise InAirTimer by 2.
void LevelVehicleLink::AddInAirTime(float seconds) {
  level_.InAirTimer += seconds;
}
void LevelVehicleLink::CountRampJump() {
  ++level_._OnGoingLevel.RampsJumped;
}

void LevelVehicleLink::ShowEnvironmentBoundaries() {
  if (level_.EnvironmentBoundaries) level_.EnvironmentBoundaries->SetActive(true);
}

std::optional<VXT_Pose> LevelVehicleLink::PlayerStartingPosition() const {
  const StartingPointModel* layout = level_._StartingPointModel.Get();
  // Both the layout and its start object are needed for a pose; an empty result lets the caller
  // tell a missing start from one at the origin.
  if (!layout || !layout->PlayerStartingPosition) return std::nullopt;
  const engine::Transform& t = layout->PlayerStartingPosition->transform();
  return VXT_Pose{t.Position(), t.Rotation()};
}

bool LevelVehicleLink::IsInRampJumpArea() const {
  return Player() && Player()->IsInRampJumpArea;
}
bool LevelVehicleLink::IsInStuntPathArea() const {
  return Player() && Player()->IsInStuntPathArea;
}
bool LevelVehicleLink::IsInsideRamp() const {
  return Player() && Player()->IsInsideRamp;
}

// Clears the three zone flags together and leaves the wings state alone, which has its own setter.
void LevelVehicleLink::ClearAreaFlags() {
  if (CarProperties* p = Player())
    p->IsInRampJumpArea = p->IsInStuntPathArea = p->IsInsideRamp = false;
}

bool LevelVehicleLink::CurrentWingsState() const {
  return Player() && Player()->CurrentWingsState;
}
void LevelVehicleLink::SetWingsState(bool open) {
  if (CarProperties* p = Player()) p->SetWingsState(open);
}

bool LevelVehicleLink::IsUsingNos() const {
  return Drift() && Drift()->IsUsingNos;
}
bool LevelVehicleLink::IsDrifting() const {
  return Drift() && Drift()->IsDrifting;
}

std::optional<glm::vec3> LevelVehicleLink::LastPassedWayPoint() const {
  // The drift assist can exist before a waypoint has been recorded, so both are checked before the
  // position is read.
  if (!Drift() || !Drift()->LastPassedWayPoint) return std::nullopt;
  return Drift()->LastPassedWayPoint->transform().Position();
}

// Returns a plain vector, so without a drift assist the result is (0, 0, 0), which can't be told
// apart from a real position there. LastPassedWayPoint, by contrast, returns an empty optional.
glm::vec3 LevelVehicleLink::LastPassedPosition() const {
  return Drift() ? Drift()->LastPassedPosition : glm::vec3(0.f);
}

std::optional<glm::vec3> LevelVehicleLink::GetCurrentWayPoint() const {
  VXT_Waypoint* point = Drift() ? Drift()->GetCurrentWayPoint() : nullptr;
  if (!point) return std::nullopt;
  return point->transform().Position();
}

void LevelVehicleLink::ClearForcedFixedCamera() {
  VXT_Camera* chase = level_.ChaseCamera();
  // The camera goes back to TPS only if a forced change is in effect; otherwise calling this would
  // override whatever mode is currently set.
  if (!chase || !chase->IsForcedCameraChange) return;
  chase->IsForcedCameraChange = false;
  chase->cameraMode = CameraMode::TPS;
}

// Tries the HUD's button first. If the HUD, the button or its VXT_UIController is missing, it
// searches the world for the mobile controls and uses their NOSButton, so the fallback costs a
// search on each call.
VXT_UIController* LevelVehicleLink::NitroBtn() const {
  LevelHud* hud = LevelHud::Get();
  if (engine::GameObject* button = hud ? hud->Widgets().NitroBtn : nullptr)
    if (auto* controller = button->GetComponent<VXT_UIController>()) return controller;
  engine::World* world = engine::World::Current();
  VXT_MobileButtons* controls = world ? world->FindObjectOfType<VXT_MobileButtons>() : nullptr;
  return controls ? controls->NOSButton.Get() : nullptr;
}

engine::Image* LevelVehicleLink::NitroImage() const {
  LevelHud* hud = LevelHud::Get();
  if (engine::Image* image = hud ? hud->Widgets().NitroImage : nullptr) return image;
  // Without a HUD image, the Image on the nitro button's own object is used, and that button may
  // itself come from NitroBtn's fallback.
  VXT_UIController* button = NitroBtn();
  return button ? button->gameObject().GetComponent<engine::Image>() : nullptr;
}

// Unlike the nitro image, the two bar images have no fallback, so callers get nullptr when the HUD
// lacks them.
engine::Image* LevelVehicleLink::NitroBarImage() const {
  LevelHud* hud = LevelHud::Get();
  return hud ? hud->Widgets().NitroBarImage : nullptr;
}

engine::Image* LevelVehicleLink::NitroBarIncreaseImage() const {
  LevelHud* hud = LevelHud::Get();
  return hud ? hud->Widgets().NitroBarIncreaseImage : nullptr;
}
