// The ads SDK stand-in: initialisation, load outcomes, full-screen show and close, rewards, paid
// values, banners, owners, threads and the `ads` command.

#include "platform/sdk/ads_sdk.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/automation/script_command.h"
#include "sdk_fixture.h"

namespace engine {
namespace {

using test::SdkFixture;

// Exercises the ads service by stepping a simulated world frame by frame and watching which
// callbacks arrive, in what order and on which thread. The usual path is Build(), Init(),
// LoadNow() for an ad, handlers added to that ad, Show(), then enough frames for it to play and
// close. Timing rests on the latency and duration settings, which turn into frame counts at 60
// frames a second. The two table tests build a world of their own for every row, so that no state
// carries over, while the others use the fixture's. Listener is an empty component that serves as
// an owner whose death should silence callbacks.
struct Listener : Component {};

class AdsSdkTest : public SdkFixture {
 protected:
  // Set in the constructor so that they are in place before a test calls Build(). At 60 frames a
  // second, 0.5 s of latency is 30 frames and 2 s of playing is 120, which is where the frame
  // counts in the tests come from.
  AdsSdkTest() {
    settings.Set("ads.latency", "0.5");
    settings.Set("ads.duration", "2");
  }

  AdsSdk& ads() { return sdks->ads(); }

  // The 40 frames cover the 30 of latency. A failed ASSERT here returns from this helper only; the
  // calling test carries on.
  void Init() {
    bool done = false;
    ads().Initialize(nullptr, [&](const InitStatus&) { done = true; });
    Frames(40);
    ASSERT_TRUE(done);
  }

  // done is kept apart from ad and error so that a load that never answered, with both empty, can
  // be told from one that did.
  struct LoadResult {
    std::shared_ptr<FullScreenAd> ad;
    std::optional<AdError> error;
    bool done = false;
  };
  // Steps one frame at a time and stops as soon as the callback has run, so the caller gets the ad
  // on the frame it loaded. The latency has to stay within 40 frames, because the callback writes
  // into the local r.
  LoadResult LoadNow(AdFormat format, const std::string& unit = "unit/rewarded-1") {
    LoadResult r;
    ads().Load(format, unit, {}, nullptr,
               [&](std::shared_ptr<FullScreenAd> ad, const std::optional<AdError>& e) {
                 r.ad = std::move(ad);
                 r.error = e;
                 r.done = true;
               });
    for (int i = 0; i < 40 && !r.done; ++i) Frames(1);
    return r;
  }

