/*
 * Switches the main menu between its panels by name and runs the side effects that go with each
 * switch. A button's panel name passes through Announce, which reports it and turns it into a
 * PanelType, and a switch then shows and hides panel objects. Two one-shot flags, IgnorePanelSound
 * and IgnoreAd, are set beforehand and used up by OpenPanel. Balance texts are refreshed through
 * the event hub, and scene loading runs as a coroutine that polls the load once per frame.
 */
#include "ui/menus/ui_manager.h"

#include "data/economy_manager.h"
#include "data/enumerations.h"
#include "data/event_manager.h"
#include "data/scriptableobject_manager.h"
#include "data/utility_class.h"
#include "platform/assets/component_registry.h"
#include "platform/assets/scene_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/core/transform.h"
#include "platform/os/os.h"
#include "platform/render/camera.h"
#include "platform/tween/tweens.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_handlers.h"
#include "presentation/sound_manager.h"
#include "services/ga_manager.h"
#include "ui/menus/garage_manager.h"
#include "ui/menus/menu_ads.h"
#include "ui/menus/menu_common.h"

REGISTER_COMPONENT(UIManager)
UI_HANDLER(UIManager, OpenPanel)
UI_HANDLER(UIManager, ClosePanel)
UI_HANDLER(UIManager, ClosePanelWithAnimation)

namespace {

constexpr float kCameraMoveSeconds = 0.85f;

using Menu::DesignEvent;
using Menu::PlayEffect;

// Both callers write the flag before they activate the panel, so code that runs on activation
// already sees the new value. A missing panel or garage component is skipped.
void SetGarageFromMainMenu(const engine::Ref<engine::GameObject>& garage_panel, bool value) {
  if (engine::GameObject* panel = garage_panel.Get())
    if (auto* garage = panel->GetComponent<GarageManager>()) garage->IsFromMainMenuButton = value;
}

// Leaves out untouched when the name is unknown, so callers must not read it after a false result.
bool PanelFromName(const std::string& name, PanelType& out) {
  int value = 0;
  if (!EnumInfoOf(PanelType{}).ValueOf(name, &value)) return false;
  out = static_cast<PanelType>(value);
  return true;
}

// The loading bar's container is the fill image's parent.
engine::GameObject* BarContainer(const engine::Ref<engine::Image>& fill) {
  engine::Image* image = fill.Get();
  engine::Transform* parent = image ? image->transform().Parent() : nullptr;
  return parent ? &parent->gameObject() : nullptr;
}

// Passes the economy's selected car to the hub's listeners; with either manager missing, nothing
// is raised.
void RaiseSelectedCar() {
  if (EventManager* hub = EventManager::instance.Get())
    if (EconomyManager* economy = EconomyManager::instance.Get())
      hub->OnCarChangeEvent.Invoke(economy->SelectedCar());
}

// The web pages are settings: the game never opens an address it was not configured with.
void OpenWebPage(std::string_view key) {
  const std::string url = engine::Settings::Current().GetString(key, "");
  if (url.empty()) {
    engine::Log::Errorf("UIManager: no web address in setting \"{}\"", key);
    return;
  }
  engine::Os::OpenUrl(url);
}

}  // namespace

// Keeps a single navigator: a second one destroys its whole game object, not just this component,
// and leaves the registered instance as it is.
void UIManager::Awake() {
  UIManager* current = instance.Peek();
  if (current && current != this) {
    engine::Object::Destroy(&gameObject());
    return;
  }
  instance.Set(this);
}

void UIManager::OnDestroy() {
  // A destroyed duplicate also gets here, so the instance is cleared only by the navigator that
  // owns it.
  if (instance.Peek() == this) instance.Clear();
}

void UIManager::OnEnable() {
  Subscribe();
}
void UIManager::OnDisable() {
  Unsubscribe();
}

// May be called repeatedly: OnEnable and Start both call it, and subscribed_ keeps the handlers
// from being added twice. Without a hub the flag stays false, so a later call can still succeed.
void UIManager::Subscribe() {
  EventManager* hub = EventManager::instance.Get();
  if (!hub || subscribed_) return;
  hub->UpdateCoinsText.Add(this, &UIManager::UpdateCoins);
  hub->UpdateGemsText.Add(this, &UIManager::UpdateGems);
  subscribed_ = true;
}

