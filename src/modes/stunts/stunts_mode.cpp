/*
 * Runs the stunt course as an index, CurrentStunt, moving over the StuntModel list. Initialize
 * builds that list from the layout and lights the first spot; OnGameStart then aims the arrow at
 * the current one. Each OnStuntPassed event retires the current spot, then either lights the next
 * and guides to it, or decides the level and schedules the winning cut scene. Initialize has to
 * run before the first stunt event, because with an empty list StuntPassed returns at once.
 */
#include "modes/stunts/stunts_mode.h"

#include "data/event_manager.h"
#include "level/car_properties.h"
#include "level/game_play_manager.h"
#include "level/layout/starting_point_model.h"
#include "level/level_hud.h"
#include "level/vehicle/vxt_scene_manager.h"
#include "modes/mode_flow.h"
#include "modes/navmesh_path_draw.h"
#include "modes/stunts/arrow_path.h"
#include "modes/stunts/stunt_mode_model.h"
#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/minimap/map_icon.h"
#include "platform/minimap/navigation_indicator.h"
#include "platform/minimap/navigation_target.h"
#include "platform/nav/nav_mesh_obstacle.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/text.h"
#include "presentation/sound_manager.h"

REGISTER_COMPONENT(StuntsMode)

namespace {

// A missing renderer or material leaves the spot looking as it did.
void Paint(engine::MeshRenderer* renderer, const engine::SharedMaterial& material) {
  if (renderer && material) renderer->SetSharedMaterial(material);
}

void ShowOnMap(StuntModeModel& spot, bool on) {
  if (auto* icon = spot.gameObject().GetComponent<engine::MapIcon>()) {
    icon->SetEnabled(on);
    if (on) icon->Show();
  }
}

// Null when there is no player car, no path object on it or no drawing component on that object;
// callers then go without a line.
NavmeshPathDraw* RouteLine() {
  CarProperties* car = CarProperties::_CarProperties.Get();
  return car && car->_NavMeshPath ? car->_NavMeshPath->GetComponent<NavmeshPathDraw>() : nullptr;
}

// The route line from the car to the spot, kept pointing there by its periodic redraw.
void GuideLineTo(StuntModeModel& spot) {
  CarProperties* car = CarProperties::_CarProperties.Get();
  NavmeshPathDraw* line = RouteLine();
  if (!car || !line) return;
  line->EndPointObject = &spot.gameObject();
  line->Stop();
  line->ActualDraw(&car->transform(), &spot.transform());
}

ArrowPath* Arrow() {
  CarProperties* car = CarProperties::_CarProperties.Get();
  return car && car->ArrowPath ? car->ArrowPath->GetComponent<ArrowPath>() : nullptr;
}

}  // namespace

// Counter(2, 5) reads 2/5, with the 2 in white and the 5 in the total's own colour.
std::string StuntsMode::Counter(int passed, int total) {
  return "<color=white>" + std::to_string(passed) + "</color>/<color=#FEC301>" +
         std::to_string(total) + "</color>";
}

void StuntsMode::OnEnable() {
  Subscribe(true);
}

void StuntsMode::OnDisable() {
  Subscribe(false);
}

// One list of bindings serves both directions, so what is attached on enabling is exactly what is
// detached on disabling.
void StuntsMode::Subscribe(bool on) {
  hub_.Set(on, [this](EventManager& hub, bool on) {
    hub.OnLevelComplete.Bind(on, this, &StuntsMode::OnLevelComplete);
    hub.OnLevelFail.Bind(on, this, &StuntsMode::OnLevelFailed);
    hub.OnStuntPassed.Bind(on, this, &StuntsMode::StuntPassed);
    hub.OnGameStart.Bind(on, this, &StuntsMode::OnGameStart);
  });
}

void StuntsMode::Initialize() {
  GamePlayManager* level = ModeFlow::Level();
  StartingPointModel* layout = level ? level->_StartingPointModel.Get() : nullptr;
  // The list and the index are reset together, since CurrentStunt is only meaningful as a position
  // in StuntModel.
  StuntModel.clear();
  CurrentStunt = 0;
  if (layout)
    for (const auto& spot : layout->Stunts)
      if (spot) StuntModel.push_back(spot);
  for (const auto& entry : StuntModel) {
    StuntModeModel& spot = *entry;
    spot.State = StuntState::None;
    if (layout) {
      Paint(spot.EndPointMeshRenderer.Get(), layout->YellowCheckpointMaterial);
      Paint(spot.InnerMarker(), layout->YellowCheckpointMaterial);
    }
    ShowOnMap(spot, false);
  }
  // This has to follow the loop above, which would otherwise paint the lit spot yellow again and
  // take it off the map. A course of one spot starts with its last.
  if (!StuntModel.empty()) LightSpot(*StuntModel.front(), StuntModel.size() == 1);

  CarProperties* car = CarProperties::_CarProperties.Get();
  if (car) {
    if (auto* obstacle = car->gameObject().GetComponentInChildren<engine::NavMeshObstacle>(true))
      obstacle->SetEnabled(false);
    if (car->_NavMeshPath) car->_NavMeshPath->SetActive(true);
    if (NavmeshPathDraw* line = RouteLine()) {
      line->Init();
      if (!StuntModel.empty()) GuideLineTo(*StuntModel.front());
    }
  }
  if (LevelHud* hud = LevelHud::Get()) {
    const LevelHudWidgets w = hud->Widgets();
    // ShowCounter writes to the ChasedCarStats text, so the chased-car widget is switched on
    // although this mode chases nobody.
    if (w.ChasedCarObj) w.ChasedCarObj->SetActive(true);
    if (w.DriftBtn) w.DriftBtn->SetActive(false);
  }
  ShowCounter();
}

