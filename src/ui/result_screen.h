#pragma once
// Helpers both result screens share: widget switches that skip what the scene lacks, tweens whose
// follow-up still runs when the widget is missing, scene loads and the buttons' design events.

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/tween/ease.h"

namespace engine {
class Component;
}

namespace result_screen {

void SetActive(engine::GameObject* object, bool active);
void SetScale(engine::GameObject* object, float scale);
// Scales `object` to `to`; `done` runs at the end, or on the next frame when there is no object.
void ScaleTo(engine::Component& owner, engine::GameObject* object, float to, float duration,
             float delay, engine::Ease ease, std::function<void()> done = {});

// "GamePlay:LevelComplete:" or "GamePlay:LevelFailed:" + button + ":Clicked".
std::string ClickEventName(bool isLevelCompleteScreen, std::string_view button);
void SendDesignEvent(std::string_view name);
// Loads at the end of the frame; false (logged) when there is no scene manager or scene.
bool LoadScene(std::string_view name);
bool ReloadActiveScene();

}  // namespace result_screen
