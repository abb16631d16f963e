/*
 * Lights and dims the player car's brake lamps and sets the colour and length of its light trails.
 * BindCar gathers the car's parts once; since the car may not exist yet at Start, OnBrakeLit and
 * the trail colour methods call it again until it succeeds. Hub events reach OnBrakeLit and
 * OnBrakeLitStop, while trail colours change through the three colour setters, which share
 * SetTrails. The resting lamp colours read in BindCar are what OnBrakeLitStop puts back, so they
 * have to be read before anything lights the lamps.
 */
#include "level/effects/lights_manager.h"

#include <cmath>

#include "data/economy_manager.h"
#include "data/event_manager.h"
#include "data/game_keys.h"
#include "data/scriptableobject_manager.h"
#include "level/car_properties.h"
#include "level/effects/effects_manager.h"
#include "level/game_play_manager.h"
#include "level/vehicle/vxt_car_controller_v3.h"
#include "level/vxt_camera.h"
#include "platform/assets/component_registry.h"
#include "platform/core/world.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/shader.h"

REGISTER_COMPONENT(LightsManager)

namespace {

const engine::Color kRed{1.f, 0.f, 0.f, 1.f};

// The car the level plays with: its paint record (the tutorial car in the gameplay tutorial).
const CarModel* PlayedCar() {
  ScriptableobjectManager* data = ScriptableobjectManager::instance.Get();
  EconomyManager* profile = EconomyManager::instance.Get();
  if (!data) return nullptr;
  // When the tutorial car has no record, the search falls through to the current car. A null
  // result is allowed: BindCar then takes Paints::Orignal as the paint and slot 0 as the body
  // slot.
  if (profile && profile->TutorialState() == TutorialState::GamePlayTutorial)
    if (const CarModel* tutorial = data->GetCar(ScriptableobjectManager::Keys().TutorialCar))
      return tutorial;
  return data->CurrentCar();
}

// Searches depth first, starting with the given transform itself, so the first match in child
// order wins. Returns null when no name matches exactly.
engine::Transform* FindByName(engine::Transform& t, std::string_view name) {
  if (t.gameObject().Name() == name) return &t;
  for (int i = 0; i < t.ChildCount(); ++i)
    if (engine::Transform* found = FindByName(*t.Child(i), name)) return found;
  return nullptr;
}

// Brings a yaw into the range above -180 up to and including 180. For 350 the floor term is 0 and
// 360 is taken off, giving -10; for -190 the floor is -1, giving 170.
float Yaw180(float yaw) {
  float a = yaw - 360.f * std::floor(yaw / 360.f);
  if (a > 180.f) a -= 360.f;
  return a;
}

}  // namespace

void LightsManager::Awake() {
  if (LightsManager* first = instance.Peek(); first && first != this) {
    engine::Object::Destroy(gameObject());
    return;
  }
  instance.Set(this);
}

void LightsManager::OnDestroy() {
  instance.Release(this);
}

void LightsManager::OnEnable() {
  Subscribe(true);
}

void LightsManager::OnDisable() {
  Subscribe(false);
}

void LightsManager::Subscribe(bool on) {
  // Only the copy that holds `instance` may subscribe, so a second copy on its way out never
  // answers hub events. Unsubscribing is not guarded and can be asked for at any time.
  if (on && !instance.Holds(this)) return;
  // One list serves both binding and unbinding, so an event added here is also let go in
  // OnDisable. Nitro and drift share the brake handlers, which means that the stop of any one of
  // them puts the lamps out even while another is still going on.
  hub_.Set(on, [this](EventManager& hub, bool on) {
    hub.OnBrakeStart.Bind(on, this, &LightsManager::OnBrakeLit);
    hub.OnNitroPlay.Bind(on, this, &LightsManager::OnBrakeLit);
    hub.OnDriftPlay.Bind(on, this, &LightsManager::OnBrakeLit);
    hub.OnBrakeStop.Bind(on, this, &LightsManager::OnBrakeLitStop);
    hub.OnNitroStop.Bind(on, this, &LightsManager::OnBrakeLitStop);
    hub.OnDriftStop.Bind(on, this, &LightsManager::OnBrakeLitStop);
    hub.OnLevelComplete.Bind(on, this, &LightsManager::OnBrakeLitStop);
    hub.OnLevelFail.Bind(on, this, &LightsManager::OnBrakeLitStop);
  });
}

