/*
 * Swings the player car's body sideways while a drift is held, and tracks which checkpoints the
 * player has passed and may pass next. Awake gives one component the shared Instance; only that
 * one subscribes to the game's events, binds the drift button and does work in Update. StartDrift
 * and StopDrift, reached from the button or the z key, switch the driver, burnout, vignette and
 * text, while SwingStep turns the body each frame until ReturnBody has brought it straight.
 * WayPointPassed moves the pending list along the route, and WatchRoute reads that same list to
 * put a fallen car back.
 */
#include "level/checkpoints/fake_drift.h"

#include <algorithm>

#include "data/event_manager.h"
#include "data/scriptableobject_manager.h"
#include "level/car_properties.h"
#include "level/checkpoints/checkpoint_level.h"
#include "level/checkpoints/player_driver_link.h"
#include "level/effects/effects_manager.h"
#include "level/layout/vxt_waypoint.h"
#include "level/vehicle/vxt_car_controller_v3.h"
#include "level/vehicle/vxt_game_link.h"
#include "level/vehicle/vxt_scene_manager.h"
#include "level/vehicle/vxt_ui_controller.h"
#include "level/vehicle/vxt_wheel_collider.h"
#include "level/vxt_camera.h"
#include "platform/assets/component_registry.h"
#include "platform/core/clock.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/text.h"
#include "presentation/camera_shake.h"

namespace {

const engine::Color kPendingMarker{0.f, 1.f, 0.f, 0.4f};

// Every piece of the checkpoint's gate (its line across the road, posts and bar).
std::vector<engine::MeshRenderer*> MarkerOf(WayPointCheckPoint& check_point) {
  return check_point.gameObject().GetComponentsInChildren<engine::MeshRenderer>(true);
}

// The length of the body's return to straight after a drift.
constexpr float kReturnSeconds = 0.5f;

// Null when there is no effects manager or it has no drift button, so each caller tests the result
// before using it.
engine::GameObject* DriftButtonObject() {
  EffectsManager* fx = EffectsManager::instance.Get();
  engine::Image* button = fx ? fx->DriftButton.Get() : nullptr;
  return button ? &button->gameObject() : nullptr;
}

// Searches by the driver interface but returns the Component, because SetDriver needs SetEnabled
// on it.
engine::Component* DriverOf(engine::GameObject& car) {
  for (const auto& c : car.Components())
    if (dynamic_cast<VXT_WaypointDriver*>(c.get())) return c.get();
  return nullptr;
}

}  // namespace

// The first drift assist of a level carries the player's progress; a later one stands aside.
void FakeDrift::Awake() {
  if (FakeDrift* first = Instance.Peek(); first && first != this) {
    SetEnabled(false);
    return;
  }
  // Subscribe registers handlers only for the holder of Instance, so this has to be set before
  // OnEnable runs.
  Instance.Set(this);
}

void FakeDrift::Start() {
  Car = &gameObject();
  // Seeding from the world's seed makes the swing angles repeat for the same seed.
  swing_.Seed(gameObject().world().seed() * 0x9E3779B97F4A7C15ull + 0x4472696674ull);
  // The controller sits on the parent, so turning this object's local rotation swings the visible
  // body without steering the car itself.
  engine::Transform* parent = transform().Parent();
  CarController = parent ? parent->gameObject().GetComponent<VXT_CarControllerV3>() : nullptr;
  if (VXT_CarControllerV3* car = CarController.Get()) {
    AICONTROLLER = DriverOf(car->gameObject());
    // The top speed StopDrift writes back at the end of every drift.
    OrignalMaxSpeed = car->maxspeed;
  }
  // The flag keeps the handlers from being added twice, which would start and stop each drift
  // twice per press.
  if (Instance.Holds(this) && !button_bound_)
    if (engine::GameObject* button = DriftButtonObject()) {
      auto* events = button->GetComponent<engine::PointerEvents>();
      if (!events) events = button->AddComponent<engine::PointerEvents>();
      events->Add(engine::PointerEventKind::Down, this, &FakeDrift::StartDrift);
      events->Add(engine::PointerEventKind::Up, this, &FakeDrift::StopDrift);
      button_bound_ = true;
    }
  initialRotation = transform().LocalRotation();
  // With the band at zero a picked swing angle is zero too; DelayedOnGameStart loads the real
  // limits.
  maxAngle = minAngle = CurrentMinAngle = CurrentMaxAngle = 0;
  if (auto* chase =
          dynamic_cast<VXT_Camera*>(VXT_SceneManager::Instance().activePlayerCamera.Get()))
    _maxTPSCamSpeed = chase->cameraLerpSpeed;
  // With no level registered, progress stays empty until StartProgress is called.
  if (CheckpointLevel* level = CheckpointLevel::Current())
    StartProgress(level->PlayerStartCheckPoint(), level->PlayerStartPosition());
}