  // Records an ad's events with the frame they arrived on.
  std::vector<std::string> trace;
  // Every watched ad appends to the same trace, without saying which ad it was, so a test that
  // watches a second ad clears the trace first. Paid and failed entries carry their number, as in
  // "failed-show 5".
  void Watch(FullScreenAd& ad) {
    ad.OnOpened.Add([this] { trace.push_back("opened"); });
    ad.OnImpression.Add([this] { trace.push_back("impression"); });
    ad.OnPaid.Add(
        [this](const AdValue& v) { trace.push_back("paid " + std::to_string(v.valueMicros)); });
    ad.OnClosed.Add([this] { trace.push_back("closed"); });
    ad.OnFailedToShow.Add(
        [this](const AdError& e) { trace.push_back("failed-show " + std::to_string(e.code)); });
  }
};

TEST_F(AdsSdkTest, InitialisationReportsTheAdaptersOfTheSettingsInOrder) {
  // Five entries give three adapters: "Bad Name" and "quarry:maybe" are skipped, and "vantage",
  // which names no state, counts as ready.
  settings.Set("ads.adapters", "harbor:notready,lumen:ready,Bad Name,quarry:maybe,vantage");
  Build();
  std::optional<InitStatus> status;
  ads().Initialize(nullptr, [&](const InitStatus& s) { status = s; });
  // 29 frames are about 0.48 s, just short of the 0.5 s latency; two more pass it.
  Frames(29);
  EXPECT_FALSE(status.has_value());
  Frames(2);
  ASSERT_TRUE(status.has_value());
  ASSERT_EQ(status->adapters.size(), 3u);  // the two bad entries are skipped
  EXPECT_EQ(status->adapters[0].className, "HarborMediationAdapter");
  EXPECT_FALSE(status->adapters[0].ready);
  EXPECT_EQ(status->adapters[1].className, "LumenMediationAdapter");
  EXPECT_TRUE(status->adapters[1].ready);
  EXPECT_TRUE(status->adapters[2].ready);
  EXPECT_TRUE(ads().IsInitialized());
  // The first ready adapter fills.
  LoadResult r = LoadNow(AdFormat::Interstitial);
  // Harbor is listed first but is not ready, so the fill has to come from Lumen.
  ASSERT_TRUE(r.ad);
  EXPECT_NE(r.ad->ResponseInfo().find("LumenMediationAdapter"), std::string::npos);
  ASSERT_NE(ads().FindAdapter("LumenMediationAdapter"), nullptr);
  ads().FindAdapter("LumenMediationAdapter")->SetDoNotSell(false);
  EXPECT_EQ(ads().FindAdapter("LumenMediationAdapter")->Signal("do_not_sell"), "false");
}

TEST_F(AdsSdkTest, InitialisationOfflineLeavesEveryAdapterNotReady) {
  Build();
  // Going offline does not hold the answer back: the callback still comes, with the adapters
  // listed as not ready.
  online = false;
  std::optional<InitStatus> status;
  ads().Initialize(nullptr, [&](const InitStatus& s) { status = s; });
  Frames(40);
  ASSERT_TRUE(status.has_value());
  for (const AdapterStatus& a : status->adapters) {
    EXPECT_FALSE(a.ready) << a.className;
    EXPECT_EQ(a.description, "Network unavailable");
  }
}

// Each row after the first departs from the one that fills in a single respect, so the expected
// error can be put down to that one change.
TEST_F(AdsSdkTest, LoadOutcomeTable) {
  struct Case {
    const char* name;
    bool init;
    bool fill;
    bool os_online;
    bool network;
    const char* adapters;
    std::string unit;
    // Empty means that the load must succeed and hand over an ad.
    std::optional<int> want_error;
  };
  const Case cases[] = {
      {"fills", true, true, true, true, "harbor", "unit/1", std::nullopt},
      {"no fill", true, false, true, true, "harbor", "unit/1", ad_error::kNoFill},
      {"offline", true, true, false, true, "harbor", "unit/1", ad_error::kNetwork},
      {"ad network off", true, true, true, false, "harbor", "unit/1", ad_error::kNetwork},
      {"no adapter ready", true, true, true, true, "harbor:notready", "unit/1", ad_error::kNoFill},
      {"not initialised", false, true, true, true, "harbor", "unit/1", ad_error::kInternal},
      {"empty unit", true, true, true, true, "harbor", "", ad_error::kInvalidRequest},
      {"unit with a newline", true, true, true, true, "harbor", "unit\n1",
       ad_error::kInvalidRequest},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    Settings s;
    // 0.25 s is 15 frames, so each of the 20-frame loops below is long enough for one answer.
    s.Set("ads.latency", "0.25");
    s.Set("ads.adapters", c.adapters);
    SdkSystem& sys = w.AddSystem(std::make_unique<SdkSystem>(w, s));
    bool os_online = true;
    // The hook reads the local by reference each time it is asked. Initialisation therefore runs
    // online in every row, and the row's own value applies from the load onwards; otherwise the
    // offline row would also start with its adapters not ready.
    sys.SetOnlineHook([&] { return os_online; });
    if (c.init) sys.ads().Initialize(nullptr, nullptr);
    for (int i = 0; i < 20; ++i) w.Frame(kFrame);
    sys.ads().SetFill(c.fill);
    sys.ads().SetNetworkReachable(c.network);
    os_online = c.os_online;
    // The outer optional tells whether the callback ran at all, the inner one whether it brought
    // an error. A success is thus an outer value holding an empty inner one.
    std::optional<std::optional<AdError>> result;
    std::shared_ptr<FullScreenAd> ad;
    sys.ads().Load(AdFormat::Rewarded, c.unit, {}, nullptr,
                   [&](std::shared_ptr<FullScreenAd> a, const std::optional<AdError>& e) {
                     ad = std::move(a);
                     result = e;
                   });
    for (int i = 0; i < 20; ++i) w.Frame(kFrame);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->has_value(), c.want_error.has_value());
    if (c.want_error) {
      EXPECT_EQ((*result)->code, *c.want_error);
      EXPECT_FALSE(ad);
    } else {
      ASSERT_TRUE(ad);
      EXPECT_TRUE(ad->CanShow());
      EXPECT_EQ(ad->format(), AdFormat::Rewarded);
    }
  }
}

// A rewarded ad from show to close, with the reward on or off and the player closing early or not.
TEST_F(AdsSdkTest, RewardedShowTable) {
  struct Case {
    const char* name;
    bool reward;
    bool auto_close;
    int close_after_frames;  // -1: let it play out
    bool want_reward;
    bool want_early;
  };
  // With 2 s of playing, or 120 frames, a close after 30 frames is early and forfeits the reward.
  // A close after 150 comes 2.5 s in, when the reward is already earned, so it is not early even
  // though the player closed the ad.
  const Case cases[] = {
      {"earned, closes itself", true, true, -1, true, false},
      {"reward off", false, true, -1, false, false},
      {"closed early", true, true, 30, false, true},
      {"closed at once", true, true, 0, false, true},
      {"stays open, closed after playing", true, false, 150, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    Settings s;
    s.Set("ads.latency", "0.1");
    s.Set("ads.duration", "2");
    s.Set("ads.reward", c.reward ? "true" : "false");
    s.Set("ads.autoClose", c.auto_close ? "true" : "false");
    // All rows use this one path, and the exact list of kinds compared at the end leaves no room
    // for entries from an earlier row.
    std::filesystem::path journal = folder / "journal.jsonl";
    ASSERT_TRUE(Journal::Open(journal, nullptr));
    SdkSystem& sys = w.AddSystem(std::make_unique<SdkSystem>(w, s));
    sys.ads().Initialize(nullptr, nullptr);
    std::shared_ptr<FullScreenAd> ad;
    // 0.1 s of latency is 6 frames, so 10 are enough here and again after the load.
    for (int i = 0; i < 10; ++i) w.Frame(kFrame);
    sys.ads().Load(
        AdFormat::Rewarded, "unit/r", {}, nullptr,
        [&](std::shared_ptr<FullScreenAd> a, const std::optional<AdError>&) { ad = std::move(a); });
    for (int i = 0; i < 10; ++i) w.Frame(kFrame);
    ASSERT_TRUE(ad);
    std::vector<std::string> events;
    ad->OnOpened.Add([&] { events.push_back("opened"); });
    ad->OnClosed.Add([&] { events.push_back("closed"); });
    int rewards = 0;
    ad->Show(nullptr, [&](const AdReward& r) {
      ++rewards;
      events.push_back("reward");
      EXPECT_EQ(r.amount, 1);
    });
    // Show uses the ad up and puts it on screen at once, before another frame has run.
    EXPECT_FALSE(ad->CanShow());
    ASSERT_TRUE(sys.ads().ShowingAd().has_value());
    EXPECT_EQ(sys.ads().ShowingAd()->format, AdFormat::Rewarded);
    // 200 frames outlast both the 120 of playing and the latest close at 150. A close_after_frames
    // of -1 never equals i, so that ad is left to end by itself.
    for (int i = 0; i < 200; ++i) {
      if (i == c.close_after_frames) {
        // In the row with 0 this runs before any frame has passed since Show, yet "opened" must
        // still be delivered ahead of "closed".
        EXPECT_TRUE(sys.ads().CloseShowingAd());
      }
      w.Frame(kFrame);
    }
    EXPECT_FALSE(sys.ads().ShowingAd().has_value());
    EXPECT_EQ(rewards, c.want_reward ? 1 : 0);
    // The reward belongs between opening and closing, so a game may rely on having it by the time
    // the ad closes.
    std::vector<std::string> want = {"opened"};
    if (c.want_reward) want.push_back("reward");
    want.push_back("closed");
    EXPECT_EQ(events, want);

    // Closed before reading, and so that the next row can open the journal again.
    Journal::Close();
    std::vector<nlohmann::json> lines = ReadLines(journal, "ad");
    std::vector<std::string> kinds;
    std::optional<bool> early;
    for (const auto& l : lines) {
      kinds.push_back(l["event"]);
      if (l["event"] == "close") early = l["early"].get<bool>();
    }
    std::vector<std::string> want_kinds = {"initialize", "initialized", "request",
                                           "loaded",     "show",        "paid"};
    if (c.want_reward) want_kinds.push_back("reward");
    // Payment is journalled with the impression, ahead of any reward, so even an ad closed at once
    // has a paid entry.
    want_kinds.push_back("close");
    EXPECT_EQ(kinds, want_kinds);
    // early stays empty if no close entry was found, and that matches neither true nor false.
    EXPECT_EQ(early, c.want_early);
  }
}

TEST_F(AdsSdkTest, PaidEventCarriesValueCurrencyPrecisionAndAdUnit) {
  settings.Set("ads.paid.interstitial", "1500000");
  settings.Set("ads.paid.currency", "EUR");
  settings.Set("ads.paid.precision", "3");
  Build();
  OpenJournal();
  Init();
  LoadResult r = LoadNow(AdFormat::Interstitial, "unit/iad");
  ASSERT_TRUE(r.ad);
  std::vector<AdValue> paid;
  // The handler goes on before Show, since the paid event is due on the very next frame.
  r.ad->OnPaid.Add([&](const AdValue& v) { paid.push_back(v); });
  r.ad->Show();
  Frames(1);
  ASSERT_EQ(paid.size(), 1u);
  EXPECT_EQ(paid[0].valueMicros, 1500000);
  EXPECT_EQ(paid[0].currencyCode, "EUR");
  EXPECT_EQ(paid[0].precision, AdPrecision::Precise);
  EXPECT_EQ(paid[0].adUnitId, "unit/iad");
  EXPECT_EQ(paid[0].format, AdFormat::Interstitial);
  // 200 frames run past the 120 of playing, so this covers the close as well.
  Frames(200);
  EXPECT_EQ(paid.size(), 1u);  // one impression, one paid event

  nlohmann::json line;
  for (const auto& l : JournalLines("ad"))
    if (l["event"] == "paid") line = l;
  // line stays null when the journal has no paid entry, which stops the test before the fields are
  // read.
  ASSERT_FALSE(line.is_null());
  EXPECT_EQ(line["valueMicros"], 1500000);
  EXPECT_EQ(line["currency"], "EUR");
  EXPECT_EQ(line["precision"], 3);
  EXPECT_EQ(line["unit"], "unit/iad");
  EXPECT_EQ(line["format"], "interstitial");
}

// Each value is refused on its own and leaves its default. Comparing with a default-constructed
// Config keeps the test right if the defaults change. The latency of -1 replaces the 0.5 from the
// constructor, so it is the built-in default that is expected, not 0.5.
TEST_F(AdsSdkTest, BadPaidSettingsKeepTheDefaults) {
  settings.Set("ads.paid.currency", "dollars\n");
  settings.Set("ads.paid.precision", "9");
  settings.Set("ads.paid.banner", "-5");
  settings.Set("ads.latency", "-1");
  AdsSdk::Config c = AdsSdk::Config::FromSettings(settings);
  AdsSdk::Config d;
  EXPECT_EQ(c.currency, d.currency);
  EXPECT_EQ(c.precision, d.precision);
  EXPECT_EQ(c.paidBannerMicros, d.paidBannerMicros);
  EXPECT_EQ(c.latency, d.latency);
}

TEST_F(AdsSdkTest, ShowFailsForAUsedAdAnotherShowingAdAndTheBackground) {
  Build();
  Init();
  // All three ads are loaded up front, so the failures that follow come from showing and not from
  // loading.
  LoadResult a = LoadNow(AdFormat::Interstitial);
  LoadResult b = LoadNow(AdFormat::AppOpen);
  LoadResult c = LoadNow(AdFormat::Interstitial);
  ASSERT_TRUE(a.ad && b.ad && c.ad);
  Watch(*b.ad);
  a.ad->Show();
  b.ad->Show();  // a is on screen
  Frames(1);
  // Only b is watched, so this single entry also proves that b neither opened nor paid.
  EXPECT_EQ(trace, (std::vector<std::string>{"failed-show 5"}));
  EXPECT_EQ(ads().ShowingAd()->format, AdFormat::Interstitial);
  Frames(200);
  trace.clear();
  a.ad->Show();  // shown once already
  bool a_failed = false;
  // Adding the handler after Show still catches the failure, because it is raised on a later frame
  // and not inside the call.
  a.ad->OnFailedToShow.Add([&](const AdError& e) { a_failed = e.code == ad_error::kAlreadyUsed; });
  Frames(1);
  EXPECT_TRUE(a_failed);

  // Nothing is on screen by now and c has not been used, which leaves the background state as the
  // one reason to refuse.
  ads().NotifyAppState(AppState::Background);
  Watch(*c.ad);
  c.ad->Show();
  Frames(1);
  EXPECT_EQ(trace, (std::vector<std::string>{"failed-show 6"}));
  EXPECT_FALSE(ads().ShowingAd().has_value());
}

TEST_F(AdsSdkTest, NothingIsCalledAfterTheListenersOwnerDied) {
  Build();
  Init();
  // A load whose owner dies before it completes.
  GameObject& screen = world.CreateObject("Screen");
  bool load_called = false;
  ads().Load(
      AdFormat::Interstitial, "unit/1", {}, screen.AddComponent<Listener>(),
      [&](std::shared_ptr<FullScreenAd>, const std::optional<AdError>&) { load_called = true; });
  // The owner goes before the 30 frames of latency are up, and the 60 frames that follow give the
  // load ample time to answer if it were going to.
  world.Destroy(screen);
  Frames(60);
  EXPECT_FALSE(load_called);

  // Events and the reward owned by a component that dies while the ad shows: what comes after
  // its death is dropped.
  LoadResult r = LoadNow(AdFormat::Rewarded);
  ASSERT_TRUE(r.ad);
  GameObject& manager = world.CreateObject("AdsManager");
  Listener* owner = manager.AddComponent<Listener>();
  std::vector<std::string> calls;
  r.ad->OnPaid.Add(owner, [&](const AdValue&) { calls.push_back("paid"); });
  r.ad->OnClosed.Add(owner, [&] { calls.push_back("closed"); });
  r.ad->Show(owner, [&](const AdReward&) { calls.push_back("reward"); });
  // One frame is enough for the paid event but far short of the 120 the reward needs, so the owner
  // dies between the two.
  Frames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"paid"}));
  world.Destroy(manager);
  Frames(200);
  EXPECT_EQ(calls, (std::vector<std::string>{"paid"}));
  EXPECT_FALSE(ads().ShowingAd().has_value());  // the ad itself still closed
}

