/*
 * Validates a parsed script against the command registry and plays it one call per Step. Check is
 * static and needs no world; Step looks each command up again. index_ is the line in play and
 * calls_ how often it has answered pending: a done line moves index_ on and clears calls_, while
 * finishing, quitting and failing are final states that later Step calls just return.
 */
#include "app/script_runner.h"

#include <algorithm>
#include <exception>
#include <string_view>

#include "app/script_usage.h"
#include "app/value_text.h"
#include "platform/core/journal.h"
#include "platform/core/world.h"

namespace stuntcar {
namespace {

std::string Where(const Script& script, const ScriptLine& line) {
  return script.file + ":" + std::to_string(line.number);
}

std::string CountText(int n) {
  return std::to_string(n) + (n == 1 ? " word" : " words");
}

// Durations and frame counts are bounded (a day), so a typo cannot keep a run going for ever;
// they are found by the usage's placeholder names: SECONDS, [TIMEOUT=..], FRAMES.
std::string CheckBoundedWords(std::string_view usage, const engine::ScriptArgs& args) {
  // Usage word k is held against args[k]; index 0 is the command name in both.
  std::size_t index = 0;
  for (std::size_t i = 0; i <= usage.size(); ++index) {
    const std::size_t end = std::min(usage.find(' ', i), usage.size());
    std::string_view word = usage.substr(i, end - i);
    i = end + 1;
    if (index == 0 || index >= args.size()) continue;
    // `[TIMEOUT=5]` loses its brackets, then everything from `=` on, leaving `TIMEOUT`.
    if (word.size() >= 2 && word.front() == '[') word = word.substr(1, word.size() - 2);
    word = word.substr(0, word.find('='));
    std::string why;
    if ((word == "SECONDS" || word == "TIMEOUT") && !ParseDuration(args[index], &why)) return why;
    if (word == "FRAMES" && !ParseFrameCount(args[index], &why)) return why;
  }
  return {};
}

}  // namespace

ScriptRunner::ScriptRunner(Script script, std::ostream& out, std::ostream& err, bool echo)
    : script_(std::move(script)), out_(out), err_(err), echo_(echo) {}

std::string ScriptRunner::Check(const Script& script) {
  for (const ScriptLine& line : script.lines) {
    const std::string& name = line.args[0];
    const engine::ScriptCommands::Entry* entry = engine::ScriptCommands::Find(name);
    if (!entry) return Where(script, line) + ": unknown command '" + name + "'";
    const std::optional<ScriptArity> arity = ArityFromUsage(entry->usage);
    // Without a word count from the usage, durations and frame counts are not checked here either.
    if (!arity) continue;
    const int given = static_cast<int>(line.args.size()) - 1;
    if (given < arity->min || (arity->max >= 0 && given > arity->max)) {
      // Reads `1 word` for a fixed count, `at least 1 word` for max -1 and `1 to 2 words` for a
      // range.
      std::string want = arity->max == arity->min ? CountText(arity->min)
                         : arity->max < 0
                             ? "at least " + CountText(arity->min)
                             : std::to_string(arity->min) + " to " + CountText(arity->max);
      return Where(script, line) + ": " + name + " takes " + want + " after it, " +
             std::to_string(given) + " given (usage: " + entry->usage + ")";
    }
    const std::string bad = CheckBoundedWords(entry->usage, line.args);
    if (!bad.empty()) return Where(script, line) + ": " + name + ": " + bad;
  }
  return {};
}

// Null only for a script with no lines. Before the first Step it is the first line; once the last
// line is done, index_ is past the end and the last line is given.
const ScriptLine* ScriptRunner::CurrentLine() const {
  if (script_.lines.empty()) return nullptr;
  if (index_ < script_.lines.size()) return &script_.lines[index_];
  return &script_.lines.back();
}

ScriptRunner::State ScriptRunner::Step(engine::World& world) {
  if (state_ != State::Running) return state_;
  // Reached only by a script without lines, as completing the last line sets Finished below.
  if (index_ >= script_.lines.size()) return state_ = State::Finished;
  const ScriptLine& line = script_.lines[index_];
  engine::Clock& clock = world.clock();
  // Start values are taken on a line's first call alone, so a command that stays pending can
  // measure time and frames from a fixed point.
  if (calls_ == 0) {
    start_game_ = clock.time();
    start_real_ = clock.unscaledTime();
    start_frame_ = clock.frameCount();
    if (echo_) out_ << "script: " << Where(script_, line) << ": " << line.text << std::endl;
    engine::Journal::Record("script", {{"line", line.number}, {"text", line.text}});
  }
  const engine::ScriptCommands::Entry* entry = engine::ScriptCommands::Find(line.args[0]);
  engine::ScriptStatus status;
  if (!entry) {
    status = engine::ScriptStatus::Fail("unknown command '" + line.args[0] + "'");
  } else {
    engine::ScriptContext ctx{world, calls_, start_game_, start_real_, start_frame_};
    try {
      status = entry->run(line.args, ctx);
    } catch (const std::exception& e) {
      status = engine::ScriptStatus::Fail(std::string("the command threw: ") + e.what());
    }
  }
  switch (status.kind) {
    case engine::ScriptStatus::kPending:
      ++calls_;
      return state_;
    case engine::ScriptStatus::kDone:
      // The next line waits for the next Step, so even a command that is done at once takes a Step
      // of its own.
      ++index_;
      calls_ = 0;
      if (index_ >= script_.lines.size()) state_ = State::Finished;
      return state_;
    case engine::ScriptStatus::kQuit:
      return state_ = State::Quit;
    case engine::ScriptStatus::kFailed:
      failure_ = Where(script_, line) + ": " + line.text + ": " + status.message;
      err_ << failure_ << std::endl;
      engine::Journal::Record(
          "script", {{"line", line.number}, {"text", line.text}, {"failed", status.message}});
      return state_ = State::Failed;
  }
  return state_;
}

}  // namespace stuntcar
