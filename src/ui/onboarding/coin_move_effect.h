#pragma once
// The gift collected on screen: icons burst out around a start point and fly one by one to their
// counter, with a cash sound each. Icons are pooled per kind and reused. The labelled-coin kind
// (`piggyCash`) instead moves one "FlyingCoin" along its curves.
//
//   CoinMoveEffect::Instance->StartAnimation(RewardItemType::Gems, 35, 0.f);

#include <string>
#include <vector>

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "ui/onboarding/reward_item_type.h"

namespace engine {
class GameObject;
}
class EffectItem;

// One kind of icon: its template (a resource carrying an EffectItem), where it bursts from and
// the counter it flies to.
struct MoveAbleItem {
  std::string itemPrefab;
  engine::Ref<engine::GameObject> startPoint;
  engine::Ref<engine::GameObject> targetPoint;
  RewardItemType itemType = RewardItemType::Cash;
  RECORD_FIELDS(itemPrefab, startPoint, targetPoint, itemType)
};

class CoinMoveEffect : public engine::Component {
 public:
  using ItemType = RewardItemType;
  // The last one started.
  static inline engine::Ref<CoinMoveEffect> Instance;

  std::vector<MoveAbleItem> moveAbleItems;
  std::vector<engine::Ref<EffectItem>> itemsPool;
  engine::Ref<engine::GameObject> parent;
  int maxItems = 30;
  RECORD_FIELDS(moveAbleItems, itemsPool, parent, maxItems)

  void Start() override;

  void StartAnimation(ItemType type, double itemCount, float startDelay);
  // The burst from `pos` at once.
  void StartXpAnimation(ItemType type, double itemCount, glm::vec3 pos);
  // A pooled inactive icon of that kind, or a new one; nullptr when the kind has no entry or its
  // template does not load (logged).
  EffectItem* GetItem(ItemType type);
  void OnDisableEffect(EffectItem& item);

 private:
  const MoveAbleItem* EntryOf(ItemType type) const;
  void FlyLabelledCoin(const MoveAbleItem& entry, double value);
  engine::Routine Burst(MoveAbleItem entry, int count, float startDelay, bool from_pos,
                        glm::vec3 pos);
};
