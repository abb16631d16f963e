#pragma once
// What the level and the modes ask of the in-level HUD: its toasts and the widgets they write
// during play (timer, laps, nitro bar, controls area). The HUD (GamePlayUiManager, in the front
// layer) implements it and registers itself in its World; with no HUD in the scene `Get` gives
// nullptr and the callers skip the call.
//
//   if (LevelHud* hud = LevelHud::Get()) hud->ShowToast(ToastType::Good, "Start!", ...);

#include <string>

#include "data/enumerations.h"
#include "platform/core/world_link.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

// The HUD widgets other parts of the game write, by the HUD's own field names; nullptr when the
// HUD lacks one.
struct LevelHudWidgets {
  engine::Text* TimerTxt = nullptr;
  engine::Text* LapTxt = nullptr;
  engine::Text* ContainerTxt = nullptr;
  engine::GameObject* PositionGameObj = nullptr;
  engine::GameObject* safeArea_Controls = nullptr;
  engine::GameObject* VxtCameraObj = nullptr;
  engine::GameObject* VXT_DashBoard = nullptr;
  engine::GameObject* ChasePromptText = nullptr;
  engine::GameObject* NitroBtn = nullptr;
  engine::Image* NitroImage = nullptr;
  engine::Image* NitroBarImage = nullptr;
  engine::Image* NitroBarIncreaseImage = nullptr;
  engine::GameObject* ToastObj = nullptr;
  engine::GameObject* DriftBtn = nullptr;
  engine::GameObject* LevelFailedPanel = nullptr;
  engine::GameObject* ChasedCarObj = nullptr;
  engine::Text* ChasedCarStats = nullptr;
};

class LevelHud {
 public:
  virtual ~LevelHud() = default;
  virtual void ShowToast(ToastType Type, std::string Text, bool ShowOverlay, float Delay,
                         bool PlaySound, bool ShowEffect) = 0;
  virtual void ShowEndToast() = 0;
  virtual void UpdateContainerTxt() = 0;
  virtual LevelHudWidgets Widgets() const = 0;

  // The scene's HUD (one waking later in the same scene is found too), or nullptr.
  static LevelHud* Get() { return engine::WorldLink<LevelHud>::GetOrAdopt(); }
};