void LightsManager::Start() {
  BindCar();
}

bool LightsManager::BindCar() {
  if (bound_) return true;
  GamePlayManager* level = GamePlayManager::Instance.Get();
  engine::GameObject* car = level ? level->_Car.Get() : nullptr;
  if (!car) return false;
  // This is set before the rest of the work because SetSimpleNitroColour, called further down,
  // calls BindCar again. With the flag still false that call would start over and never end.
  bound_ = true;
  // The seed derives from the world's own, so the same world seed leads to the same draw of trail
  // colour.
  colours_.Seed(gameObject().world().seed() * 0x9E3779B97F4A7C15ull + 0x4C69676874ull);
  LightsTrailRenderer.clear();
  for (engine::TrailRenderer* trail : car->GetComponentsInChildren<engine::TrailRenderer>(true))
    LightsTrailRenderer.emplace_back(trail);
  if (!LightsTrailRenderer.empty())
    originalColorGradient = LightsTrailRenderer.front() ? LightsTrailRenderer.front()->colorGradient
                                                        : engine::Gradient();
  // A material set in the record wins; otherwise the first trail that has one supplies it.
  if (!TrailRendererMat)
    for (const auto& trail : LightsTrailRenderer)
      if (trail && !trail->sharedMaterials.empty()) {
        TrailRendererMat = trail->sharedMaterials.front();
        break;
      }

  const CarModel* played = PlayedCar();
  const Paints current = played ? played->CurrentPaint : Paints::Orignal;
  // The list is built by counting up from 0 until the value is no longer a paint, so the enum's
  // values have to run without gaps. With the car in its current paint, that paint and Red are
  // left out, and GetRandomColour draws from what remains.
  ALLPaintsList.clear();
  for (int p = 0; IsEnumValue<Paints>(p); ++p)
    if (static_cast<Paints>(p) != Paints::Red && static_cast<Paints>(p) != current)
      ALLPaintsList.push_back(static_cast<Paints>(p));

  CarProperties* props = car->GetComponentInChildren<CarProperties>(true);
  engine::MeshRenderer* body = props ? props->CarBody.Get() : nullptr;
  // Without a car record or a listed slot, slot 0 is tried. The checks that follow keep
  // CurrentCarColour at its recorded value when the body, the slot or its material is missing.
  const int slot =
      played && !played->BodyMaterialsIndex.empty() ? played->BodyMaterialsIndex.front() : 0;
  if (body && slot >= 0 && slot < static_cast<int>(body->sharedMaterials.size()) &&
      body->sharedMaterials[slot])
    CurrentCarColour = body->sharedMaterials[slot]->GetColor("_Color");
  // Both colours are overwritten on every bind, whatever the record holds for them.
  NormalNitroColor = NormalDriftColor = CurrentCarColour;
  // Drawn once per bind, so the second nitro stage keeps one colour for the whole level. The alpha
  // is forced to 1, whatever the paint entry carries.
  EnhancedNitroColor = GetRandomColour();
  EnhancedNitroColor.a = 1;

  if (TrailRendererMat && !TrailRendererMat->IsKeywordEnabled("TINT_ON"))
    TrailRendererMat->EnableKeyword("TINT_ON");
  SetSimpleNitroColour();

  // The lamps: the car's tail-light part when the model has one, else the body's brake slot.
  engine::MeshRenderer* lamps = nullptr;
  if (engine::Transform* t = FindByName(car->transform(), "TailLights"))
    lamps = t->gameObject().GetComponent<engine::MeshRenderer>();
  // A "TailLights" part counts only if it has a mesh renderer with at least one material. Failing
  // that, the body slot is used, which the default LightMaterialIndex of -1 rules out, and last
  // the trail material stands in.
  if (lamps && !lamps->sharedMaterials.empty())
    BrakeLights = lamps->materials().front();
  else if (body && LightMaterialIndex >= 0 &&
           LightMaterialIndex < static_cast<int>(body->sharedMaterials.size()))
    BrakeLights = body->materials()[LightMaterialIndex];
  else
    BrakeLights = TrailRendererMat;
  BrakeLamps.clear();
  // The name has to begin with "BrakeLight": "BrakeLightLeft" is taken, "RearBrakeLight" is not.
  for (engine::Light* lamp : car->GetComponentsInChildren<engine::Light>(true))
    if (lamp->gameObject().Name().rfind("BrakeLight", 0) == 0) BrakeLamps.emplace_back(lamp);
  emissionColorID = engine::Shader::PropertyToID("_EmissionColor");
  MainColorID = engine::Shader::PropertyToID("_Color");
  // The resting colours are read here, after the property ids are known and before OnBrakeLitStop
  // writes to the same material. Read later, they would hold a colour this class had set itself.
  if (BrakeLights) {
    brakesOrignalColour = BrakeLights->GetColor(emissionColorID);
    brakesOrignalBase = BrakeLights->GetColor(MainColorID);
  }
  OnBrakeLitStop();
  return true;
}

