#pragma once
// A reward listener with no effect of its own: keeps a handler on the reward event while enabled.

#include "data/enumerations.h"
#include "data/generic_singleton_class.h"

class RewardsManager : public GenericSingletonClass<RewardsManager> {
 public:
  void OnEnable() override;
  void OnDisable() override;
  void OnReward(RewardsType type);
};
