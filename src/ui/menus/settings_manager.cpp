/*
 * Drives the settings panel in the main menu and over a paused level, with GamePlayManager's
 * presence deciding which of the two it is. Start wires what lasts for the component's life (tabs,
 * option pages, control schemes, sliders), while OnEnable and OnDisable add and remove the quit,
 * restart and resume listeners and the sensitivity subscription around each showing. Taps change
 * an index, and the matching Refresh method redraws everything from it. Volumes, sensitivity and
 * the control scheme are both stored and announced through the event hub, each half working
 * without the other.
 */
#include "ui/menus/settings_manager.h"

#include "data/economy_manager.h"
#include "data/event_manager.h"
#include "data/scriptableobject_manager.h"
#include "data/utility_class.h"
#include "level/game_play_manager.h"
#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/os/os.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_handlers.h"
#include "presentation/sound_manager.h"
#include "services/consent_popup_eventistener.h"
#include "ui/menus/menu_common.h"

REGISTER_COMPONENT(SettingsManager)
UI_HANDLER(SettingsManager, OpenPanel)
UI_HANDLER(SettingsManager, SelectOption)
UI_HANDLER(SettingsManager, SetControls)
UI_HANDLER(SettingsManager, SwitchPanelButtonManually)
UI_HANDLER(SettingsManager, SwtichOptionButtonManually)
UI_HANDLER(SettingsManager, OnSoundChange)
UI_HANDLER(SettingsManager, OnMusicChange)
UI_HANDLER(SettingsManager, OnSenstivityChange)

namespace {

const engine::Color kSelectedSection{1, 0.92156863f, 0.015686275f, 1};
const engine::Color kWhite{1, 1, 1, 1};
const engine::Color kOptionLabel{0x2B / 255.f, 0x02 / 255.f, 0x5B / 255.f, 1};
constexpr float kSelectedOptionFont = 75, kOptionFont = 66;
constexpr std::size_t kOptionSection = 2;  // the panel's sections: Resume, Restart, Option, Race

// A tab button's parts are found by name, not by their order among its children: the label may
// come before the selected mark. Without a child of that name the mark is the first child that is
// not a text, the label the first text below the button.
engine::GameObject* SelectedMark(engine::GameObject& button) {
  // The first textless child is only remembered while the search goes on, so a later child named
  // "Selected" still wins. A button with neither gives null, which the caller must check.
  engine::GameObject* fallback = nullptr;
  for (int i = 0; i < button.transform().ChildCount(); ++i) {
    engine::GameObject& child = button.transform().Child(i)->gameObject();
    if (child.Name() == "Selected") return &child;
    if (!fallback && !child.GetComponent<engine::Text>()) fallback = &child;
  }
  return fallback;
}

engine::Text* Label(engine::GameObject& button) {
  for (int i = 0; i < button.transform().ChildCount(); ++i) {
    engine::GameObject& child = button.transform().Child(i)->gameObject();
    // A child named "Label" that carries no text does not end the search; the loop goes on and the
    // fallback below may still find one.
    if (child.Name() == "Label")
      if (auto* text = child.GetComponent<engine::Text>()) return text;
  }
  return button.GetComponentInChildren<engine::Text>(true);
}

// Null stands both for too few children and for a child without a button: index 2 needs at least
// three children. Only the upper bound is tested, so index must not be negative.
engine::Button* ChildButton(engine::GameObject& object, int index) {
  if (object.transform().ChildCount() <= index) return nullptr;
  return object.transform().Child(index)->gameObject().GetComponent<engine::Button>();
}

}  // namespace

bool SettingsManager::InLevel() {
  return GamePlayManager::Instance.Get() != nullptr;
}

// The withdrawal goes through the start-up's consent pop-up, which lives across scenes.
void SettingsManager::WithdrawConsent() {
  engine::World* world = engine::World::Current();
  auto* popup = world ? world->FindObjectOfType<ConsentPopupEventistener>(true) : nullptr;
  if (!popup) {
    engine::Log::Error("SettingsManager: no consent pop-up in the game to withdraw consent with");
    return;
  }
  popup->WithDrawConsent();
}

