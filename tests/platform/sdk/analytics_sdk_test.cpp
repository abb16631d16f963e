// The analytics stand-in: remote configuration delivered through the main-thread queue after
// its latency, events in the JSON-lines file and the journal, keys never written.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/journal.h"
#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/core/world.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/sdk/main_thread_queue.h"

namespace engine {
namespace {

// Checks the analytics service from the game's side: when remote values arrive, what each event
// leaves in the analytics file and the journal, and that keys appear in neither. World frames
// advance the service and drain the shared main-thread queue, which is how an update reaches the
// fixture's counter. One test calls Tick and Drain by hand to see the two halves apart. The
// service, the settings and the queue are reached through process-wide state, so the fixture
// installs them before a test and clears them after it.
std::vector<nlohmann::json> ReadLines(const std::filesystem::path& file) {
  std::vector<nlohmann::json> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
  return out;
}

class AnalyticsSdkTest : public ::testing::Test {
 protected:
  // The directory name joins the process id and the test name, so tests running side by side don't
  // share files, and leftovers are removed first. The shared queue is emptied so that callbacks
  // from an earlier test can't run in this one. The 0.5 s latency is 30 frames at the rate
  // Frames() uses.
  AnalyticsSdkTest() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::temp_directory_path() /
          ("stuntcar-analytics-" + std::to_string(::getpid()) + "-" + info->name());
    std::filesystem::remove_all(dir);
    settings.Set("analytics.remoteLatency", "0.5");
    Settings::SetCurrent(&settings);
    AnalyticsSdk::SetCurrent(&sdk);
    MainThreadQueue::Shared().Clear();
    InstallAnalytics(world, dir);
    sdk.OnRemoteConfigsUpdated.Add([this] {
      ++updates;
      update_frames.push_back(world.clock().frameCount());
    });
  }
  // The body runs before the members are destroyed, so the current pointers are cleared while sdk
  // and settings still exist. Emptying the queue discards callbacks still waiting to run, and the
  // journal is closed before its directory is deleted.
  ~AnalyticsSdkTest() override {
    Journal::Close();
    AnalyticsSdk::SetCurrent(nullptr);
    Settings::SetCurrent(nullptr);
    MainThreadQueue::Shared().Clear();
    std::filesystem::remove_all(dir);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(1.f / 60);
  }

