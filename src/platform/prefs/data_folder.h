#pragma once
// Where the player's data lives (XDG base directories).

#include <filesystem>

namespace engine {

// $XDG_DATA_HOME/stuntcar, else $HOME/.local/share/stuntcar.
std::filesystem::path DefaultDataFolder();
// The preferences store inside a data folder.
std::filesystem::path PrefsFileIn(const std::filesystem::path& folder);

}  // namespace engine