TEST_F(AdsSdkTest, EventsComeOffTheMainThreadUnlessTheGameAsksForTheMainThread) {
  Build();
  Init();
  for (bool on_main : {false, true}) {
    SCOPED_TRACE(on_main ? "main thread" : "worker");
    ads().SetRaiseEventsOnMainThread(on_main);
    std::vector<bool> worker;
    std::vector<long long> frames;
    std::shared_ptr<FullScreenAd> ad;
    // Taken before the load so that the answer's frame can be measured from the request.
    const long long asked = Frame();
    ads().Load(AdFormat::Interstitial, "unit/1", {}, nullptr,
               [&](std::shared_ptr<FullScreenAd> a, const std::optional<AdError>&) {
                 worker.push_back(sdks->scheduler().OnWorkerThread());
                 frames.push_back(Frame());
                 ad = std::move(a);
               });
    Frames(40);
    ASSERT_TRUE(ad);
    ad->OnClosed.Add([&] {
      worker.push_back(sdks->scheduler().OnWorkerThread());
      frames.push_back(Frame());
    });
    ad->Show();
    Frames(200);
    // Both entries, one from the load and one from the close, follow the switch: two trues by
    // default and two falses once the main thread is asked for.
    EXPECT_EQ(worker, (std::vector<bool>{!on_main, !on_main}));
    // Same frame either way: 0.5 s of latency is 30 frames.
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], asked + 30);
  }
}

