#pragma once
// One step of a story narration and the enumerations the narration uses.

#include <string>

#include "data/game_enum.h"
#include "platform/assets/fields.h"
#include "ui/onboarding/tutorial_type.h"

GAME_ENUM(NarrationType, Message, Input, Tutorial)
// What Proceed does after the step: go on, end the narration, or wait.
GAME_ENUM(NarrationState, Show, Close, None)
GAME_ENUM(InputType, None, Name)
GAME_ENUM(NarrationReward, None, Token, Gems)
GAME_ENUM(NarrationStatus, Completed, Show, Pause, Input)

struct Narration {
  std::string Message;  // "$NAME" stands for the player's name
  NarrationType Type = NarrationType::Message;
  NarrationState NextState = NarrationState::Show;
  InputType _Input = InputType::None;
  TutorialType _Tutorial = TutorialType::None;
  NarrationReward Reward = NarrationReward::None;
  int RewardQuantity = 0;
  RECORD_FIELDS(Message, Type, NextState, _Input, _Tutorial, Reward, RewardQuantity)
};