void FakeDrift::OnDestroy() {
  Instance.Release(this);
}

void FakeDrift::OnEnable() {
  Subscribe(true);
}

void FakeDrift::OnDisable() {
  Subscribe(false);
}

void FakeDrift::Subscribe(bool on) {
  // Only subscribing is limited to the holder of Instance; unsubscribing always goes through.
  if (on && !Instance.Holds(this)) return;
  hub_.Set(on, [this](EventManager& hub, bool on) {
    hub.OnNitroPlay.Bind(on, this, &FakeDrift::OnNitroPlay);
    hub.OnNitroStop.Bind(on, this, &FakeDrift::OnNitroStop);
    hub.OnGameStart.Bind(on, this, &FakeDrift::OnGameStart);
  });
}

void FakeDrift::OnNitroStop() {
  IsUsingNos = false;
  if (VXT_UIController* button = VXT_GameLink::Level().NitroBtn())
    button->transform().SetLocalScale(glm::vec3(1.f));
}

void FakeDrift::OnGameStart() {
  // The method is looked up by this string, so renaming DelayedOnGameStart means changing it here
  // too.
  Invoke("DelayedOnGameStart", 0.8f);
}

void FakeDrift::DelayedOnGameStart() {
  ScriptableobjectManager* data = ScriptableobjectManager::instance.Get();
  if (!data || !data->CarsScriptableObjectData) return;
  const DriftAttributes& band = data->CarsScriptableObjectData->DriftCarAttributes;
  maxAngle = band.MaximumDriftAngle;
  minAngle = band.MinimumDriftAngle;
}

void FakeDrift::SetDriver(bool on) {
  // The level may give the car its driver after this component started.
  if (!AICONTROLLER)
    if (VXT_CarControllerV3* car = CarController.Get()) {
      AICONTROLLER = DriverOf(car->gameObject());
      // A driver is requested only when switching on; switching off a car that has none does
      // nothing.
      if (!AICONTROLLER && on) AICONTROLLER = PlayerDriverLink::DriverFor(car->gameObject());
    }
  if (engine::Component* driver = AICONTROLLER.Get()) driver->SetEnabled(on);
}

void FakeDrift::SetWheelBurnout(bool on) {
  VXT_CarControllerV3* car = CarController.Get();
  if (!car) return;
  for (const auto& wheel : car->AllWheelColliders()) {
    if (!wheel) continue;
    if (on)
      wheel->PlayWheelBurnout();
    else
      wheel->StopWheelBurnout();
  }
}

void FakeDrift::SetDriftText(const char* text, const engine::Color& colour) {
  EffectsManager* fx = EffectsManager::instance.Get();
  if (engine::Text* label = fx ? fx->DriftText.Get() : nullptr) {
    label->SetText(text);
    label->color = colour;
  }
}

