#pragma once
// One settings component for two panels: the main menu's settings and a level's pause panel (it
// is in a level when the level's manager exists). Section tabs, option pages, the control scheme,
// three sliders, quit/restart/resume, consent withdrawal and a privacy link. Choices are stored in
// the profile and announced through the live event hub, so listeners that subscribe later hear
// them too.

#include <optional>
#include <string>

#include <glm/vec2.hpp>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/invoke_table.h"
#include "platform/core/ref.h"

namespace engine {
class Button;
class GameObject;
class Slider;
class Text;
}  // namespace engine

class SettingsManager : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> PanelsTabs;
  std::vector<engine::Ref<engine::Button>> PanelsBtns;
  int CurrentPanelIndex = 2;
  std::vector<engine::Ref<engine::GameObject>> OptionTabs;
  std::vector<engine::Ref<engine::Button>> OptionsBtns;
  int OptionTabIndex = 1;
  glm::vec2 NormalBtnSizeRect{300.f, 100.f};
  glm::vec2 SelectedBtnSizeRect{340.f, 120.f};
  std::vector<engine::Ref<engine::GameObject>> ControlsBtns;
  int CurrentSelectedControls = 0;
  engine::Ref<engine::Slider> SoundSlider, MusicSlider, SenstivitySlider;
  engine::Ref<engine::Button> QuitButton, RestartButton, ResumeButton;
  std::vector<engine::Ref<engine::Button>> NoButton;
  engine::Ref<engine::GameObject> WithdrawConsentButton, Panel, LoadingPanel;
  engine::Ref<engine::Text> GameVersionTxt;
  RECORD_FIELDS(PanelsTabs, PanelsBtns, CurrentPanelIndex, OptionTabs, OptionsBtns, OptionTabIndex,
                NormalBtnSizeRect, SelectedBtnSizeRect, ControlsBtns, CurrentSelectedControls,
                SoundSlider, MusicSlider, SenstivitySlider, QuitButton, RestartButton, ResumeButton,
                NoButton, WithdrawConsentButton, Panel, LoadingPanel, GameVersionTxt)
  INVOKABLE(SettingsManager, OpenPrivacyPanel, TurnOnLoadingPanel, WithdrawConsent)

  void OpenPanel(int panel);
  void SelectOption(int tab);
  void SetControls(int ctrl);
  void SwitchPanelButtonManually(int i);
  void SwtichOptionButtonManually(int i);
  void OpenPrivacyPanel();
  void TurnOnLoadingPanel();
  void WithdrawConsent();
  void OnSoundChange(float value);
  void OnMusicChange(float value);
  void OnSenstivityChange(float value);

  // True while a level runs (its manager exists).
  static bool InLevel();

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void RefreshSections();
  void RefreshOptions();
  void RefreshControls();
  void RaiseQuit();
  void RaiseRestart();
  void RaiseResume();
  void OnSenstivitySlider(float value);
  void FrameForPlace(bool in_level);
  bool started_ = false;
  float level_shade_ = -1;  // the backdrop's authored alpha, kept for the pause panel
  std::optional<glm::vec2> option_tab_at_;
};