void SettingsManager::Start() {
  started_ = true;
  if (GameVersionTxt) GameVersionTxt->SetText(std::string("Version:") + STUNTCAR_VERSION);
  if (EconomyManager* economy = Menu::Economy())
    CurrentSelectedControls = static_cast<int>(economy->SelectedControls());

  // Each listener captures i by value and so keeps its own button's index; a reference would
  // dangle once the loop is over. The same holds for the two loops below.
  for (std::size_t i = 0; i < PanelsBtns.size(); ++i)
    if (PanelsBtns[i])
      PanelsBtns[i]->onClick.AddListener(this, [this, i] { OpenPanel(static_cast<int>(i)); });
  for (std::size_t i = 0; i < OptionsBtns.size(); ++i)
    if (OptionsBtns[i])
      OptionsBtns[i]->onClick.AddListener(this, [this, i] { SelectOption(static_cast<int>(i)); });
  // These entries are plain objects whose children are used by position: child 2 holds the button
  // to tap, child 1 is the chosen mark that RefreshControls switches. Reordering the children in
  // the layout breaks both.
  for (std::size_t i = 0; i < ControlsBtns.size(); ++i)
    if (ControlsBtns[i])
      if (engine::Button* b = ChildButton(*ControlsBtns[i], 2))
        b->onClick.AddListener(this, [this, i] { SetControls(static_cast<int>(i)); });
  RefreshControls();
  if (WithdrawConsentButton)
    if (auto* b = WithdrawConsentButton->GetComponent<engine::Button>())
      b->onClick.AddListener(this, &SettingsManager::WithdrawConsent);
  // Every button in this list simply resumes the game, through the same path as the Resume button.
  for (const auto& no : NoButton)
    if (no) no->onClick.AddListener(this, &SettingsManager::RaiseResume);

  // The sliders take their stored values silently and before their listeners are added, so that
  // merely opening the panel neither announces a change nor writes the profile.
  if (EconomyManager* economy = Menu::Economy()) {
    if (SenstivitySlider) SenstivitySlider->SetValueWithoutNotify(economy->ControlsSensitivity());
    if (MusicSlider) MusicSlider->SetValueWithoutNotify(economy->MusicVolume());
    if (SoundSlider) SoundSlider->SetValueWithoutNotify(economy->SoundVolume());
  }
  EventManager* hub = Menu::Hub();
  if (hub && !hub->OnMusicVolumeChangeEvent.HasListeners()) engine::Log::Error("MUSIC NULL");
  if (SoundSlider) SoundSlider->onValueChanged.AddListener(this, &SettingsManager::OnSoundChange);
  if (MusicSlider) MusicSlider->onValueChanged.AddListener(this, &SettingsManager::OnMusicChange);
  if (SenstivitySlider)
    SenstivitySlider->onValueChanged.AddListener(this, &SettingsManager::OnSenstivitySlider);
}

void SettingsManager::OnEnable() {
  if (EventManager* hub = Menu::Hub()) {
    // Removing before adding keeps a single subscription even when an earlier disable found no hub
    // to remove it from.
    hub->OnSenstivityChangeEvent.Remove(this, &SettingsManager::OnSenstivityChange);
    hub->OnSenstivityChangeEvent.Add(this, &SettingsManager::OnSenstivityChange);
  }
  const bool in_level = InLevel();
  // These listeners are added at each showing and cleared in OnDisable. Dropping either half would
  // stack them up, and one tap would then raise its event several times.
  if (QuitButton) QuitButton->onClick.AddListener(this, &SettingsManager::RaiseQuit);
  if (RestartButton) RestartButton->onClick.AddListener(this, &SettingsManager::RaiseRestart);
  if (in_level) {
    if (ResumeButton) ResumeButton->onClick.AddListener(this, &SettingsManager::RaiseResume);
    Menu::SetActive(WithdrawConsentButton, false);
  }
  // A withdrawal already on record hides the button in the main menu as well. Nothing in this
  // class shows it again.
  if (engine::PrefsStore::Current().GetInt("Is_gdpr_consent_Withdraw", 0) == 1)
    Menu::SetActive(WithdrawConsentButton, false);
  // Resume, Restart and Race act on a running level; outside one their tabs are put away (the
  // main menu's Restart or Quit covered the menu with a loading panel nothing ever took down).
  for (std::size_t i = 0; i < PanelsBtns.size(); ++i)
    if (engine::Button* button = PanelsBtns[i].Get(); button && i != kOptionSection)
      button->gameObject().SetActive(in_level);
  FrameForPlace(in_level);
  // Each showing starts on the Option section, the one tab present both in a level and in the
  // menu. OptionTabIndex is not reset, so the option page last chosen stays open.
  CurrentPanelIndex = kOptionSection;
  RefreshSections();
  RefreshOptions();
  if (in_level) Menu::DesignEvent("GamePlay:Settings:Clicked");
}

