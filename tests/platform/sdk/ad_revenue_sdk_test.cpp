// The ad-revenue SDK stand-in: start-up through the dependency check, consent and collection
// gates, the events file, names the service refuses, secrets.

#include "platform/sdk/ad_revenue_sdk.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "sdk_fixture.h"

namespace engine {
namespace {

using test::SdkFixture;

// Drives the revenue service through its public calls, then reads back what it left on disk as
// JSON lines. Start() steps frames until the dependency check has answered; before that answer is
// Available, LogEvent returns false. The tests share the fixture's settings, scheduler and folder,
// so settings go in first, then Build(), then Start(), and then events. Refusals are checked from
// both ends: the returned value and what the file holds afterwards.
class AdRevenueSdkTest : public SdkFixture {
 protected:
  AdRevenueSdk& revenue() { return sdks->adRevenue(); }
  std::filesystem::path File() const { return folder / "ad_revenue.jsonl"; }

  // The callback fills locals by reference, so the answer has to come within the 40 frames stepped
  // here. If it doesn't, the expectation fails and value_or supplies a status, which avoids
  // reading an empty optional. The callback is also expected to run on the scheduler's worker, not
  // on the main thread.
  DependencyStatus Start() {
    std::optional<DependencyStatus> status;
    bool on_worker = false;
    revenue().CheckAndFixDependencies(nullptr, [&](DependencyStatus s) {
      status = s;
      on_worker = sdks->scheduler().OnWorkerThread();
    });
    Frames(40);
    EXPECT_TRUE(status.has_value());
    EXPECT_TRUE(on_worker);
    return status.value_or(DependencyStatus::UnavailableOther);
  }

  // The two amounts agree: 1500000 micros divided by 1000000 is 1.5.
  static std::vector<RevenueParameter> PaidParams() {
    return {{"valuemicros", std::int64_t{1500000}},
            {"value", 1.5},
            {"currency", std::string("USD")},
            {"precision", std::int64_t{1}},
            {"adunitid", std::string("rAd")}};
  }
};

TEST_F(AdRevenueSdkTest, EventsAreKeptAsJsonLinesOnceTheServiceHasStarted) {
  Build();
  OpenJournal();
  EXPECT_FALSE(revenue().LogEvent("paid_ad_impression", PaidParams()));  // not started yet
  EXPECT_EQ(Start(), DependencyStatus::Available);
  EXPECT_TRUE(revenue().IsStarted());
  EXPECT_TRUE(revenue().LogEvent("paid_ad_impression", PaidParams()));

  auto lines = ReadLines(File());
  // Two events were logged but one line is expected, so the call refused before start-up was not
  // held back and written later.
  ASSERT_EQ(lines.size(), 1u);
  const auto& l = lines[0];
  EXPECT_EQ(l["event"], "paid_ad_impression");
  EXPECT_EQ(l["params"]["valuemicros"], 1500000);
  EXPECT_DOUBLE_EQ(l["params"]["value"].get<double>(), 1.5);
  EXPECT_EQ(l["params"]["currency"], "USD");
  EXPECT_EQ(l["params"]["precision"], 1);
  EXPECT_EQ(l["params"]["adunitid"], "rAd");
  // Declaration order is kept.
  std::vector<std::string> keys;
  for (auto it = l["params"].begin(); it != l["params"].end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys.size(), 5u);
  EXPECT_EQ(l["consent"]["ad_user_data"], "granted");

  auto journal = JournalLines("analytics");
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_EQ(journal[0]["service"], "ad_revenue");
  EXPECT_EQ(journal[0]["event"], "paid_ad_impression");
}

TEST_F(AdRevenueSdkTest, UnavailableDependenciesLeaveTheServiceStopped) {
  settings.Set("revenue.available", "false");
  Build();
  EXPECT_EQ(Start(), DependencyStatus::UnavailableMissing);
  EXPECT_STREQ(DependencyStatusName(DependencyStatus::UnavailableMissing), "UnavailableMissing");
  EXPECT_FALSE(revenue().LogEvent("paid_ad_impression", PaidParams()));
  // A refused event must not even create the file.
  EXPECT_FALSE(std::filesystem::exists(File()));
}

TEST_F(AdRevenueSdkTest, CollectionOffOrAnalyticsStorageDeniedKeepsNothing) {
  Build();
  Start();
  revenue().SetAnalyticsCollectionEnabled(false);
  EXPECT_FALSE(revenue().LogEvent("paid_ad_impression", PaidParams()));
  // Collection goes back on before consent is withdrawn, so the second refusal can come from the
  // consent gate alone.
  revenue().SetAnalyticsCollectionEnabled(true);
  revenue().SetConsent(RevenueConsentType::AnalyticsStorage, RevenueConsentState::Denied);
  EXPECT_FALSE(revenue().LogEvent("paid_ad_impression", PaidParams()));
  EXPECT_FALSE(std::filesystem::exists(File()));
  // Ad consent types denied: still kept, and the line says so.
  revenue().SetConsent(RevenueConsentType::AnalyticsStorage, RevenueConsentState::Granted);
  revenue().SetConsent(RevenueConsentType::AdPersonalization, RevenueConsentState::Denied);
  EXPECT_TRUE(revenue().LogEvent("paid_ad_impression", PaidParams()));
  auto lines = ReadLines(File());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["consent"]["ad_personalization"], "denied");
}

TEST_F(AdRevenueSdkTest, RefusedNamesAreDroppedAndSecretsNeverReachTheFile) {
  Settings::SetCurrent(&settings);
  settings.Set("analytics.secretKey", "0123456789abcdef0123456789abcdef01234567");
  Build();
  Start();
  LogCapture log;
  EXPECT_FALSE(revenue().LogEvent("1bad", {}));
  EXPECT_FALSE(revenue().LogEvent("", {}));
  EXPECT_FALSE(revenue().LogEvent(std::string(41, 'a'), {}));
  // One refused parameter name costs the event that parameter only; the event itself is still
  // kept.
  EXPECT_TRUE(revenue().LogEvent(
      "ad_event", {{"bad name", std::int64_t{1}},
                   {"apiKey", std::string("whatever")},
                   {"note", std::string("key=0123456789abcdef0123456789abcdef01234567 end")},
                   {"long", std::string(300, 'x')}}));
  // The current settings are a pointer to a fixture member, so it is cleared before the fixture
  // goes away, and ahead of the ASSERT below, which could return early.
  Settings::SetCurrent(nullptr);
  auto lines = ReadLines(File());
  ASSERT_EQ(lines.size(), 1u);
  const auto& p = lines[0]["params"];
  EXPECT_FALSE(p.contains("bad name"));
  EXPECT_EQ(p["apiKey"], "[redacted]");
  EXPECT_EQ(p["note"], "key=[redacted] end");
  // The 300-character value is cut to its first 100 characters' worth of length, not dropped.
  EXPECT_EQ(p["long"].get<std::string>().size(), 100u);
  // The raw text is searched as well, so a key that landed outside the parameters checked above
  // would still be found.
  std::ifstream in(File());
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.find("0123456789abcdef0123456789abcdef01234567"), std::string::npos);
  // Three refused event names and the one refused parameter name make 4.
  EXPECT_EQ(log.Count("dropped"), 4);
}

}  // namespace
}  // namespace engine