void StuntsMode::LightSpot(StuntModeModel& spot, bool last) {
  GamePlayManager* level = ModeFlow::Level();
  StartingPointModel* layout = level ? level->_StartingPointModel.Get() : nullptr;
  if (layout) {
    Paint(spot.EndPointMeshRenderer.Get(),
          last ? layout->GreenFinalCheckpointMaterial : layout->GreenCheckpointMaterial);
    Paint(spot.InnerMarker(), layout->GreenCheckpointMaterial);
  }
  // CurrentStunt is 0 here only when the first spot is also the last, and that one keeps its size.
  // In a course of five, the fifth is lit with CurrentStunt at 4 and grows 2.2 times on each axis.
  if (last && CurrentStunt > 0) {
    const glm::vec3 s = spot.transform().LocalScale();
    spot.transform().SetLocalScale(s * kLastSpotScale);
  }
  spot.State = StuntState::ToBePassed;
  ShowOnMap(spot, true);
  if (engine::GameObject* beacon = spot.NextBeacon()) beacon->SetActive(true);
}

void StuntsMode::ShowCounter() {
  if (LevelHud* hud = LevelHud::Get())
    if (engine::Text* stats = hud->Widgets().ChasedCarStats)
      stats->SetText(Counter(CurrentStunt, static_cast<int>(StuntModel.size())));
}

// A null spot clears the arrow's destination. The previous navigation target is not disabled here;
// StuntPassed has already switched off the whole object of the passed spot.
void StuntsMode::PointGuidesAt(StuntModeModel* spot) {
  if (ArrowPath* arrow = Arrow())
    arrow->CurrentDestinationPoint = spot ? &spot->gameObject() : nullptr;
  if (spot)
    if (auto* target = spot->gameObject().GetComponent<engine::NavigationTarget>())
      target->SetEnabled(true);
}

void StuntsMode::OnGameStart() {
  GamePlayManager* level = ModeFlow::Level();
  engine::World* world = engine::World::Current();
  if (auto* indicator =
          world ? world->FindObjectOfType<engine::NavigationIndicator>(true) : nullptr) {
    indicator->SetReferences(VXT_SceneManager::Instance().activeMainCamera.Get(),
                             level ? level->_Car.Get() : nullptr);
    indicator->SetEnabled(true);
    indicator->gameObject().SetActive(true);
  }
  // Null for an empty course or one already finished, so the index is never used past the end.
  StuntModeModel* current =
      CurrentStunt < static_cast<int>(StuntModel.size()) ? StuntModel[CurrentStunt].Get() : nullptr;
  PointGuidesAt(current);
  if (ArrowPath* arrow = Arrow()) arrow->gameObject().SetActive(true);
  if (level) level->TurnOnMiniMap();
}

void StuntsMode::StuntPassed() {
  const int total = static_cast<int>(StuntModel.size());
  // Events after the last spot stop here, so the win is scheduled once. An empty course has a
  // total of 0 and also stops here.
  if (CurrentStunt >= total) return;
  if (StuntModeModel* spot = StuntModel[CurrentStunt].Get()) {
    spot->State = StuntState::Passed;
    spot->gameObject().SetActive(false);
  }
  // The index moves before LightSpot and ShowCounter run, because both read it.
  CurrentStunt += 1;
  if (CurrentStunt >= total) {
    ShowCounter();
    // Decided now, so the time-up in the next half second finds the level complete.
    ModeFlow::Decide(LevelState::Completed);
    if (ArrowPath* arrow = Arrow()) arrow->gameObject().SetActive(false);
    Invoke("DelayedGameWin", kWinDelay);
    return;
  }
  StuntModeModel* next = StuntModel[CurrentStunt].Get();
  if (next) {
    // With three spots, passing the second makes CurrentStunt 2, which equals total - 1, so the
    // third is lit as the last.
    LightSpot(*next, CurrentStunt == total - 1);
    GuideLineTo(*next);
    PointGuidesAt(next);
  }
  ShowCounter();
}

void StuntsMode::DelayedGameWin() {
  if (EventManager* hub = EventManager::instance.Get()) hub->OnCompleteCutScenePlay.Invoke();
}

void StuntsMode::OnLevelComplete() {
  if (paid_) return;
  // Set before paying, so a repeated completion event cannot pay the prize twice.
  paid_ = true;
  if (SoundManager* sound = SoundManager::Instance.Get()) sound->StopSound(SoundType::Effect);
  // There is no ranking in this mode: a completion counts as first place, with the same 3 that
  // first place gets in a time trial (4 - 1).
  ModeFlow::PayPlacePrize(1, 3);
  ModeFlow::Design(":CompletePosition1");
}

void StuntsMode::OnLevelFailed() {
  if (ArrowPath* arrow = Arrow()) arrow->gameObject().SetActive(false);
}