  std::filesystem::path dir;
  Settings settings;
  AnalyticsSdk sdk;
  World world;
  int updates = 0;
  std::vector<long long> update_frames;
};

TEST_F(AnalyticsSdkTest, RemoteValuesArriveAfterTheLatencyOnTheMainThread) {
  settings.Set("remote.menuadgap", "30");
  sdk.Initialize();
  // Before the fetch has answered, the caller's own default comes back.
  EXPECT_EQ(sdk.GetRemoteConfigsValueAsString("menuadgap", "15"), "15");
  Frames(29);
  EXPECT_FALSE(sdk.IsRemoteConfigsReady());
  EXPECT_EQ(updates, 0);
  Frames(1);  // 0.5 s of unscaled time
  // The frame number is checked as well as the count: 30 frames of 1/60 s make up the 0.5 s.
  EXPECT_EQ(update_frames, (std::vector<long long>{30}));
  EXPECT_TRUE(sdk.IsRemoteConfigsReady());
  EXPECT_EQ(sdk.GetRemoteConfigsValueAsString("menuadgap", "15"), "30");
  // No remote value was set for this key, so the default is returned even though the fetch is
  // complete.
  EXPECT_EQ(sdk.GetRemoteConfigsValueAsString("shwiAd", "1"), "1");
  Frames(60);
  EXPECT_EQ(updates, 1);
}

TEST_F(AnalyticsSdkTest, TheUpdateIsHandedOverNotRaisedByTheService) {
  sdk.Initialize();
  // Calling Tick directly passes the latency without a world frame, so nothing has drained the
  // queue yet.
  sdk.Tick(10.0);  // the service's own thread has answered...
  EXPECT_TRUE(sdk.IsRemoteConfigsReady());
  EXPECT_EQ(updates, 0);  // ...but the game hears it only when the main thread drains
  EXPECT_EQ(MainThreadQueue::Shared().Pending(), 1u);
  MainThreadQueue::Shared().Drain();
  EXPECT_EQ(updates, 1);
}

TEST_F(AnalyticsSdkTest, OfflineTheFetchWaitsAndWithoutRemoteConfigsNothingComes) {
  bool online = false;
  sdk.SetOnlineHook([&] { return online; });
  sdk.Initialize();
  Frames(60);
  EXPECT_EQ(updates, 0);
  online = true;
  // The 60 frames offline already exceeded the latency, so a single frame online is enough for the
  // update.
  Frames(1);
  EXPECT_EQ(updates, 1);

  AnalyticsSdk silent;
  // Changed after silent was constructed but before Initialize, so the setting has to be read no
  // earlier than that call.
  settings.Set("analytics.remoteConfigs", "false");
  silent.Initialize();
  silent.Tick(100.0);
  EXPECT_FALSE(silent.IsRemoteConfigsReady());
  EXPECT_EQ(silent.GetRemoteConfigsValueAsString("frstAoA", "1"), "1");
}

TEST_F(AnalyticsSdkTest, EventsGoToTheFileAndTheJournalButKeysGoNowhere) {
  std::string error;
  ASSERT_TRUE(Journal::Open(dir / "events.jsonl", &error)) << error;
  const std::string game_key = "0123456789abcdef0123456789abcdef";
  const std::string secret_key = "fedcba9876543210fedcba9876543210fedcba98";
  // Taken by reference so that the keys land in the service's own platform entry, and done before
  // Initialize.
  for (AnalyticsSdk::Platform& p : sdk.Platforms())
    if (p.name == "Android") {
      p.gameKey = game_key;
      p.secretKey = secret_key;
    }
  LogCapture log;
  sdk.Initialize();
  Frames(2);
  sdk.NewDesignEvent("Splash:GameStart");
  sdk.NewProgressionEvent(AnalyticsSdk::ProgressionStatus::Complete, "ModeRacing", "Level3",
                          "EnvironmentDesert");
  sdk.NewAdEvent(AnalyticsSdk::AdAction::FailedShow, AnalyticsSdk::AdType::Interstitial, "orvel",
                 AnalyticsSdk::AdError::NoFill, "iAdLoadFailed");
  Journal::Close();

  const auto lines = ReadLines(dir / "analytics.jsonl");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["type"], "design");
  EXPECT_EQ(lines[0]["event"], "Splash:GameStart");
  // Matches the two frames run before the events were sent.
  EXPECT_EQ(lines[0]["frame"], 2);
  EXPECT_EQ(lines[1]["event"], "Complete:ModeRacing:Level3:EnvironmentDesert");
  EXPECT_EQ(lines[1]["status"], 2);
  // The ad network's name is not part of the joined event name, while the placement is.
  EXPECT_EQ(lines[2]["event"], "Ad:FailedShow:Interstitial:iAdLoadFailed");
  EXPECT_EQ(lines[2]["error"], "NoFill");

  std::vector<std::string> journaled;
  for (const auto& j : ReadLines(dir / "events.jsonl"))
    if (j["kind"] == "analytics") journaled.push_back(j["event"]);
  // The journal also records Initialize, so it has four entries where the analytics file has
  // three.
  EXPECT_EQ(journaled, (std::vector<std::string>{"Initialize", "Splash:GameStart",
                                                 "Complete:ModeRacing:Level3:EnvironmentDesert",
                                                 "Ad:FailedShow:Interstitial:iAdLoadFailed"}));

  // The whole text of both files is searched, not just chosen fields, so a key would be found
  // wherever it was written.
  for (const char* file : {"analytics.jsonl", "events.jsonl"}) {
    std::ifstream in(dir / file);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text.find(game_key), std::string::npos) << file;
    EXPECT_EQ(text.find(secret_key), std::string::npos) << file;
  }
  // The log is a third place a key could slip out.
  for (const auto& line : log.Lines()) {
    EXPECT_EQ(line.text.find(game_key), std::string::npos);
    EXPECT_FALSE(line.text.find("locally only") != std::string::npos) << line.text;
  }
}

TEST_F(AnalyticsSdkTest, MissingOrMalformedKeysOnlyWarnAndEventsStillRecord) {
  LogCapture log;
  sdk.Initialize();
  EXPECT_TRUE(log.Contains("no game key and secret key set"));
  AnalyticsSdk other;
  other.Platforms()[0].gameKey = "NOT-A-KEY";
  other.Platforms()[0].secretKey = "secret-text";
  other.Initialize();
  EXPECT_TRUE(log.Contains("lowercase hexadecimal"));
  // The warning may describe the expected form but must not quote the value it rejects.
  EXPECT_FALSE(log.Contains("secret-text"));
  sdk.NewDesignEvent("MainMenu:Show");
  // The event is still written although sdk was started without keys.
  EXPECT_EQ(ReadLines(dir / "analytics.jsonl").size(), 1u);
}

}  // namespace
}  // namespace engine