// Over a paused level the panel's shade lets the level show faintly; over the main menu it is
// opaque (the menu's title and buttons read through it), and its one tab stands in the middle.
void SettingsManager::FrameForPlace(bool in_level) {
  if (auto* backdrop = gameObject().GetComponent<engine::Image>()) {
    // A negative value means the authored alpha has not been read yet. It must be read before the
    // first SetAlpha, or the menu's 1 would be taken for it: a shade authored at 0.6 shows as 1 in
    // the menu and as 0.6 over a level.
    if (level_shade_ < 0) level_shade_ = backdrop->Alpha();
    backdrop->SetAlpha(in_level ? level_shade_ : 1.f);
  }
  if (kOptionSection >= PanelsBtns.size() || !PanelsBtns[kOptionSection]) return;
  auto* tab = PanelsBtns[kOptionSection]->gameObject().GetComponent<engine::RectTransform>();
  if (!tab) return;
  // The authored position is likewise kept once, before the tab is first moved. Only x is centred:
  // a tab authored at (-120, 40) stands at (0, 40) in the menu and goes back to (-120, 40) in a
  // level.
  if (!option_tab_at_) option_tab_at_ = tab->anchoredPosition;
  glm::vec2 at = *option_tab_at_;
  if (!in_level) at.x = 0;
  tab->SetAnchoredPosition(at);
}

void SettingsManager::OnDisable() {
  if (EventManager* hub = Menu::Hub())
    hub->OnSenstivityChangeEvent.Remove(this, &SettingsManager::OnSenstivityChange);
  // This clears the whole listener list, so a listener that other code put on these buttons goes
  // with it.
  if (QuitButton) QuitButton->onClick.RemoveAllListeners();
  if (RestartButton) RestartButton->onClick.RemoveAllListeners();
  if (ResumeButton && InLevel()) ResumeButton->onClick.RemoveAllListeners();
}

// The quit, restart and resume buttons raise through the hub that is live at the tap.
void SettingsManager::RaiseQuit() {
  // The event goes out before the panels are swapped; RaiseRestart keeps the same order. The
  // loading panel comes up even when no hub is live to hear the event.
  if (EventManager* hub = Menu::Hub()) hub->OnGameQuitEvent.Invoke();
  TurnOnLoadingPanel();
}

void SettingsManager::RaiseRestart() {
  if (EventManager* hub = Menu::Hub()) hub->OnGameRestartEvent.Invoke();
  TurnOnLoadingPanel();
}

void SettingsManager::RaiseResume() {
  if (EventManager* hub = Menu::Hub()) hub->OnGameResumeEvent.Invoke();
}

void SettingsManager::OpenPanel(int panel) {
  if (panel == 0) return;  // the Resume tab has its own button
  Menu::PlayEffect(SoundNames::Click);
  CurrentPanelIndex = panel;
  RefreshSections();
}

// Chooses an option page, click sound included. It leaves the section alone;
// SwtichOptionButtonManually is the one that changes that.
void SettingsManager::SwitchPanelButtonManually(int i) {
  SelectOption(i);
}

// Changes the section without a sound and also accepts index 0, which OpenPanel turns away.
void SettingsManager::SwtichOptionButtonManually(int i) {
  CurrentPanelIndex = i;
  RefreshSections();
}

// Redraws pages and tabs from CurrentPanelIndex alone, so callers set the index first. An index
// that matches no page leaves all pages hidden and all tabs in their normal look.
void SettingsManager::RefreshSections() {
  for (std::size_t i = 0; i < PanelsTabs.size(); ++i)
    Menu::SetActive(PanelsTabs[i], static_cast<int>(i) == CurrentPanelIndex);
  for (std::size_t i = 0; i < PanelsBtns.size(); ++i) {
    engine::Button* button = PanelsBtns[i].Get();
    if (!button) continue;
    const bool selected = static_cast<int>(i) == CurrentPanelIndex;
    if (engine::GameObject* mark = SelectedMark(button->gameObject())) mark->SetActive(selected);
    if (engine::Text* text = Label(button->gameObject()))
      text->color = selected ? kSelectedSection : kWhite;
    if (auto* rect = button->gameObject().GetComponent<engine::RectTransform>())
      rect->sizeDelta = selected ? SelectedBtnSizeRect : NormalBtnSizeRect;
  }
}

void SettingsManager::SelectOption(int tab) {
  Menu::PlayEffect(SoundNames::Click);
  OptionTabIndex = tab;
  RefreshOptions();
}

