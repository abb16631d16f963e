/*
 * Routes each vehicle query to whichever implementation is registered, or to a stateless fallback
 * when the slot is empty, so callers get a reference and need no null check. The two slots are
 * independent: a level can be registered while presentation still runs on its fallback. A fallback
 * overrides just what it can reach through the scene's own singletons; the rest keeps the base
 * class defaults, so IsGameRunning() stays false and CurrentRoad() stays 1.
 */
#include "level/vehicle/vxt_game_link.h"

#include "level/level_hud.h"
#include "level/vehicle/vxt_ui_controller.h"
#include "presentation/camera_shake.h"
#include "presentation/sound_enums.h"
#include "presentation/sound_manager.h"

namespace {

// With nothing registered the game's sound service and camera shake are reached directly,
// each call skipped while its service does not exist.
class ServicePresentation : public VXT_PresentationLink {
 public:
  bool HasSoundService() const override { return SoundManager::Instance.Get() != nullptr; }
  float SoundVolume() const override {
    SoundManager* s = SoundManager::Instance.Get();
    // 1 matches the base class default, so a volume multiplied by it is unchanged.
    return s ? s->SoundVolume : 1.f;
  }
  float EngineVolumePercentageDecrease() const override {
    SoundManager* s = SoundManager::Instance.Get();
    return s ? s->EngineVolumePercentageDecrease : 1.f;
  }
  void PlaySound(std::string_view sound_name, int sound_type, float volume, bool loop) override {
    SoundManager* s = SoundManager::Instance.Get();
    int id = 0;
    // The name is looked up among the SoundNames enumerators; one that isn't found drops the call
    // silently.
    if (!s || !EnumInfoOf(SoundNames{}).ValueOf(sound_name, &id)) return;
    // sound_type is cast without a range check, so callers must pass a valid SoundType value.
    s->PlaySound(static_cast<SoundNames>(id), static_cast<SoundType>(sound_type), volume, loop);
  }
  void AddCarSound(engine::AudioSource* source) override {
    if (SoundManager* s = SoundManager::Instance.Get()) s->AddCarSound(source);
  }
  bool HasCameraShake() const override { return CameraShake::Instance.Get() != nullptr; }
  void ShakeCamera(float speed, bool nitro) override {
    if (CameraShake* c = CameraShake::Instance.Get()) c->ShakeCamera(speed, nitro);
  }
};

// With no level registered the HUD's nitro widgets are still found on the scene's HUD.
class HudOnlyLevel : public VXT_LevelLink {
 public:
  VXT_UIController* NitroBtn() const override {
    LevelHud* hud = LevelHud::Get();
    engine::GameObject* button = hud ? hud->Widgets().NitroBtn : nullptr;
    return button ? button->GetComponent<VXT_UIController>() : nullptr;
  }
  engine::Image* NitroImage() const override {
    LevelHud* hud = LevelHud::Get();
    return hud ? hud->Widgets().NitroImage : nullptr;
  }
  engine::Image* NitroBarImage() const override {
    LevelHud* hud = LevelHud::Get();
    return hud ? hud->Widgets().NitroBarImage : nullptr;
  }
  engine::Image* NitroBarIncreaseImage() const override {
    LevelHud* hud = LevelHud::Get();
    return hud ? hud->Widgets().NitroBarIncreaseImage : nullptr;
  }
};

HudOnlyLevel no_level;
ServicePresentation services;
}  // namespace

VXT_LevelLink& VXT_GameLink::Level() {
  // Resolved on every call, since the registration ends with its owner; fetch the link anew rather
  // than keeping the reference.
  VXT_LevelLink* l = level_.Get();
  return l ? *l : no_level;
}

VXT_PresentationLink& VXT_GameLink::Presentation() {
  VXT_PresentationLink* p = presentation_.Get();
  return p ? *p : services;
}

void VXT_GameLink::SetLevel(const engine::Object& owner, VXT_LevelLink* link) {
  // There is one slot, so a later registration replaces the earlier one.
  level_ = engine::Ref<VXT_LevelLink>::Of(owner, link);
}

void VXT_GameLink::SetPresentation(const engine::Object& owner, VXT_PresentationLink* link) {
  presentation_ = engine::Ref<VXT_PresentationLink>::Of(owner, link);
}

void VXT_GameLink::Clear() {
  level_.Clear();
  presentation_.Clear();
}