void FakeDrift::StartDrift() {
  // A drift cannot begin during nitro; OnNitroStop clears the flag.
  if (IsUsingNos) return;
  // A drift taken up again while the body still turns back goes on from where the body is; the
  // return would otherwise end this drift's flag under it and leave the driver on.
  if (returning_) {
    StopCoroutine(return_);
    returning_ = false;
    // StopDrift hid the button and the stopped ReturnBody would have shown it again, so that falls
    // to this line.
    if (engine::GameObject* button = DriftButtonObject()) button->SetActive(true);
  }
  CurrentRotationAngle = CurrentDriftAngle::None;
  // For the first 0.3 seconds no side is chosen; then SwingStep picks one from the steering.
  CurrentRotationDifferenceDelay = 0.3f;
  if (EffectsManager* fx = EffectsManager::instance.Get())
    for (const auto& image : fx->DriftVignette)
      if (image) StartCoroutine(FadeVignette(image.Get(), 0.5f, true));
  SetWheelBurnout(true);
  SetDriver(true);
  IsDrifting = true;
  SetDriftText("Drifting", engine::Color(0.f, 1.f, 0.f, 1.f));
  if (EventManager* hub = EventManager::instance.Get()) hub->OnDriftPlay.Invoke();
}

void FakeDrift::StopDrift() {
  // IsDrifting stays true until ReturnBody ends, so returning_ is what rejects a second stop
  // during the return.
  if (!IsDrifting || returning_) return;
  // The 0.2 second fade-out fits inside the 0.5 second return, during which IsDrifting is still
  // true; FadeVignette stops early once that flag drops.
  if (EffectsManager* fx = EffectsManager::instance.Get())
    for (const auto& image : fx->DriftVignette)
      if (image) StartCoroutine(FadeVignette(image.Get(), 0.2f, false));
  SetDriver(false);
  if (engine::GameObject* button = DriftButtonObject()) button->SetActive(false);
  if (VXT_CarControllerV3* car = CarController.Get()) car->maxspeed = OrignalMaxSpeed;
  returning_ = true;
  return_ = StartCoroutine(ReturnBody(glm::quat(1.f, 0.f, 0.f, 0.f), kReturnSeconds));
  SetDriftText("Drift", engine::Color(0.f, 0.f, 0.f, 1.f));
  if (EventManager* hub = EventManager::instance.Get()) hub->OnDriftStop.Invoke();
  // Burnout is ended here only on these two road types; on others the wheels are left as
  // StartDrift set them.
  const int road = VXT_GameLink::Presentation().CurrentRoad();
  if (road == static_cast<int>(RoadType::Road) || road == static_cast<int>(RoadType::WinterRoad))
    SetWheelBurnout(false);
}

// Works as a toggle, green while on, unlike the press-and-release handlers bound in Start.
void FakeDrift::OnDriftButtonPress() {
  EffectsManager* fx = EffectsManager::instance.Get();
  engine::Image* button = fx ? fx->DriftButton.Get() : nullptr;
  DriftStatus = !DriftStatus;
  if (button) button->color = DriftStatus ? engine::Color(0, 1, 0, 1) : engine::Color(1, 1, 1, 1);
  if (DriftStatus)
    StartDrift();
  else
    StopDrift();
}

// Each frame turns from the current rotation by a growing share of what remains, so the return
// starts gently and speeds up: at 0.25 of 0.5 seconds the step is half of the remaining angle.
engine::Routine FakeDrift::ReturnBody(glm::quat target, float duration) {
  float elapsed = 0;
  while (duration > 0 && elapsed < duration) {
    transform().SetLocalRotation(
        glm::slerp(transform().LocalRotation(), target, std::clamp(elapsed / duration, 0.f, 1.f)));
    elapsed += engine::Time::deltaTime();
    co_await engine::NextFrame();
  }
  // SwingStep still runs during the return and pulls the other way, so the exact target is set
  // once at the end. Clearing IsDrifting then stops the swing.
  transform().SetLocalRotation(target);
  IsDrifting = false;
  returning_ = false;
  if (engine::GameObject* button = DriftButtonObject()) button->SetActive(true);
}