void UIManager::Unsubscribe() {
  if (!subscribed_) return;
  // Cleared before the hub lookup, so that even when the hub is already gone, the next enable
  // subscribes afresh.
  subscribed_ = false;
  EventManager* hub = EventManager::instance.Get();
  if (!hub) return;
  hub->UpdateCoinsText.Remove(this, &UIManager::UpdateCoins);
  hub->UpdateGemsText.Remove(this, &UIManager::UpdateGems);
}

void UIManager::Start() {
  Subscribe();  // the hub may wake after the navigator was enabled
  // Raises the events instead of calling the update methods directly, so other listeners refresh
  // their balances too.
  if (EventManager* hub = EventManager::instance.Get()) {
    if (hub->UpdateCoinsText.Count() > 0) hub->UpdateCoinsText.Invoke();
    if (hub->UpdateGemsText.Count() > 0) hub->UpdateGemsText.Invoke();
  }
  if (SoundManager* sound = SoundManager::Instance.Get()) {
    sound->CurrentTypeOfBgSound = BgType::MainMenuBg;
    sound->PlaySound(SoundNames::MainMenuBg, SoundType::BackGround, 1, false);
  }
  MenuAds::RequestBottomBanner();

  GameKeys& keys = ScriptableobjectManager::Keys();
  if (keys.IsHomeButtonClicked) {
    // Cleared as soon as it is read, so one Home click leads to the garage once and the next menu
    // start shows the home panel.
    keys.IsHomeButtonClicked = false;
    // Must be set before OpenPanel, whose Garage case uses it up and skips the interstitial for
    // this one opening.
    IgnoreAd = true;
    OpenPanel("Garage");
  } else {
    DesignEvent("MainMenu:Home:Show");
  }
  // Looked up by name, so the string has to match the method listed in INVOKABLE. The one-second
  // delay keeps the caching out of the menu's first frame.
  Invoke("DelayedLoadCacheGameplayBG", 1.f);
}

void UIManager::DelayedLoadCacheGameplayBG() {
  if (SoundManager* sound = SoundManager::Instance.Get())
    sound->CacheTheGameplaySound(BgType::GamePlayBg);
}

void UIManager::ShowMenuInterstitial() {
  MenuAds::ShowInterstitial("MenuIADs");
}

void UIManager::SetPanel(const engine::Ref<engine::GameObject>& panel, bool on) {
  Menu::SetActive(panel, on);
}

void UIManager::SetMenuCameraEnabled(bool enabled) {
  if (engine::GameObject* camera = Camera.Get())
    if (auto* c = camera->GetComponent<engine::Camera>()) c->SetEnabled(enabled);
}

// The callback runs after the 0.85 second move, or immediately, inside this call, when the camera
// or station is missing. Callers should therefore hide the old panel before calling.
void UIManager::MoveCamera(const engine::Ref<engine::GameObject>& station,
                           std::function<void()> then) {
  engine::GameObject* camera = Camera.Get();
  engine::GameObject* marker = station.Get();
  if (!camera || !marker) {
    // Without the camera rig the view does not move, but the panel still opens.
    then();
    return;
  }
  engine::Tweens::LocalMove(*camera, marker->transform().LocalPosition(), kCameraMoveSeconds)
      .OnComplete(std::move(then));
}

// The design event of a panel button, then its panel type; false (nothing more to do) for an
// empty name, and for a name that is no panel, which is an error of the scene's buttons.
bool UIManager::Announce(const std::string& name, const char* suffix, const char* handler,
                         PanelType& type) {
  if (name.empty()) return false;
  // Sent before the name is checked, so an unknown name is still reported. Opening the garage, for
  // example, sends "MainMenu:Garage:Clicked".
  DesignEvent("MainMenu:" + name + suffix);
  if (PanelFromName(name, type)) return true;
  engine::Log::Errorf("UIManager.{}: \"{}\" is not a panel name", handler, name);
  return false;
}

