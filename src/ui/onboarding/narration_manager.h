#pragma once
// The main menu's story narration: which of the narrations plays follows the profile's tutorial
// state; the manager sets the profile up for it and owns the canvas the narrations show on.
// While a step shows, the menu behind takes no input; the main-menu tutorial turns it on for its
// lessons, and the end of the narration gives it back.

#include <string>
#include <vector>

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/invoke_table.h"
#include "platform/core/ref.h"
#include "ui/onboarding/narration.h"
#include "ui/onboarding/narration_ui.h"

class NarrationModel;
class MainMenuTutorialManager;

class NarrationManager : public engine::Component {
 public:
  static inline engine::Ref<NarrationManager> instance;

  int OngoingNarrationNumber = 0;
  NarrationStatus Status = NarrationStatus::Completed;
  std::vector<engine::Ref<NarrationModel>> Narrations;
  NarrationUI UIElements;
  bool ClearInputBoxOnSelect = false;
  float NarrationWritingDelay = 0.001f;
  float NarrationNextStepDelay = 0.001f;
  engine::Ref<MainMenuTutorialManager> _MainMenuTutorial;
  float fadeDuration = 1;
  RECORD_FIELDS(OngoingNarrationNumber, Status, Narrations, UIElements, ClearInputBoxOnSelect,
                NarrationWritingDelay, NarrationNextStepDelay, _MainMenuTutorial, fadeDuration)
  INVOKABLE(NarrationManager, Proceed, ClearInputBox)

  // The longest name the prompt keeps.
  static constexpr std::size_t kMaxNameLength = 20;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // The narration on screen goes on with its next step after `Delay` (always with the fade).
  void ShowNarration(float Delay, bool IgnoreFade);
  void Proceed();
  void ClearInputBox();
  void FadeInImage(float duration, float Alphaamount);

  NarrationModel* CurrentNarration() const;
  // The menu behind the narration takes input (on) or not.
  static void SetMenuInput(bool on);
  // Ends the narration: the menu takes input again and this object goes inactive.
  void EndNarration();
  // The name as stored: trimmed, capped, and the suggestion when nothing is left.
  static std::string CleanName(std::string_view typed, std::string_view suggested);
  std::string suggestedName;

 private:
  void SetUp(int narration);
  engine::Routine FadeRoutine(float duration, float alpha);
};