engine::Routine FakeDrift::FadeVignette(engine::Image* image_in, float duration, bool fade_in) {
  // Held as a Ref because the image may be destroyed between frames; it is fetched again after
  // every wait. The argument itself must not be null.
  engine::Ref<engine::Image> image = image_in;
  const engine::Color own = image->color;
  engine::Color start = own, end = own;
  if (fade_in) {
    start.a = 0;
    image->gameObject().SetActive(true);
  } else {
    end.a = 0;
  }
  image->color = start;
  float elapsed = 0;
  while (elapsed < duration && IsDrifting) {
    engine::Image* i = image.Get();
    if (!i) co_return;
    const float t = std::clamp(elapsed / duration, 0.f, 1.f);
    i->color = engine::Color::Lerp(start, end, t);
    elapsed += engine::Time::deltaTime();
    co_await engine::NextFrame();
  }
  engine::Image* i = image.Get();
  if (!i) co_return;
  // Both outcomes leave the image at its own colour, as a fade-in's end equals it. After a
  // fade-out the alpha is restored just before the object is hidden, so the next fade-in reads the
  // full value.
  i->color = fade_in && IsDrifting ? end : own;
  i->gameObject().SetActive(fade_in);
}

void FakeDrift::Update() {
  if (Instance.Peek() != this) return;
  if (engine::Input::GetKeyDown("z")) StartDrift();
  if (engine::Input::GetKeyUp("z")) StopDrift();
  // Runs whether or not the car is drifting, hence its place before the IsDrifting test.
  WatchRoute(engine::Time::deltaTime());
  if (!IsDrifting) return;
  if (CameraShake* shake = CameraShake::Instance.Get())
    if (VXT_CarControllerV3* car = CarController.Get())
      shake->ShakeCamera(car->speed * 2.f / 3.f, true);
  SwingStep(engine::Time::deltaTime());
}

void FakeDrift::WatchRoute(float dt) {
  VXT_CarControllerV3* car = CarController.Get();
  if (!car) return;
  CheckpointLevel* level = CheckpointLevel::Current();
  // Without a level the mode falls back to Stunts, which is not a route mode, so the level calls
  // below are never reached with a null pointer.
  const Mode mode = level ? level->CheckpointMode() : Mode::Stunts;
  // The modes that race along the checkpoints; stunt, arena and air-borne levels have their
  // fall volumes, and their checkpoints mark no road to keep to.
  const bool route_mode = mode == Mode::Racing || mode == Mode::Elimination ||
                          mode == Mode::TimeTrail || mode == Mode::Chase || mode == Mode::Tutorial;
  // After a reset the car may stand far from the last checkpoint, so the stretch being judged
  // starts again from where it was placed.
  if (car->ResetCount() != resets_seen_) {
    resets_seen_ = car->ResetCount();
    route_from_ = car->transform().Position();
  }
  // Only a fall: a player astray in the sand drives back (the wrong-way warning shows the way),
  // and the checkpoints ahead may lie on a branch of the road the player has not taken. Fallen
  // means below the stretch toward every pending checkpoint.
  bool off = false;
  if (route_mode && LastPassedWayPoint && !CurrentWaypointToBePassed.empty() && car->canControl &&
      level->CheckpointGameState() == GameState::RUNNING &&
      VXT_GameLink::Level().GamePlayTimer() > OffRouteWatch::kPutBackAfter) {
    // One pending checkpoint that is empty, or toward which the car has not fallen, is enough to
    // clear the flag.
    off = true;
    for (const auto& pending : CurrentWaypointToBePassed)
      if (!pending ||
          OffRouteWatch::Judge(car->transform().Position(), route_from_,
                               pending->transform().Position()) != OffRouteWatch::Verdict::Fallen)
        off = false;
  }
  // The watch is stepped each frame with off false as well as true, so it also sees when the car
  // is back on the route.
  if (route_watch_.Step(off, dt, car->ResetCount())) car->ResetTheCar(false);
}