// Opens the named panel and hides the one it replaces, where there is one. Which panel gets hidden
// is fixed per case, not looked up from what is showing, so a new route into a panel needs its own
// hide call.
void UIManager::OpenPanel(std::string panelName) {
  // The flag mutes a single call and is used up even if the name turns out to be empty or unknown.
  if (IgnorePanelSound)
    IgnorePanelSound = false;
  else
    PlayEffect(SoundNames::Click);
  // Left uninitialised on purpose of flow: it holds a value only when Announce returns true, so
  // the early return has to come before the switch.
  PanelType type;
  if (!Announce(panelName, ":Clicked", "OpenPanel", type)) return;
  switch (type) {
    case PanelType::MainMenu:
      break;
    // Opens on top of the current panel; nothing is hidden, so closing it only has to switch it
    // off.
    case PanelType::Settings:
      SetPanel(SettingsPanel, true);
      ShowMenuInterstitial();
      break;
    case PanelType::LevelSelection:
      SetPanel(ModePanel, false);
      SetPanel(LevelSelectionPanel, true);
      ShowMenuInterstitial();
      break;
    case PanelType::Garage:
      SetPanel(MainMenuPanel, false);
      if (IgnoreAd)
        IgnoreAd = false;
      else
        ShowMenuInterstitial();
      SetGarageFromMainMenu(GaragePanel, false);
      SetPanel(GaragePanel, true);
      break;
    case PanelType::LevelInfo:
      SetPanel(GaragePanel, false);
      SetPanel(LevelInfo, true);
      break;
    case PanelType::Loading:
      // The routine waits a frame before it loads anything, so the panel switch below is done
      // before the load begins.
      StartCoroutine(LoadSceneRoutine());
      SetPanel(LevelInfo, false);
      SetPanel(Loading, true);
      break;
    case PanelType::Paint:
      SetPanel(GaragePanel, false);
      // The garage is already hidden during the camera move, so neither panel shows until the
      // camera arrives.
      MoveCamera(PaintCameraPosition, [this] { SetPanel(PaintPanel, true); });
      break;
    case PanelType::Boosters:
      SetPanel(LevelInfo, false);
      SetPanel(BoosterPanel, true);
      break;
    case PanelType::Tuning:
      SetPanel(GaragePanel, false);
      MoveCamera(TuningCameraPosition, [this] { SetPanel(TuningPanel, true); });
      break;
    case PanelType::ModeSelection:
      ShowMenuInterstitial();
      // Paired with the ModeSelection case of ClosePanel, which enables the camera again.
      SetMenuCameraEnabled(false);
      SetPanel(ModePanel, true);
      SetPanel(GaragePanel, false);
      break;
    // Same panel as Garage, but it marks the garage as opened from the main menu and asks for no
    // interstitial.
    case PanelType::GarageFromMainMenuButton:
      SetPanel(MainMenuPanel, false);
      SetGarageFromMainMenu(GaragePanel, true);
      SetPanel(GaragePanel, true);
      break;
    case PanelType::PrivacyPolicy:
      OpenWebPage("web.privacyPolicyUrl");
      break;
    case PanelType::Terms:
      OpenWebPage("web.termsOfUseUrl");
      break;
    case PanelType::ExitPanel:
      SetPanel(MainMenuPanel, false);
      SetPanel(ExitPanel, true);
      break;
    case PanelType::Store:
    case PanelType::CoinsStore:
    case PanelType::GemsStore:
      break;  // the stores have no panel in this menu
  }
}

// Goes one step back, and the step is fixed per panel: level selection returns to mode selection,
// level info to level selection. Names without a case still play the sound and send their event.
void UIManager::ClosePanel(std::string panelName) {
  PlayEffect(SoundNames::ClickClose);
  PanelType type;
  if (!Announce(panelName, ":Close", "ClosePanel", type)) return;
  switch (type) {
    case PanelType::Settings:
      SetPanel(SettingsPanel, false);
      break;
    case PanelType::LevelSelection:
      SetPanel(LevelSelectionPanel, false);
      SetPanel(ModePanel, true);
      break;
    case PanelType::Garage:
    case PanelType::GarageFromMainMenuButton:
      // Raised while the garage panel is still active, so listeners on it can still react before
      // it is hidden.
      RaiseSelectedCar();
      SetPanel(GaragePanel, false);
      SetPanel(MainMenuPanel, true);
      break;
    case PanelType::LevelInfo:
      SetPanel(LevelSelectionPanel, true);
      SetPanel(LevelInfo, false);
      break;
    case PanelType::Paint:
      SetPanel(PaintPanel, false);
      MoveCamera(NormalCameraPosition, [this] { SetPanel(GaragePanel, true); });
      break;
    case PanelType::Boosters:
      SetPanel(LevelInfo, true);
      SetPanel(BoosterPanel, false);
      break;
    case PanelType::Tuning:
      SetPanel(TuningPanel, false);
      MoveCamera(NormalCameraPosition, [this] { SetPanel(GaragePanel, true); });
      break;
    case PanelType::ModeSelection:
      SetMenuCameraEnabled(true);
      SetPanel(ModePanel, false);
      // Goes through the full open path, so this one click also sends the garage's own event and,
      // unless IgnoreAd is set, asks for an interstitial.
      OpenPanel("Garage");
      break;
    case PanelType::ExitPanel:
      SetPanel(MainMenuPanel, true);
      SetPanel(ExitPanel, false);
      break;
    default:
      break;
  }
}

