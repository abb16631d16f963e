// What a script run keeps of the log and the analytics events: enough to answer the commands,
// bounded however long the run.

#include "app/script_run.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/core/journal.h"
#include "platform/core/log.h"

namespace stuntcar {
namespace {

TEST(ScriptRunTest, RepeatedLinesAreKeptOnceAndTheHistoryStaysBounded) {
  std::ostringstream out, err;
  ScriptRun run(out, err);
  engine::Log::SetEcho(engine::LogLevel::Error, false);
  engine::Log::Info("level loaded: Desert");
  engine::Journal::Record("analytics", {{"event", "GamePlay:Mode_Racing:Level1:Start"}});
  const std::size_t after_one = run.HistoryBytes();
  for (int i = 0; i < 5000; ++i) {
    engine::Log::Info("level loaded: Desert");
    engine::Journal::Record("analytics", {{"event", "GamePlay:Mode_Racing:Level1:Start"}});
  }
  EXPECT_EQ(run.HistoryBytes(), after_one);
  EXPECT_EQ(run.LogCount(), 5001u);
  EXPECT_EQ(run.EventCount(), 5001u);
  EXPECT_TRUE(run.LogContains("loaded: Des"));
  EXPECT_TRUE(run.HasEventStartingWith("GamePlay:Mode_Racing"));

  // Distinct lines past the cap push out the oldest distinct ones only.
  const std::string filler(4096, 'x');
  const std::size_t lines = ScriptRun::kMaxHistoryBytes / filler.size() + 10;
  for (std::size_t i = 0; i < lines; ++i) engine::Log::Info(std::to_string(i) + filler);
  EXPECT_LE(run.HistoryBytes(), 2 * ScriptRun::kMaxHistoryBytes);
  EXPECT_FALSE(run.LogContains("level loaded"));
  EXPECT_TRUE(run.LogContains(std::to_string(lines - 1) + "xxx"));
  EXPECT_EQ(run.LastLogLine(), std::to_string(lines - 1) + filler);
  EXPECT_TRUE(run.HasEventStartingWith("GamePlay"));  // events have their own history
  engine::Log::SetEcho(engine::LogLevel::Warning, true);
}

}  // namespace
}  // namespace stuntcar
