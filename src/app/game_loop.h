#pragma once
// The frame loop shared by the headless and window frontends. Each frame: the frontend gathers
// input, the script runs its current line, the world runs one frame of the frontend's time, the
// frontend presents it. The run ends when the script ends or quits (exit 0) or fails (exit 1),
// after `max_frames`, when the player closes the window, or - headless, with neither a script
// nor a frame bound - once the first scene has had `headless.defaultSeconds` (10) of real time.

#include <optional>
#include <ostream>

namespace stuntcar {

class Frontend;
class GameSession;
class ScriptRunner;

struct RunLimits {
  std::optional<long long> max_frames;
};

int RunGameLoop(GameSession& session, Frontend& frontend, ScriptRunner* script,
                const RunLimits& limits, std::ostream& err);

}  // namespace stuntcar
