/*
 * Launches reward icons from a start point to a counter and takes them back when they land. Both
 * public animation calls look up the kind's entry and, except for the labelled coin, start the
 * Burst coroutine, which spreads the launches over frames. GetItem removes an icon from itemsPool
 * or builds one, and the arrival callback puts it back through OnDisableEffect, so an icon in
 * flight is absent from the pool.
 */
#include "ui/onboarding/coin_move_effect.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/component_registry.h"
#include "platform/assets/scene_builder.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "presentation/sound_enums.h"
#include "ui/menus/menu_common.h"
#include "ui/onboarding/effect_item.h"
#include "ui/onboarding/rect_translate.h"

REGISTER_COMPONENT(CoinMoveEffect)

namespace {

// An empty reference gives the world origin, so an entry without a start or target point still
// animates, from or to (0, 0, 0).
glm::vec3 PositionOf(const engine::Ref<engine::GameObject>& object) {
  engine::GameObject* o = object.Get();
  return o ? o->transform().Position() : glm::vec3(0.f);
}

}  // namespace

void CoinMoveEffect::Start() {
  Instance = engine::Ref<CoinMoveEffect>(this);
  itemsPool.clear();
}

const MoveAbleItem* CoinMoveEffect::EntryOf(ItemType type) const {
  for (const MoveAbleItem& item : moveAbleItems)
    if (item.itemType == type) return &item;
  return nullptr;
}

// An unknown kind does nothing. Fractions round up to whole icons: 2.1 launches 3, while zero or a
// negative count launches none.
void CoinMoveEffect::StartAnimation(ItemType type, double itemCount, float startDelay) {
  engine::Log::Info("EFFECT");
  const MoveAbleItem* entry = EntryOf(type);
  if (!entry) return;
  if (type == ItemType::piggyCash) {
    FlyLabelledCoin(*entry, itemCount);
    return;
  }
  engine::Log::Info("2");
  StartCoroutine(Burst(*entry, static_cast<int>(std::ceil(itemCount)), startDelay, false, {}));
}

void CoinMoveEffect::StartXpAnimation(ItemType type, double itemCount, glm::vec3 pos) {
  const MoveAbleItem* entry = EntryOf(type);
  if (!entry) return;
  StartCoroutine(Burst(*entry, static_cast<int>(std::ceil(itemCount)), 0.f, true, pos));
}

// The entry is taken by value because the coroutine outlives the call: its copy stays valid
// through the delay even if moveAbleItems changes.
engine::Routine CoinMoveEffect::Burst(MoveAbleItem entry, int count, float startDelay,
                                      bool from_pos, glm::vec3 pos) {
  if (startDelay > 0) co_await engine::WaitSeconds(startDelay);
  EffectItem::soundThrottleTime = -1;
  // Both ends are read once, after the delay, so the whole burst shares them even if the counter
  // moves meanwhile.
  const glm::vec3 start = from_pos ? pos : PositionOf(entry.startPoint);
  const glm::vec3 target = PositionOf(entry.targetPoint);
  for (int i = 0; i < count; ++i) {
    Menu::PlayEffect(SoundNames::CashMovement);
    if (EffectItem* item = GetItem(entry.itemType)) {
      // The callback holds a Ref instead of `this`, so an icon that lands after the effect is gone
      // finds nothing to return to.
      engine::Ref<CoinMoveEffect> self(this);
      item->OnStart(start, target, true, [self](EffectItem& arrived) {
        if (CoinMoveEffect* effect = self.Get()) effect->OnDisableEffect(arrived);
      });
    }
    // One icon in the first frame, then five a frame.
    if (i % 5 == 0) co_await engine::NextFrame();
  }
  co_await engine::WaitSeconds(1.f);
  co_await engine::NextFrame();
}

EffectItem* CoinMoveEffect::GetItem(ItemType type) {
  for (auto it = itemsPool.begin(); it != itemsPool.end(); ++it) {
    EffectItem* item = it->Get();
    // The active check matters because an arriving icon enters the pool just before it is switched
    // off.
    if (item && item->itemType == type && !item->gameObject().ActiveSelf()) {
      itemsPool.erase(it);
      return item;
    }
  }
  const MoveAbleItem* entry = EntryOf(type);
  if (!entry) return nullptr;
  engine::GameObject* made = engine::Instantiate(entry->itemPrefab, &transform());
  EffectItem* item = made ? made->GetComponent<EffectItem>() : nullptr;
  if (!item) {
    engine::Log::Errorf("CoinMoveEffect: the icon template '{}' has no EffectItem",
                        entry->itemPrefab);
    if (made) engine::Object::Destroy(made);
    return nullptr;
  }
  if (engine::GameObject* p = parent.Get()) made->transform().SetParent(&p->transform());
  // The number is the pool's size at this moment, so two icons can carry the same name.
  made->SetName("Coin " + std::to_string(itemsPool.size()));
  // The requested kind overwrites the template's own, since the pool search matches on this field.
  item->itemType = type;
  return item;
}

void CoinMoveEffect::OnDisableEffect(EffectItem& item) {
  // Added at the back while GetItem searches from the front, so the icon of a kind that has waited
  // longest is reused first.
  itemsPool.emplace_back(&item);
}

void CoinMoveEffect::FlyLabelledCoin(const MoveAbleItem& entry, double value) {
  engine::GameObject* coin = engine::Instantiate("FlyingCoin", nullptr);
  RectTranslate* mover = coin ? coin->GetComponent<RectTranslate>() : nullptr;
  if (!mover) {
    engine::Log::Error("CoinMoveEffect: the resource 'FlyingCoin' has no RectTranslate");
    if (coin) engine::Object::Destroy(coin);
    return;
  }
  if (engine::GameObject* p = parent.Get()) coin->transform().SetParent(&p->transform());
  // The cast drops the fraction, so 12.9 shows as 12, unlike the rounding up used for bursts.
  mover->SetLabel(std::to_string(static_cast<long long>(value)));
  const glm::vec3 from = PositionOf(entry.startPoint);
  const glm::vec3 to = PositionOf(entry.targetPoint);
  mover->StartMovement({from.x, from.y}, {to.x, to.y});
}
