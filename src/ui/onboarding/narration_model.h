#pragma once
// One narration: its steps and the step on screen. It shows its steps on the narration manager's
// canvas: typed messages, the name prompt, gifts and hand-overs to the main-menu tutorial.

#include <string>
#include <vector>

#include "platform/assets/fields.h"
#include "platform/core/component.h"
#include "platform/core/invoke_table.h"
#include "platform/core/routine.h"
#include "ui/onboarding/narration.h"

class NarrationManager;

class NarrationModel : public engine::Component {
 public:
  std::vector<Narration> Narrations;
  int CurrentOngoingStep = 0;
  bool IsWritingText = false;
  bool SpeedUpWriting = false;
  RECORD_FIELDS(Narrations, CurrentOngoingStep, IsWritingText, SpeedUpWriting)
  INVOKABLE(NarrationModel, ForceInputProceed)

  // Starts this narration at `step` (counted from 1).
  void ShowNarration(int step, float delay, bool IgnoreFade);
  // Goes on with the next step.
  void ShowNarration(float delay, bool IgnoreFade);
  // The name prompt's OK.
  void ForceInputProceed();
  // Proceed from the step on screen, by its NextState.
  void ActOnNextState();

  void Update() override;

 private:
  const Narration* Current() const;
  engine::Routine Begin(float delay, bool ignore_fade);
  void ShowStep();
  engine::Routine ShowMessage(std::string message);
  // Child routines take what they need from members: values made inside a co_await expression
  // are not safe across its waits with this compiler.
  engine::Routine TypeMessage();
  engine::Routine ShowInput(InputType input);
  engine::Routine GiveReward();
  engine::Routine HideInput();
  void Go(float delay, bool ignore_fade);
  // Counts the steps asked for; a routine of an earlier one ends at its next wait.
  int generation_ = 0;
  std::string typing_;
  Narration reward_step_;
};
