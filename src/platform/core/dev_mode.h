#pragma once
// Developer switches (economy testing, cheat keys, camera tuning panel, test-scene tools) are off
// unless the game was started with --dev. Game code asks `engine::DevMode()`.

namespace engine {

bool DevMode();
void SetDevMode(bool on);

}  // namespace engine
