#pragma once
// One flying reward icon: it bursts out to a point near where it starts, waits a moment, then
// flies to its counter and hands itself back to the pool when it arrives.

#include <functional>

#include <glm/vec3.hpp>

#include "platform/assets/fields.h"
#include "platform/core/component.h"
#include "ui/onboarding/reward_item_type.h"

class EffectItem : public engine::Component {
 public:
  glm::vec3 target{0.f};
  float moveSpeed = 1;
  RewardItemType itemType = RewardItemType::Cash;
  float delay = 0;
  float delayToMove = 0.001f;
  float randomExtra = 0;
  glm::vec3 startTarget{0.f};
  bool isReachedStartPos = false;
  float currentMoveSpeed = 0;
  int scatteredRadious = 150;
  RECORD_FIELDS(target, moveSpeed, itemType, delay, delayToMove, randomExtra, startTarget,
                isReachedStartPos, currentMoveSpeed, scatteredRadious)

  // Called with the icon when it arrives (the pool takes it back).
  std::function<void(EffectItem&)> OnDisableEffect;

  // Shared by every icon: when the last cash sound played; a burst resets it.
  static inline double soundThrottleTime = -1;

  void OnStart(glm::vec3 start, glm::vec3 to, bool isscattered,
               std::function<void(EffectItem&)> onDisableEffect);
  void Update() override;
};