engine::Color LightsManager::GetRandomColour(Paints) {
  // Each draw takes its paint off the list, so no paint comes up twice, and once the list is empty
  // the car's own colour is returned. A paint without an entry in the paint data also gives the
  // car's colour, but is used up all the same.
  if (ALLPaintsList.empty()) return CurrentCarColour;
  const int i = colours_.Range(0, static_cast<int>(ALLPaintsList.size()));
  const Paints paint = ALLPaintsList[i];
  ALLPaintsList.erase(ALLPaintsList.begin() + i);
  ScriptableobjectManager* data = ScriptableobjectManager::instance.Get();
  if (data && data->CarsScriptableObjectData)
    for (const PaintData& entry : data->CarsScriptableObjectData->_PaintsData)
      if (entry.PaintType == paint) return entry.PaintColour;
  return CurrentCarColour;
}

// ---------------------------------------------------------------------------------------------
// Brake lamps.

bool LightsManager::IsCarCameraRotated() const {
  VXT_Camera* chase = EffectsManager::ChaseCamera();
  if (!chase) return false;
  const float a = Yaw180(chase->transform().EulerAngles().y);
  const float o = OrignalYRotationOfCamera;
  const float difference = a > o ? std::fabs(a) - std::fabs(o) : std::fabs(o) - std::fabs(a);
  return difference > 72.f;
}

// Stores the yaw that IsCarCameraRotated measures against. Without a chase camera the earlier
// value stays, which is 0 until the first successful call.
void LightsManager::AssignOrignalYRotationOfPlayerCam() {
  if (VXT_Camera* chase = EffectsManager::ChaseCamera())
    OrignalYRotationOfCamera = chase->transform().EulerAngles().y;
}

