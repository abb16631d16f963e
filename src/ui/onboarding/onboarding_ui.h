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
// Until the tween is over (completed, killed, or its target gone).
// A plain function, not a routine: g++ 12 destroys a by-value argument of a coroutine twice
// when it is a temporary (the sanitizer build caught a use after free here).
engine::detail::SetWait Wait(engine::Tween tween);
// At least one frame, and at least `seconds` of unscaled time.
engine::Routine PauseReal(float seconds);
// Bytes of the UTF-8 character starting at text[i] (1 for a stray byte).
std::size_t Utf8Length(std::string_view text, std::size_t i);
// Gems and coins each go up by `amount` in one change of the store.
void GiveGift(int amount);

}  // namespace Onboarding