void FakeDrift::SwingStep(float dt) {
  if (CurrentRotationDifferenceDelay >= 0) CurrentRotationDifferenceDelay -= dt;
  if (!IgnoreFakeRotation) {
    // The side is kept until the countdown runs out, even if the steering changes. With a band of
    // 10 to 20, right gives a yaw from 10 to 20 and left from -10 to -20; no steering, or no car,
    // counts as left.
    if (CurrentRotationDifferenceDelay < 0) {
      VXT_CarControllerV3* car = CarController.Get();
      CurrentRotationAngle =
          car && car->steerInput > 0 ? CurrentDriftAngle::Right : CurrentDriftAngle::Left;
      CurrentRotationDifferenceDelay = RotationDifferenceDelay + 2;
      CurrentMaxAngle = swing_.Range(minAngle, maxAngle);
      CurrentMinAngle = swing_.Range(-minAngle, -maxAngle);
    }
  } else if (!IgnoreEndFakeRotation) {
    // Zero angles bring the body back toward straight while the drift itself goes on.
    CurrentMaxAngle = CurrentMinAngle = 0;
  }
  // Used while no side is chosen: the body leans one degree to the left side's sign.
  float yaw = -1.f;
  if (CurrentRotationAngle == CurrentDriftAngle::Right) yaw = CurrentMaxAngle;
  if (CurrentRotationAngle == CurrentDriftAngle::Left) yaw = CurrentMinAngle;
  // Leaves the body's rotation untouched, though the countdown above has still advanced.
  if (IgnoreEndFakeRotation) return;
  const glm::quat target = engine::Transform::QuatFromEuler(glm::vec3(0.f, yaw, 0.f));
  // Covers a share of the remaining angle per frame: a lerpSpeed of 5 at 0.02 seconds gives a
  // tenth. The clamp makes a long frame land on the target rather than pass it.
  transform().SetLocalRotation(
      glm::slerp(transform().LocalRotation(), target, std::clamp(lerpSpeed * dt, 0.f, 1.f)));
}

void FakeDrift::StartProgress(WayPointCheckPoint* start, const glm::vec3& start_position) {
  CurrentWaypointToBePassed.clear();
  LastPassedWayPoint.Clear();
  LastPassedPosition = route_from_ = start_position;
  if (!start) return;
  // The start checkpoint is both pending and last passed: crossing it counts as the first pass,
  // and WatchRoute has a route to judge from the outset.
  CurrentWaypointToBePassed.emplace_back(start);
  LastPassedWayPoint = &start->gameObject();
}

bool FakeDrift::IsPending(const WayPointCheckPoint* check_point) const {
  return std::any_of(CurrentWaypointToBePassed.begin(), CurrentWaypointToBePassed.end(),
                     [&](const auto& p) { return p.Get() == check_point; });
}

// Returns whether the crossing counted. Under PreviousPathRestricted only pending checkpoints
// count; otherwise any checkpoint does, and progress continues from it.
bool FakeDrift::WayPointPassed(WayPointCheckPoint* check_point) {
  if (!check_point) return false;
  if (!IsPending(check_point) && IsPreviousPathRestricted == DriftType::PreviousPathRestricted)
    return false;
  LastPassedPosition = transform().Position();
  LastPassedWayPoint = &check_point->gameObject();
  route_from_ = check_point->transform().Position();
  // Hides the gates of every pending branch, including those not taken, and must come before the
  // list is replaced.
  for (const auto& pending : CurrentWaypointToBePassed)
    if (pending)
      for (engine::MeshRenderer* marker : MarkerOf(*pending)) marker->SetEnabled(false);
  CurrentWaypointToBePassed = check_point->NextPossibleCheckPoint;
  for (const auto& next : CurrentWaypointToBePassed) {
    if (!next) continue;
    for (engine::MeshRenderer* marker : MarkerOf(*next))
      if (auto material = marker->material()) material->SetColor("_Color", kPendingMarker);
  }
  // Counts every accepted crossing, while the name list keeps each name once: A, B, A gives 3
  // passes and two names.
  ++WayPointsPassed;
  const std::string& name = check_point->gameObject().Name();
  if (std::find(WayPointsPassedStrings.begin(), WayPointsPassedStrings.end(), name) ==
      WayPointsPassedStrings.end())
    WayPointsPassedStrings.push_back(name);
  return true;
}

// Where the route branches, only the first pending checkpoint is considered.
VXT_Waypoint* FakeDrift::GetCurrentWayPoint() const {
  if (CurrentWaypointToBePassed.empty() || !CurrentWaypointToBePassed.front()) return nullptr;
  return CurrentWaypointToBePassed.front()->Waypoint();
}

REGISTER_COMPONENT(FakeDrift)