void LightsManager::OnBrakeLit() {
  BindCar();
  VXT_Camera* chase = EffectsManager::ChaseCamera();
  // While the player looks back, a new brake event leaves the lamps as they are. The same holds
  // when there is no chase camera or no lamp material.
  if (!chase || chase->lookBackNow || !BrakeLights) return;
  GamePlayManager* level = GamePlayManager::Instance.Get();
  const bool running = level && level->CurrentGameState == GameState::RUNNING;
  if (IsCarCameraRotated() || !running) {
    SetLamps(true, engine::Color::White());
    BrakeLights->SetColor(MainColorID, engine::Color::White());
    BrakeLights->SetColor(emissionColorID,
                          engine::Color(Intensity, Intensity, Intensity, Intensity));
    return;
  }
  SetLamps(true, brakesLitColour);
  BrakeLights->SetColor(MainColorID, kRed);
  // The glow is the lit colour scaled by Intensity in all four channels. With the defaults, red 1
  // becomes about 1.059 and green 0.05 about 0.053.
  const engine::Color& c = brakesLitColour;
  BrakeLights->SetColor(emissionColorID, engine::Color(c.r * Intensity, c.g * Intensity,
                                                       c.b * Intensity, c.a * Intensity));
}

void LightsManager::SetLamps(bool on, const engine::Color& colour) {
  for (const auto& ref : BrakeLamps)
    if (engine::Light* lamp = ref.Get()) {
      lamp->color = colour;
      lamp->SetEnabled(on);
    }
}

void LightsManager::OnBrakeLitStop() {
  // The lights go out before the material check, so they are switched off even when no lamp
  // material was found.
  SetLamps(false, brakesLitColour);
  if (!BrakeLights) return;
  // The resting glow is scaled as well: at the default OrignalIntensity of 0.9, a channel of 0.5
  // comes back as 0.45. The stored colour itself is not changed, so repeated stops do not dim the
  // lamps further.
  const engine::Color& c = brakesOrignalColour;
  BrakeLights->SetColor(emissionColorID,
                        engine::Color(c.r * OrignalIntensity, c.g * OrignalIntensity,
                                      c.b * OrignalIntensity, c.a * OrignalIntensity));
  // The lens keeps its own colour: a white base would light up white in another car's beams.
  BrakeLights->SetColor(MainColorID, brakesOrignalBase);
}

// ---------------------------------------------------------------------------------------------
// Light trails.

void LightsManager::SetTrails(const engine::Color& colour) {
  GamePlayManager* level = GamePlayManager::Instance.Get();
  VXT_CarControllerV3* car = level ? level->_CarController.Get() : nullptr;
  // Speed over top speed; a car without a top speed keeps no trail.
  const float share = car && car->maxspeed > 0 ? std::fabs(car->speed) / car->maxspeed : 0.f;
  for (const auto& ref : LightsTrailRenderer) {
    engine::TrailRenderer* trail = ref.Get();
    if (!trail) continue;
    // Fixed mode with the same start and end colour is meant to give one flat colour along the
    // trail.
    trail->colorGradient.mode = engine::GradientMode::Fixed;
    trail->SetStartColor(colour);
    trail->SetEndColor(colour);
    // The length is worked out at the moment of the call and does not follow the speed afterwards.
    // At speed 60 with a top speed of 240 the share is 0.25, so the default length of 1 gives
    // 0.25. Reversing counts like driving forward, because the speed's sign is dropped.
    trail->time = share * NormalNitroTrailLength;
  }
}

void LightsManager::SetSimpleNitroColour() {
  BindCar();
  if (TrailRendererMat) TrailRendererMat->SetColor("_TintColor", engine::Color::White());
  SetTrails(NormalNitroColor);
}

void LightsManager::SetEnhancedColour() {
  BindCar();
  if (TrailRendererMat) TrailRendererMat->SetColor("_TintColor", engine::Color::White());
  SetTrails(EnhancedNitroColor);
}

void LightsManager::SetDriftColour() {
  BindCar();
  // Drift puts the paint into the material's tint as well as the gradient, whereas both nitro
  // setters turn the tint white again. Each setter therefore has to write the tint, or the last
  // one would linger.
  if (TrailRendererMat) TrailRendererMat->SetColor("_TintColor", NormalDriftColor);
  SetTrails(NormalDriftColor);
}

void LightsManager::ClearTrails() {
  // Before a successful bind the list is empty and this does nothing.
  for (const auto& trail : LightsTrailRenderer)
    if (trail) trail->Clear();
}