TEST_F(AdsSdkTest, DestroyingAShowingAdTakesItOffScreenWithoutEvents) {
  Build();
  Init();
  LoadResult r = LoadNow(AdFormat::Interstitial);
  ASSERT_TRUE(r.ad);
  Watch(*r.ad);
  r.ad->Show();
  // No frame runs between Show and Destroy, so the events due on the next frame are still waiting
  // and must be discarded.
  r.ad->Destroy();
  EXPECT_FALSE(ads().ShowingAd().has_value());
  Frames(200);
  EXPECT_TRUE(trace.empty());
  EXPECT_FALSE(r.ad->CanShow());
}

TEST_F(AdsSdkTest, BannerIsOnScreenOnceLoadedAndShownAndPaysOncePerLoad) {
  Build();
  Init();
  auto banner = ads().CreateBanner("unit/banner", {}, BannerPosition::Bottom);
  int loaded = 0, paid = 0;
  banner->OnLoaded.Add([&] { ++loaded; });
  banner->OnPaid.Add([&](const AdValue& v) {
    ++paid;
    EXPECT_EQ(v.format, AdFormat::Banner);
    EXPECT_EQ(v.adUnitId, "unit/banner");
  });
  banner->Show();  // shown before it has loaded: it appears when it loads
  banner->Load();
  // Load is what starts the clock, so 29 frames fall one short of the 30 of latency and the next
  // two pass it.
  Frames(29);
  EXPECT_TRUE(ads().VisibleBanners().empty());
  Frames(2);
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(paid, 1);
  ASSERT_EQ(ads().VisibleBanners().size(), 1u);
  EXPECT_EQ(ads().VisibleBanners()[0].position, BannerPosition::Bottom);
  banner->Hide();
  EXPECT_TRUE(ads().VisibleBanners().empty());
  banner->Show();
  Frames(2);
  // Hiding and showing again is the same impression, so nothing more is paid.
  EXPECT_EQ(paid, 1);
  banner->Load();  // a new load is a new impression
  Frames(40);
  EXPECT_EQ(paid, 2);
  banner->Destroy();
  EXPECT_TRUE(ads().VisibleBanners().empty());
  EXPECT_FALSE(banner->IsLoaded());

  // A second banner is used because the first was destroyed; a refused load reaches OnFailedToLoad
  // instead of a callback argument.
  ads().SetFill(false);
  auto other = ads().CreateBanner("unit/banner", {}, BannerPosition::Top);
  std::optional<AdError> failed;
  other->OnFailedToLoad.Add([&](const AdError& e) { failed = e; });
  other->Load();
  Frames(40);
  ASSERT_TRUE(failed.has_value());
  EXPECT_EQ(failed->code, ad_error::kNoFill);
}