// Works as RefreshSections does, but from OptionTabIndex: the chosen button is told apart by its
// enabled image and by a larger, white label.
void SettingsManager::RefreshOptions() {
  for (std::size_t i = 0; i < OptionTabs.size(); ++i)
    Menu::SetActive(OptionTabs[i], static_cast<int>(i) == OptionTabIndex);
  for (std::size_t i = 0; i < OptionsBtns.size(); ++i) {
    engine::Button* button = OptionsBtns[i].Get();
    if (!button) continue;
    const bool selected = static_cast<int>(i) == OptionTabIndex;
    if (auto* image = button->gameObject().GetComponent<engine::Image>())
      image->SetEnabled(selected);
    if (engine::Text* label = Label(button->gameObject())) {
      label->color = selected ? kWhite : kOptionLabel;
      label->fontSize = selected ? kSelectedOptionFont : kOptionFont;
    }
  }
}

void SettingsManager::RefreshControls() {
  for (std::size_t i = 0; i < ControlsBtns.size(); ++i) {
    engine::GameObject* object = ControlsBtns[i].Get();
    // The mark is child 1, so an object with fewer than two children has none to switch and is
    // passed over.
    if (!object || object->transform().ChildCount() < 2) continue;
    object->transform().Child(1)->gameObject().SetActive(static_cast<int>(i) ==
                                                         CurrentSelectedControls);
  }
}

void SettingsManager::SetControls(int ctrl) {
  Menu::PlayEffect(SoundNames::Click);
  // The check stands before any write, so a value outside the enumeration reaches neither the
  // preferences nor the marks nor the listeners. The click is still heard.
  if (!IsEnumValue<Controls>(ctrl)) {
    engine::Log::Errorf("SettingsManager.SetControls: {} is not a control scheme", ctrl);
    return;
  }
  // The choice is stored before the event is raised, so a listener that reads the preference finds
  // the new scheme.
  engine::PrefsStore::Current().SetInt(ScriptableobjectManager::Keys().ControlsKey, ctrl);
  CurrentSelectedControls = ctrl;
  RefreshControls();
  if (EventManager* hub = Menu::Hub())
    hub->OnControlsChangeEvent.Invoke(static_cast<Controls>(ctrl));
  const std::string name = UtilityClass::GetEnumName(static_cast<Controls>(ctrl));
  Menu::DesignEvent(
      (InLevel() ? "GamePlay:Settings:ControlsChange:" : "MainMenu:Settings:ControlsChange:") +
      name);
}

void SettingsManager::OpenPrivacyPanel() {
  const std::string url = engine::Settings::Current().GetString("web.privacyPolicyUrl", "");
  if (url.empty())
    engine::Log::Error(
        "SettingsManager: no privacy-policy address in setting \"web.privacyPolicyUrl\"");
  else
    engine::Os::OpenUrl(url);
}

void SettingsManager::TurnOnLoadingPanel() {
  // The flag is set for a restart as well as for a quit, since both end here.
  ScriptableobjectManager::Keys().IsHomeButtonClicked = true;
  Menu::SetActive(Panel, false);
  Menu::SetActive(LoadingPanel, true);
}

// The hub carries the new volume to its listeners and the economy manager stores it; either one
// may be absent without stopping the other. OnMusicChange follows the same pattern.
void SettingsManager::OnSoundChange(float value) {
  if (EventManager* hub = Menu::Hub()) hub->OnSoundVolumeChangeEvent.Invoke(value);
  if (EconomyManager* economy = Menu::Economy()) economy->SetSoundVolume(value);
}

void SettingsManager::OnMusicChange(float value) {
  if (EventManager* hub = Menu::Hub()) hub->OnMusicVolumeChangeEvent.Invoke(value);
  if (EconomyManager* economy = Menu::Economy()) economy->SetMusicVolume(value);
}

// This panel also subscribes to the event it raises here, so with a live hub the same value may be
// stored twice. The direct call is what stores it when there is no hub.
void SettingsManager::OnSenstivitySlider(float value) {
  if (EventManager* hub = Menu::Hub()) hub->OnSenstivityChangeEvent.Invoke(value);
  OnSenstivityChange(value);
}

// As a hub listener it also stores sensitivity changes raised outside this panel. It must not
// raise the event itself, or it would call itself without end.
void SettingsManager::OnSenstivityChange(float value) {
  if (EconomyManager* economy = Menu::Economy()) economy->SetControlsSensitivity(value);
}
