#pragma once
// Starts the desktop's web browser on an address: the program (xdg-open unless told otherwise)
// is started directly with posix_spawnp, the address as one argument of its own. No shell is
// involved, so characters such as ; | $ ` & in an address are never interpreted. Each child is
// waited for on a small thread of its own so it does not linger as a zombie.

#include <string>
#include <vector>

namespace engine {

class BrowserLauncher {
 public:
  // The program and any leading arguments; the address is appended as the last argument.
  static void SetCommand(std::vector<std::string> command);
  static std::vector<std::string> Command();
  // False with `error` set when the program cannot be started.
  static bool Launch(const std::string& address, std::string* error);
  // Blocks until every started program has ended (tests).
  static void WaitForAll();
};

}  // namespace engine
