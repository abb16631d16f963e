/*
 * Moves the player between the main menu's panels, keeps the coin and gem texts current and loads
 * the chosen environment's scene. Scene buttons pass a panel name, which is reported as a design
 * event, turned into a panel type and looked up in one route table; the open and close methods
 * then carry out that row's steps. Panels with a camera station appear only when the camera move
 * completes. Two one-shot flags, `IgnorePanelSound` and `IgnoreAd`, are cleared by the open that
 * uses them. The scene load is a coroutine started by the Loading route or by `StartLoading`.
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

// Two routes open the same garage panel, and this flag tells the garage which one was used.
// Nothing happens without the panel or its manager.
void SetGarageFromMainMenu(const engine::Ref<engine::GameObject>& garage_panel, bool value) {
  if (engine::GameObject* panel = garage_panel.Get())
    if (auto* garage = panel->GetComponent<GarageManager>()) garage->IsFromMainMenuButton = value;
}

// `out` is written only on success, so callers must not read it after a false result.
bool PanelFromName(const std::string& name, PanelType& out) {
  int value = 0;
  if (!EnumInfoOf(PanelType{}).ValueOf(name, &value)) return false;
  out = static_cast<PanelType>(value);
  return true;
}

// The loading bar's container is the fill image's parent.
engine::GameObject* BarContainer(const engine::Ref<engine::Image>& fill) {
  // Null when the image is not set or has no parent; callers check before switching the bar.
  engine::Image* image = fill.Get();
  engine::Transform* parent = image ? image->transform().Parent() : nullptr;
  return parent ? &parent->gameObject() : nullptr;
}

// Sent as the garage closes, so that listeners get the selected car even if another one was being
// browsed. Needs both the event hub and the economy, and is silent without either.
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

void UIManager::Awake() {
  // A manager that fails to claim the instance removes its whole game object, not only this
  // component.
  if (!instance.Claim(this)) engine::Object::Destroy(&gameObject());
}

void UIManager::OnDestroy() {
  instance.Release(this);
}

void UIManager::OnEnable() {
  Subscribe(true);
}
void UIManager::OnDisable() {
  Subscribe(false);
}

// Called from both `OnEnable` and `Start`, so switching on twice in a row has to stay harmless.
void UIManager::Subscribe(bool on) {
  hub_.Set(on, [this](EventManager& hub, bool on) {
    hub.UpdateCoinsText.Bind(on, this, &UIManager::UpdateCoins);
    hub.UpdateGemsText.Bind(on, this, &UIManager::UpdateGems);
  });
}

void UIManager::Start() {
  Subscribe(true);  // the hub may wake after the navigator was enabled
  if (EventManager* hub = EventManager::instance.Get()) {
    // Raising the events fills the texts once at the start, before any change of the balance. An
    // event without listeners is not raised.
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
    // Cleared at once, so that the next start of the menu shows the home panel again.
    keys.IsHomeButtonClicked = false;
    // Must be set before the call below: the Garage route reads the flag while opening, skips its
    // interstitial and clears it.
    IgnoreAd = true;
    OpenPanel("Garage");
  } else {
    DesignEvent("MainMenu:Home:Show");
  }
  // Runs by name a second later, which keeps the caching of the gameplay sound out of the menu's
  // first moments.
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

void UIManager::MoveCamera(const engine::Ref<engine::GameObject>& station,
                           std::function<void()> then) {
  engine::GameObject* camera = Camera.Get();
  engine::GameObject* marker = station.Get();
  // The callback is what shows the panel, so it has to run on this path too; otherwise the old
  // panel would be hidden and nothing would replace it.
  if (!camera || !marker) {
    // Without the camera rig the view does not move, but the panel still opens.
    then();
    return;
  }
  // The target is the marker's local position, so marker and camera need parents with the same
  // space for the view to land on the marker.
  engine::Tweens::LocalMove(*camera, marker->transform().LocalPosition(), kCameraMoveSeconds)
      .OnComplete(std::move(then));
}

// The design event of a panel button, then its panel type; false (nothing more to do) for an
// empty name, and for a name that is no panel, which is an error of the scene's buttons.
bool UIManager::Announce(const std::string& name, const char* suffix, const char* handler,
                         PanelType& type) {
  if (name.empty()) return false;
  // Sent before the name is checked, so a button with an unknown name still appears in the events.
  DesignEvent("MainMenu:" + name + suffix);
  if (PanelFromName(name, type)) return true;
  engine::Log::Errorf("UIManager.{}: \"{}\" is not a panel name", handler, name);
  return false;
}

// How each panel opens and closes, in one table. Opening: `before_open`, hide `replaces` (after
// showing the panel when `replaces_after`), show the panel (once the camera reaches `station`,
// when it has one), `after_open`. ClosePanel: `before_close`, hide the panel and show `back`
// (first when `back_first`; after the camera is back at its normal station when the panel has
// one), `after_close`. ClosePanelWithAnimation: the same with `back_animated`, no camera move.
const std::vector<UIManager::PanelRoute>& UIManager::Routes() {
  using Self = UIManager;
  // Built on the first call and never changed, so the row pointers given out by `RouteOf` stay
  // valid. Designated initializers must follow the order in which `PanelRoute` declares its
  // fields. A row that sets `closes` or `animated_closes` must also set `panel`.
  static const std::vector<PanelRoute> routes = {
      {.type = PanelType::MainMenu},
      {.type = PanelType::Settings,
       .panel = &Self::SettingsPanel,
       .after_open = [](Self& m) { m.ShowMenuInterstitial(); },
       .closes = true,
       .animated_closes = true},
      {.type = PanelType::LevelSelection,
       .panel = &Self::LevelSelectionPanel,
       .replaces = &Self::ModePanel,
       .after_open = [](Self& m) { m.ShowMenuInterstitial(); },
       .closes = true,
       .back = &Self::ModePanel,
       .animated_closes = true,
       .back_animated = &Self::MainMenuPanel},
      {.type = PanelType::Garage,
       .panel = &Self::GaragePanel,
       .replaces = &Self::MainMenuPanel,
       .before_show =
           [](Self& m) {
             // One use only: the open that skips the ad clears the flag, and the next open of the
             // garage shows one again.
             if (m.IgnoreAd)
               m.IgnoreAd = false;
             else
               m.ShowMenuInterstitial();
             // Set before the panel is shown, so the garage already has the right value when it
             // becomes active.
             SetGarageFromMainMenu(m.GaragePanel, false);
           },
       .closes = true,
       .back = &Self::MainMenuPanel,
       .before_close = [](Self&) { RaiseSelectedCar(); },
       .animated_closes = true,
       .back_animated = &Self::LevelSelectionPanel},
      {.type = PanelType::LevelInfo,
       .panel = &Self::LevelInfo,
       .replaces = &Self::GaragePanel,
       .closes = true,
       .back = &Self::LevelSelectionPanel,
       .back_first = true,
       .animated_closes = true,
       .back_animated = &Self::GaragePanel,
       .back_animated_first = true},
      {.type = PanelType::Loading,
       .panel = &Self::Loading,
       .replaces = &Self::LevelInfo,
       .before_open = [](Self& m) { m.StartCoroutine(m.LoadSceneRoutine()); }},
      {.type = PanelType::Paint,
       .panel = &Self::PaintPanel,
       .replaces = &Self::GaragePanel,
       .station = &Self::PaintCameraPosition,
       .closes = true,
       .back = &Self::GaragePanel,
       .animated_closes = true,
       .back_animated = &Self::GaragePanel,
       .back_animated_first = true},
      {.type = PanelType::Boosters,
       .panel = &Self::BoosterPanel,
       .replaces = &Self::LevelInfo,
       .closes = true,
       .back = &Self::LevelInfo,
       .back_first = true,
       .animated_closes = true,
       .back_animated = &Self::LevelInfo,
       .back_animated_first = true},
      {.type = PanelType::Tuning,
       .panel = &Self::TuningPanel,
       .replaces = &Self::GaragePanel,
       .station = &Self::TuningCameraPosition,
       .closes = true,
       .back = &Self::GaragePanel,
       .animated_closes = true,
       .back_animated = &Self::GaragePanel},
      {.type = PanelType::ModeSelection,
       .panel = &Self::ModePanel,
       .replaces = &Self::GaragePanel,
       .replaces_after = true,
       .before_open =
           [](Self& m) {
             m.ShowMenuInterstitial();
             // The close hook of this row turns the camera on again, before `after_close` reopens
             // the garage through the normal open path with its own sound, event and hooks.
             m.SetMenuCameraEnabled(false);
           },
       .closes = true,
       .before_close = [](Self& m) { m.SetMenuCameraEnabled(true); },
       .after_close = [](Self& m) { m.OpenPanel("Garage"); }},
      {.type = PanelType::GarageFromMainMenuButton,
       .panel = &Self::GaragePanel,
       .replaces = &Self::MainMenuPanel,
       .before_show = [](Self& m) { SetGarageFromMainMenu(m.GaragePanel, true); },
       .closes = true,
       .back = &Self::MainMenuPanel,
       .before_close = [](Self&) { RaiseSelectedCar(); }},
      {.type = PanelType::PrivacyPolicy,
       .before_open = [](Self&) { OpenWebPage("web.privacyPolicyUrl"); }},
      {.type = PanelType::Terms, .before_open = [](Self&) { OpenWebPage("web.termsOfUseUrl"); }},
      {.type = PanelType::ExitPanel,
       .panel = &Self::ExitPanel,
       .replaces = &Self::MainMenuPanel,
       .closes = true,
       .back = &Self::MainMenuPanel,
       .back_first = true},
      // The stores have no panel in this menu.
      {.type = PanelType::Store},
      {.type = PanelType::CoinsStore},
      {.type = PanelType::GemsStore},
  };
  return routes;
}

// A plain search for the first row of the type. The null result is logged here, so callers can
// just return.
const UIManager::PanelRoute* UIManager::RouteOf(PanelType type) {
  for (const PanelRoute& r : Routes())
    if (r.type == type) return &r;
  engine::Log::Errorf("UIManager: the panel table has no row for {}", EnumName(type));
  return nullptr;
}

void UIManager::OpenPanel(std::string panelName) {
  // Skips the click for one open only.
  if (IgnorePanelSound)
    IgnorePanelSound = false;
  else
    PlayEffect(SoundNames::Click);
  PanelType type;
  if (!Announce(panelName, ":Clicked", "OpenPanel", type)) return;
  const PanelRoute* r = RouteOf(type);
  if (!r) return;
  // Runs for rows without a panel too: the privacy and terms rows do all their work here.
  if (r->before_open) r->before_open(*this);
  if (r->panel) {
    // The table holds pointers to members, which are resolved on this manager. Opening Paint hides
    // the garage now, moves the camera for 0.85 seconds and only then shows the paint panel.
    if (r->replaces && !r->replaces_after) SetPanel(this->*(r->replaces), false);
    if (r->before_show) r->before_show(*this);
    // The callback may run after this method has returned, so it captures a copy of the member
    // pointer and not the local `r`.
    const auto panel = r->panel;
    if (r->station)
      MoveCamera(this->*(r->station), [this, panel] { SetPanel(this->*panel, true); });
    else
      SetPanel(this->*panel, true);
    // For mode selection the garage goes only after the new panel is up, so there is no moment
    // with neither of them active.
    if (r->replaces && r->replaces_after) SetPanel(this->*(r->replaces), false);
  }
  // Does not wait for a camera move. No row with a station has this hook; one that gets both would
  // run it before its panel is visible.
  if (r->after_open) r->after_open(*this);
}

// Uses `r.panel` without a check, which holds because both callers first test a closing flag that
// only rows with a panel set. The way back is passed in, since the two kinds of close can lead to
// different panels.
void UIManager::Close(const PanelRoute& r, PanelRef back, bool back_first, bool camera) {
  if (back && back_first) SetPanel(this->*back, true);
  SetPanel(this->*(r.panel), false);
  // Done when there is nothing to go back to, as with Settings, or when the way back is already
  // showing.
  if (!back || back_first) return;
  // The closed panel is gone at once, but the one behind it waits until the camera is back at its
  // normal station.
  if (camera && r.station)
    MoveCamera(NormalCameraPosition, [this, back] { SetPanel(this->*back, true); });
  else
    SetPanel(this->*back, true);
}

void UIManager::ClosePanel(std::string panelName) {
  PlayEffect(SoundNames::ClickClose);
  PanelType type;
  if (!Announce(panelName, ":Close", "ClosePanel", type)) return;
  const PanelRoute* r = RouteOf(type);
  // Rows that cannot close, such as Loading or the stores, stop here; the sound and the design
  // event have already gone out.
  if (!r || !r->closes) return;
  if (r->before_close) r->before_close(*this);
  Close(*r, r->back, r->back_first, /*camera=*/true);
  // Follows directly, without waiting for a camera move. Mode selection relies on it: that row has
  // no `back`, and its hook reopens the garage instead.
  if (r->after_close) r->after_close(*this);
}

