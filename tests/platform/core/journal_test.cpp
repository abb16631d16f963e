// The run journal: stamps from the world's clocks, observers with or without a file.

#include "platform/core/journal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/core/world.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

// Checks what Journal::Record passes to observers and what it writes to an open file. The journal
// is used through static calls, so an observer or file left in place would carry over into later
// tests, and each test undoes its own.
TEST(Journal, ObserversSeeRecordsStampedWithTheFrameClock) {
  std::vector<Json> seen;
  const int id = Journal::AddObserver([&](const Json& r) { seen.push_back(r); });
  World world;
  world.Frame(0.5f);
  world.clock().SetTimeScale(0.f);
  world.Frame(0.25f);
  Journal::Record("analytics", {{"event", "Splash:GameStart"}});
  // The observer holds a reference to seen, so it has to go before seen does. The record after
  // this must not arrive.
  Journal::RemoveObserver(id);
  Journal::Record("analytics", {{"event", "after"}});

  ASSERT_EQ(seen.size(), 1u);
  const Json& r = seen[0];
  // ordered_json keeps insertion order, so this also checks that the stamps come before the
  // caller's own fields.
  std::vector<std::string> keys;
  for (auto it = r.begin(); it != r.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"kind", "frame", "time", "real", "wall", "event"}));
  EXPECT_EQ(r["kind"], "analytics");
  EXPECT_EQ(r["frame"], 2);
  EXPECT_EQ(r["time"], 0.5);   // game time stood still at scale 0
  EXPECT_EQ(r["real"], 0.75);  // real time is the unscaled frame clock
}

TEST(Journal, WritesOneLinePerRecordWhileOpen) {
  const auto file = std::filesystem::temp_directory_path() /
                    ("stuntcar-journal-" +
                     std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".jsonl");
  std::string error;
  ASSERT_TRUE(Journal::Open(file, &error)) << error;
  Journal::Record("scene", {{"name", "Demo"}, {"index", 0}});
  Journal::Record("log", {{"level", "info"}, {"text", "a \"quoted\"\nline"}});
  Journal::Close();
  Journal::Record("log", {{"text", "not written"}});

  std::ifstream in(file);
  std::vector<Json> lines;
  // Reading line by line works because the newline inside the text is escaped. A raw one would
  // split the record and fail to parse.
  for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
  // Removed before the ASSERT below, which would leave the test early and the file behind.
  std::filesystem::remove(file);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["name"], "Demo");
  EXPECT_EQ(lines[1]["text"], "a \"quoted\"\nline");
}

}  // namespace
}  // namespace engine
