/*
 * Stateless helpers for activating an object that may be unset, waiting in unscaled time, stepping
 * through UTF-8 text and crediting both currencies together.
 */
#include "ui/onboarding/onboarding_ui.h"

#include "data/economy_manager.h"
#include "platform/core/game_object.h"
#include "platform/prefs/prefs_store.h"
#include "ui/menus/menu_common.h"

namespace Onboarding {

void Show(const engine::Ref<engine::GameObject>& object, bool on) {
  if (engine::GameObject* o = object.Get()) o->SetActive(on);
}

engine::Routine PauseReal(float seconds) {
  const double until = engine::detail::RealTimeNow() + seconds;
  do {
    co_await engine::NextFrame();
  } while (engine::detail::RealTimeNow() < until);
}

std::size_t Utf8Length(std::string_view text, std::size_t i) {
  const unsigned char c = static_cast<unsigned char>(text[i]);
  // The lead byte gives the length: 0xC3 >> 5 is 0x6, so 2 bytes; a continuation byte such as 0xA9
  // matches no pattern and counts as 1.
  std::size_t n = c < 0x80           ? 1
                  : (c >> 5) == 0x6  ? 2
                  : (c >> 4) == 0xE  ? 3
                  : (c >> 3) == 0x1E ? 4
                                     : 1;
  // A sequence cut off by the end of the text counts as 1, so a caller's index never passes the
  // size.
  return i + n <= text.size() ? n : 1;
}

void GiveGift(int amount) {
  EconomyManager* economy = Menu::Economy();
  if (!economy || amount <= 0) return;
  engine::PrefsStore::Transaction gift("narration gift");
  economy->AddGems(amount);
  economy->AddCoins(amount);
  gift.Commit();
}

}  // namespace Onboarding