TEST_F(AdsSdkTest, AppStateChangesReachListenersOnTheNextFrame) {
  Build();
  std::vector<AppState> seen;
  ads().OnAppStateChanged.Add([&](AppState s) { seen.push_back(s); });
  sdks->NotifyAppPaused(true);
  sdks->NotifyAppPaused(true);  // no change, no event
  // The change is queued, so even a listener that is already attached hears nothing until a frame
  // runs.
  EXPECT_TRUE(seen.empty());
  Frames(1);
  sdks->NotifyAppPaused(false);
  Frames(1);
  EXPECT_EQ(seen, (std::vector<AppState>{AppState::Background, AppState::Foreground}));
}

TEST_F(AdsSdkTest, AdsCommandChangesBehaviourAndClosesTheShowingAd) {
  Build();
  Init();
  const ScriptCommands::Entry* cmd = ScriptCommands::Find("ads");
  ASSERT_NE(cmd, nullptr);
  ScriptContext ctx{world};
  // Passes the word under the command's own name, as a script step would, and keeps just the
  // resulting kind.
  auto run = [&](const char* word) { return cmd->run({{"ads", word}}, ctx).kind; };

  EXPECT_EQ(run("nofill"), ScriptStatus::kDone);
  EXPECT_EQ(LoadNow(AdFormat::Rewarded).error->code, ad_error::kNoFill);
  // Fill is restored before going offline, so that the network error below is not mixed up with a
  // lack of fill.
  EXPECT_EQ(run("fill"), ScriptStatus::kDone);
  EXPECT_EQ(run("offline"), ScriptStatus::kDone);
  EXPECT_EQ(LoadNow(AdFormat::Rewarded).error->code, ad_error::kNetwork);
  EXPECT_EQ(run("online"), ScriptStatus::kDone);
  EXPECT_EQ(run("noreward"), ScriptStatus::kDone);
  EXPECT_FALSE(ads().config().reward);
  EXPECT_EQ(run("reward"), ScriptStatus::kDone);
  EXPECT_TRUE(ads().config().reward);

  EXPECT_EQ(run("close"), ScriptStatus::kFailed);  // nothing showing
  LoadResult r = LoadNow(AdFormat::Interstitial);
  ASSERT_TRUE(r.ad);
  r.ad->Show();
  EXPECT_EQ(run("close"), ScriptStatus::kDone);
  // The command takes the ad off screen within the call, with no frame in between.
  EXPECT_FALSE(ads().ShowingAd().has_value());

  // An unknown word and a missing one both fail instead of being ignored.
  EXPECT_EQ(run("sometimes"), ScriptStatus::kFailed);
  EXPECT_EQ(cmd->run({{"ads"}}, ctx).kind, ScriptStatus::kFailed);
}

}  // namespace
}  // namespace engine
