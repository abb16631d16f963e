#pragma once
// Plays an automation script: one line at a time, one call per frame, through the command
// registry (platform/automation/script_command.h). The whole script is checked before the game
// starts: every command known and each line's word count within its usage.

#include <ostream>
#include <string>

#include "app/script_parser.h"

namespace engine {
class World;
}

namespace stuntcar {

class ScriptRunner {
 public:
  enum class State { Running, Finished, Quit, Failed };

  // `out` gets "script: <file>:<line>: <text>" as each line starts when `echo` is on; `err` gets
  // "<file>:<line>: <text>: <what was seen instead>" when a line fails.
  ScriptRunner(Script script, std::ostream& out, std::ostream& err, bool echo);

  // "<file>:<line>: unknown command 'x'" or a word-count error for the first bad line, else
  // empty.
  static std::string Check(const Script& script);

  // Runs the current line once (call once per frame, before the world's frame).
  State Step(engine::World& world);

  State state() const { return state_; }
  const Script& script() const { return script_; }
  // The line running now (or the last one run), for messages; nullptr before the first.
  const ScriptLine* CurrentLine() const;
  const std::string& failure() const { return failure_; }

 private:
  Script script_;
  std::ostream& out_;
  std::ostream& err_;
  bool echo_;
  std::size_t index_ = 0;
  int calls_ = 0;
  double start_game_ = 0, start_real_ = 0;
  long long start_frame_ = 0;
  State state_ = State::Running;
  std::string failure_;
};

}  // namespace stuntcar
