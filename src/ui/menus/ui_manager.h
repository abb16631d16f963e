#pragma once
// The main menu's navigator: one main panel shows at a time. Buttons call OpenPanel, ClosePanel
// or ClosePanelWithAnimation with a panel name; the navigator switches panels, moves the menu
// camera for the paint and tuning views, asks for the menu interstitial, keeps the balance texts
// current, lands the player in the garage after a level left through Home, and loads the level
// scene behind the loading bar.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/enumerations.h"
#include "data/hub_subscription.h"
#include "data/scene_instance.h"
#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/invoke_table.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace engine {
class AsyncOperation;
class GameObject;
class Image;
class Text;
}  // namespace engine

class UIManager : public engine::Component {
 public:
  static inline SceneInstance<UIManager> instance;

  engine::Ref<engine::GameObject> SettingsPanel, MainMenuPanel, LevelSelectionPanel, GaragePanel,
      LevelInfo, Loading, PaintPanel, BoosterPanel, TuningPanel, ModePanel, ExitPanel;
  engine::Ref<engine::Image> LoadingFillBar;
  engine::Ref<engine::GameObject> _ShowRoomCarManager;
  std::vector<engine::Ref<engine::Text>> CoinsText;
  std::vector<engine::Ref<engine::Text>> GemsText;
  bool IgnorePanelSound = false;
  engine::Ref<engine::GameObject> MainMenuTutorial;
  engine::Ref<engine::GameObject> Camera;
  engine::Ref<engine::GameObject> NormalCameraPosition, TuningCameraPosition, PaintCameraPosition;
  engine::Ref<engine::GameObject> MainMenuInterections;
  std::string SceneNameToBeLoaded;
  bool IsLoadingDone = false;
  bool IgnoreAd = false;
  RECORD_FIELDS(SettingsPanel, MainMenuPanel, LevelSelectionPanel, GaragePanel, LevelInfo, Loading,
                PaintPanel, BoosterPanel, TuningPanel, ModePanel, ExitPanel, LoadingFillBar,
                _ShowRoomCarManager, CoinsText, GemsText, IgnorePanelSound, MainMenuTutorial,
                Camera, NormalCameraPosition, TuningCameraPosition, PaintCameraPosition,
                MainMenuInterections, SceneNameToBeLoaded, IsLoadingDone, IgnoreAd)
  INVOKABLE(UIManager, StartLoading, LoadScene, ExitTheGame, UpdateCoins, UpdateGems,
            DelayedLoadCacheGameplayBG)

  void OpenPanel(std::string panelName);
  void ClosePanel(std::string panelName);
  void ClosePanelWithAnimation(std::string panelName);
  void StartLoading();
  void LoadScene();
  void ExitTheGame();
  void UpdateCoins();
  void UpdateGems();
  void DelayedLoadCacheGameplayBG();

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  using PanelRef = engine::Ref<engine::GameObject> UIManager::*;
  using PanelStep = void (*)(UIManager&);
  // One panel's way on and off the screen (ui_manager.cpp explains the columns).
  struct PanelRoute {
    PanelType type;
    PanelRef panel = nullptr;
    PanelRef replaces = nullptr;
    bool replaces_after = false;
    PanelRef station = nullptr;
    PanelStep before_open = nullptr;
    PanelStep before_show = nullptr;
    PanelStep after_open = nullptr;
    bool closes = false;
    PanelRef back = nullptr;
    bool back_first = false;
    PanelStep before_close = nullptr;
    PanelStep after_close = nullptr;
    bool animated_closes = false;
    PanelRef back_animated = nullptr;
    bool back_animated_first = false;
  };
  static const std::vector<PanelRoute>& Routes();
  static const PanelRoute* RouteOf(PanelType type);
  void Close(const PanelRoute& route, PanelRef back, bool back_first, bool camera);

  bool Announce(const std::string& name, const char* suffix, const char* handler, PanelType& type);
  void ShowMenuInterstitial();
  void SetPanel(const engine::Ref<engine::GameObject>& panel, bool on);
  // Moves the menu camera to a station; `then` runs when it arrives.
  void MoveCamera(const engine::Ref<engine::GameObject>& station, std::function<void()> then);
  void SetMenuCameraEnabled(bool enabled);
  engine::Routine LoadSceneRoutine();
  void Subscribe(bool on);

  std::shared_ptr<engine::AsyncOperation> asyncOperation;
  HubSubscription hub_;
};
