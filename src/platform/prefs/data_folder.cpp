#include "platform/prefs/data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace engine {

std::filesystem::path DefaultDataFolder() {
  // Relative values are invalid by the XDG rules and are ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg && std::filesystem::path(xdg).is_absolute())
    return std::filesystem::path(xdg) / "stuntcar";
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    // A service account or a stripped environment: ask the password database.
    const passwd* pw = getpwuid(getuid());
    home = pw && pw->pw_dir && *pw->pw_dir ? pw->pw_dir : nullptr;
  }
  if (home) return std::filesystem::path(home) / ".local" / "share" / "stuntcar";
  return std::filesystem::path("stuntcar-data");
}

std::filesystem::path PrefsFileIn(const std::filesystem::path& folder) {
  return folder / "prefs.sqlite";
}

}  // namespace engine
