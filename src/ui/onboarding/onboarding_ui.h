#pragma once
// Small pieces the narration and the tutorials share: showing an object that may be unset,
// waiting for a tween, a typing pause, a gift into the profile.

#include <cstddef>
#include <string_view>

#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/tween/tween.h"

namespace engine {
class GameObject;
}

namespace Onboarding {

void Show(const engine::Ref<engine::GameObject>& object, bool on);
// Until the tween is over (completed, killed, or its target gone). The tween must be a named
// local of the awaiting routine: objects made inside a co_await expression are not safe to keep
// across the wait with this compiler, so nothing but a reference goes into it.
//   const engine::Tween fill = engine::Tweens::Fill(*box, 1.f, 0.35f);
//   co_await Onboarding::Finished(fill);
inline engine::detail::SetWait Finished(const engine::Tween& tween) {
  return engine::WaitUntil([&tween] { return !tween.IsActive(); });
}
// At least one frame, and at least `seconds` of unscaled time.
engine::Routine PauseReal(float seconds);
// Bytes of the UTF-8 character starting at text[i] (1 for a stray byte).
std::size_t Utf8Length(std::string_view text, std::size_t i);
// Gems and coins each go up by `amount` in one change of the store.
void GiveGift(int amount);

}  // namespace Onboarding
