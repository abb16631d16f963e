#include "app/game_loop.h"

#include <string>

#include "app/frontend.h"
#include "app/game_session.h"
#include "app/script_runner.h"
#include "app/value_text.h"
#include "platform/core/journal.h"
#include "platform/core/settings.h"
#include "platform/core/world.h"
#include "platform/os/os.h"

namespace stuntcar {

int RunGameLoop(GameSession& session, Frontend& frontend, ScriptRunner* script,
                const RunLimits& limits, std::ostream& err) {
  engine::World& world = session.world();
  double default_seconds = -1;
  if (frontend.Headless() && !script && !limits.max_frames) {
    default_seconds = engine::Settings::Current().GetFloat("headless.defaultSeconds", 10.f);
    // The session refused values beyond a day; whatever else slips through still ends.
    if (!(default_seconds >= 0 && default_seconds <= kMaxRunSeconds)) default_seconds = 10;
  }
  // The first scene was loaded before the first frame, so its time is the clock's.
  const double start = world.clock().unscaledTime();

  long long frames = 0;
  int code = 0;
  const char* end = "finished";
  while (true) {
    if (limits.max_frames && frames >= *limits.max_frames) {
      end = "frames";
      if (script && script->state() == ScriptRunner::State::Running && script->CurrentLine())
        err << "stuntcar: stopped after " << frames << " frames; the script was at "
            << script->script().file << ":" << script->CurrentLine()->number << '\n';
      break;
    }
    if (default_seconds >= 0 && world.clock().unscaledTime() - start + 1e-6 >= default_seconds) {
      end = "time";
      break;
    }
    if (!frontend.BeginFrame(world)) {
      end = "closed";
      break;
    }
    if (script) {
      const ScriptRunner::State state = script->Step(world);
      if (state == ScriptRunner::State::Failed) {
        code = 1;
        end = "failed";
        break;
      }
      if (state == ScriptRunner::State::Quit) {
        end = "quit";
        break;
      }
      if (state == ScriptRunner::State::Finished) break;
    }
    world.Frame(frontend.FrameSeconds());
    frontend.EndFrame(world);
    ++frames;
    // A run whose events cannot be written has failed, however well the game went.
    if (std::string failure = engine::Journal::Failure(); !failure.empty()) {
      err << "stuntcar: " << failure << '\n';
      code = 1;
      end = "events";
      break;
    }
    // The game asked to quit (Os::Quit): the frame it asked in is the last.
    if (engine::Os::QuitRequested()) {
      end = "quit";
      break;
    }
  }
  session.Quit();
  engine::Journal::Record("run", {{"end", end}, {"exit", code}});
  if (std::string failure = engine::Journal::Failure(); code == 0 && !failure.empty()) {
    err << "stuntcar: " << failure << '\n';
    code = 1;
  }
  return code;
}

}  // namespace stuntcar