// Starts no tween of its own. It differs from ClosePanel in its targets: level selection goes to
// the main menu, the garage to level selection, and level info to the garage. Paint and tuning
// swap panels at once, without a camera move.
void UIManager::ClosePanelWithAnimation(std::string panelName) {
  PlayEffect(SoundNames::Click);
  PanelType type;
  if (!Announce(panelName, ":Close", "ClosePanelWithAnimation", type)) return;
  switch (type) {
    case PanelType::Settings:
      SetPanel(SettingsPanel, false);
      break;
    case PanelType::LevelSelection:
      SetPanel(LevelSelectionPanel, false);
      SetPanel(MainMenuPanel, true);
      break;
    case PanelType::Garage:
      RaiseSelectedCar();
      SetPanel(GaragePanel, false);
      SetPanel(LevelSelectionPanel, true);
      break;
    case PanelType::LevelInfo:
      SetPanel(GaragePanel, true);
      SetPanel(LevelInfo, false);
      break;
    case PanelType::Paint:
      SetPanel(GaragePanel, true);
      SetPanel(PaintPanel, false);
      break;
    case PanelType::Boosters:
      SetPanel(LevelInfo, true);
      SetPanel(BoosterPanel, false);
      break;
    case PanelType::Tuning:
      SetPanel(TuningPanel, false);
      SetPanel(GaragePanel, true);
      break;
    default:
      break;
  }
}

// Reads the balance from the economy at call time, since the event carries no amount. The text is
// built once for all labels, and empty label slots are skipped.
void UIManager::UpdateCoins() {
  EconomyManager* economy = EconomyManager::instance.Get();
  if (!economy) return;
  const std::string text = UtilityClass::AbbreviateNumber(economy->Coins());
  for (const auto& t : CoinsText)
    if (t) t->SetText(text);
}

void UIManager::UpdateGems() {
  EconomyManager* economy = EconomyManager::instance.Get();
  if (!economy) return;
  const std::string text = UtilityClass::AbbreviateNumber(economy->Gems());
  for (const auto& t : GemsText)
    if (t) t->SetText(text);
}

void UIManager::StartLoading() {
  if (engine::GameObject* bar = BarContainer(LoadingFillBar)) bar->SetActive(true);
  StartCoroutine(LoadSceneRoutine());
}

// Loads the current environment's scene and drives the fill bar until the load is done. A missing
// store, environment or scene manager, or a load that does not start, is logged and ends the
// routine with the menu still in place.
engine::Routine UIManager::LoadSceneRoutine() {
  co_await engine::NextFrame();
  ScriptableobjectManager* store = ScriptableobjectManager::instance.Get();
  EnvironmentModel* environment = store ? store->CurrentEnvironment() : nullptr;
  engine::SceneManager* scenes = engine::SceneManager::Instance();
  if (!environment || !scenes) {
    engine::Log::Error("UIManager: no environment to load (the data store or its list is missing)");
    co_return;
  }
  SceneNameToBeLoaded = environment->SceneName;
  asyncOperation = scenes->LoadSceneAsync(SceneNameToBeLoaded);
  if (!asyncOperation) {
    engine::Log::Errorf("UIManager: scene \"{}\" could not be loaded", SceneNameToBeLoaded);
    co_return;
  }
  // Lets the scene activate as soon as it is ready, with no further call needed.
  asyncOperation->allowSceneActivation = true;
  // The load replaces this scene when it activates, which ends this routine with it.
  while (!asyncOperation->isDone()) {
    const float progress = asyncOperation->progress();
    if (LoadingFillBar) LoadingFillBar->SetFillAmount(progress);
    // Hides the bar's container once, at the first reading of 0.9 or more; IsLoadingDone stops
    // later frames from doing it again.
    if (progress >= 0.9f && !IsLoadingDone) {
      IsLoadingDone = true;
      if (engine::GameObject* bar = BarContainer(LoadingFillBar)) bar->SetActive(false);
    }
    co_await engine::NextFrame();
  }
}

void UIManager::LoadScene() {
  PlayEffect(SoundNames::Click);
  // Before a load has started there is no operation, and the call only plays the click.
  if (asyncOperation) asyncOperation->allowSceneActivation = true;
}

void UIManager::ExitTheGame() {
  engine::Os::Quit();
}