// Differs from `ClosePanel` in more than the camera: it has its own flag and way back, and it
// never runs `after_close`. Level selection, for example, returns to the main menu here but to the
// mode panel there.
void UIManager::ClosePanelWithAnimation(std::string panelName) {
  PlayEffect(SoundNames::Click);
  PanelType type;
  if (!Announce(panelName, ":Close", "ClosePanelWithAnimation", type)) return;
  const PanelRoute* r = RouteOf(type);
  if (!r || !r->animated_closes) return;
  if (r->before_close) r->before_close(*this);
  Close(*r, r->back_animated, r->back_animated_first, /*camera=*/false);
}

// Bound to the hub's coin event and also raised once from `Start`. Without an economy the texts
// keep what they show; empty entries in the list are skipped.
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

// Shows the bar first, since the routine only fills it and hides it near the end.
void UIManager::StartLoading() {
  if (engine::GameObject* bar = BarContainer(LoadingFillBar)) bar->SetActive(true);
  StartCoroutine(LoadSceneRoutine());
}

engine::Routine UIManager::LoadSceneRoutine() {
  // The Loading route starts this routine before it shows its panel. Waiting a frame lets the
  // panel come up before the load begins.
  co_await engine::NextFrame();
  ScriptableobjectManager* store = ScriptableobjectManager::instance.Get();
  EnvironmentModel* environment = store ? store->CurrentEnvironment() : nullptr;
  engine::SceneManager* scenes = engine::SceneManager::Instance();
  if (!environment || !scenes) {
    engine::Log::Error("UIManager: no environment to load (the data store or its list is missing)");
    co_return;
  }
  SceneNameToBeLoaded = environment->SceneName;
  // Kept in a member, not a local, because `LoadScene` needs to reach the running operation.
  asyncOperation = scenes->LoadSceneAsync(SceneNameToBeLoaded);
  if (!asyncOperation) {
    engine::Log::Errorf("UIManager: scene \"{}\" could not be loaded", SceneNameToBeLoaded);
    co_return;
  }
  // The scene may activate as soon as it is ready, so no press of a button is needed to go on.
  asyncOperation->allowSceneActivation = true;
  // The load replaces this scene when it activates, which ends this routine with it.
  while (!asyncOperation->isDone()) {
    const float progress = asyncOperation->progress();
    if (LoadingFillBar) LoadingFillBar->SetFillAmount(progress);
    // `IsLoadingDone` makes this happen once: the bar is hidden in the first frame at 0.9 or more,
    // while the loop goes on until the load is done.
    if (progress >= 0.9f && !IsLoadingDone) {
      IsLoadingDone = true;
      if (engine::GameObject* bar = BarContainer(LoadingFillBar)) bar->SetActive(false);
    }
    co_await engine::NextFrame();
  }
}

// Before a load has started there is no operation, and only the click is heard.
void UIManager::LoadScene() {
  PlayEffect(SoundNames::Click);
  if (asyncOperation) asyncOperation->allowSceneActivation = true;
}

void UIManager::ExitTheGame() {
  engine::Os::Quit();
}
