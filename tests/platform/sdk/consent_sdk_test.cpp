// The consent SDK stand-in: status from settings, off-thread completions, forms, owners.

#include "platform/sdk/consent_sdk.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>

#include "platform/automation/script_command.h"
#include "sdk_fixture.h"

namespace engine {
namespace {

using test::SdkFixture;

// Does what the game's consent wrapper does: the SDK's completion only stores the status and raises
// a flag; Update hands it to the game on the main thread.
class ConsentProbe : public Component {
 public:
  // Notes the ask time before calling Update, so the latency is measured from the request itself.
  // Passing this as the owner ties the completion to the component's life: if the probe is
  // destroyed first, the callback must not run on a dead object.
  void Start() override {
    asked_at = Time::unscaledTime();
    ConsentSdk& sdk = World::Current()->GetSystem<SdkSystem>()->consent();
    sdk.Update({}, this, [this, &sdk](const std::optional<FormError>& error) {
      on_worker = World::Current()->GetSystem<SdkSystem>()->scheduler().OnWorkerThread();
      // An error is stored as 0, the same number as Unknown, so the game side handles a failed
      // update like a status nobody knows yet.
      value = error ? 0 : static_cast<int>(sdk.Status());
      // The flag goes up last. The main thread acts only after seeing it, so value must already
      // hold the new status; raising it earlier could hand over the old one.
      ready = true;
    });
  }
  void Update() override {
    // exchange reads and clears the flag in one step, so one completion is handed over once and a
    // completion arriving between a separate read and clear can't be lost.
    if (!ready.exchange(false)) return;
    seen_frame = Time::frameCount();
    seen_time = Time::unscaledTime();
    seen_value = value;
  }

  float asked_at = -1;
  std::atomic<bool> ready{false};
  // -1 lies outside the statuses 0 to 3, so a test can tell "nothing arrived" from Unknown.
  std::atomic<int> value{-1};
  bool on_worker = false;
  long long seen_frame = -1;
  float seen_time = -1;
  int seen_value = -1;
};

// An empty component whose only use is to be an owner that can be destroyed.
struct Listener : Component {};

class ConsentSdkTest : public SdkFixture {
 protected:
  // Runs an update and the frames it takes; the error or nullopt.
  std::optional<FormError> UpdateNow(ConsentRequestParameters p = {}) {
    // Both locals are written by the callback through references, which is why the helper keeps
    // running frames here instead of returning at once.
    std::optional<FormError> result;
    bool done = false;
    sdks->consent().Update(p, nullptr, [&](const std::optional<FormError>& e) {
      result = e;
      done = true;
    });
    // Stops at the first frame with a result, or after 120 frames (2 s at 1/60). On a timeout the
    // returned nullopt looks like success; only the failed expectation on done tells them apart.
    for (int i = 0; i < 120 && !done; ++i) Frames(1);
    EXPECT_TRUE(done);
    return result;
  }
};

// Start runs in frame 1, so asked_at is one frame in. 0.5 s at 1/60 s per frame is 30 frames,
// which puts the hand-over on frame 31. It also needs the worker's batch to finish before
// components update in that frame.
TEST_F(ConsentSdkTest, StatusArrivesOffTheMainThreadAndTheGameSeesItOnTheFrameItFallsDue) {
  settings.Set("consent.status", "3");
  settings.Set("consent.latency", "0.5");
  Build();
  ConsentProbe& probe = *world.CreateObject("Consent").AddComponent<ConsentProbe>();
  // One frame lets Start run; asked_at leaves its initial -1, which the next assertion relies on.
  Frames(1);
  ASSERT_GE(probe.asked_at, 0.f);
  Frames(60);
  EXPECT_TRUE(probe.on_worker);
  EXPECT_EQ(probe.seen_value, 3);
  // The first frame whose unscaled time reaches ask + latency, not a frame later.
  EXPECT_GE(probe.seen_time + 1e-5, probe.asked_at + 0.5f);
  // Together with the line above this pins the time to a window one frame wide. The 1e-5 absorbs
  // float rounding in the summed frame times.
  EXPECT_LT(probe.seen_time, probe.asked_at + 0.5f + SdkFixture::kFrame - 1e-5);
  EXPECT_EQ(probe.seen_frame, 1 + 30);
}

// The rows show that ads need two things at once: the canRequestAds setting, and a status of
// Obtained or NotRequired. Status 2 with the setting on still gives false, and so does status 1
// with it off.
TEST_F(ConsentSdkTest, UpdateReportsTheConfiguredStatusAndWhetherAdsMayBeRequested) {
  struct Case {
    const char* status;
    const char* can_request;
    bool online;
    ConsentStatus want;
    bool want_ads;
    bool want_error;
  };
  const Case cases[] = {
      {"3", "true", true, ConsentStatus::Obtained, true, false},
      {"1", "true", true, ConsentStatus::NotRequired, true, false},
      {"1", "false", true, ConsentStatus::NotRequired, false, false},
      {"2", "true", true, ConsentStatus::Required, false, false},
      {"0", "true", true, ConsentStatus::Unknown, false, false},
      {"7", "true", true, ConsentStatus::Obtained, true, false},  // bad value: default, logged
      {"3", "true", false, ConsentStatus::Unknown, false, true},  // offline: error, no status
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("status ") + c.status + (c.online ? "" : " offline"));
    // A fresh world, settings and SDK system per row, so a status obtained in one row can't leak
    // into the next.
    World w;
    Settings s;
    s.Set("consent.status", c.status);
    s.Set("consent.canRequestAds", c.can_request);
    s.Set("consent.latency", "0.1");
    SdkSystem& sys = w.AddSystem(std::make_unique<SdkSystem>(w, s));
    // The hook keeps its own copy of the flag and so doesn't refer back to the table row.
    const bool online = c.online;
    sys.SetOnlineHook([online] { return online; });
    // Two layers: the outer optional says whether the completion ran, the inner one whether it
    // carried an error. A single optional could not tell success from no answer.
    std::optional<std::optional<FormError>> result;
    sys.consent().Update({}, nullptr, [&](const std::optional<FormError>& e) { result = e; });
    // The 0.1 s latency is 6 frames, so 30 leave ample room.
    for (int i = 0; i < 30; ++i) w.Frame(kFrame);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->has_value(), c.want_error);
    if (c.want_error) {
      EXPECT_EQ((*result)->code, consent_error::kNetwork);
    }
    EXPECT_EQ(sys.consent().Status(), c.want);
    EXPECT_EQ(sys.consent().CanRequestAds(), c.want_ads);
  }
}

// Status 2 makes a form necessary, and consent.afterForm is the answer the player is taken to
// give: 3, Obtained, once the form is dismissed.
TEST_F(ConsentSdkTest, ARequiredStatusGoesThroughTheFormToThePlayersAnswer) {
  settings.Set("consent.status", "2");
  settings.Set("consent.afterForm", "3");
  Build();
  ConsentSdk& sdk = sdks->consent();
  ASSERT_FALSE(UpdateNow().has_value());
  ASSERT_EQ(sdk.Status(), ConsentStatus::Required);
  ASSERT_TRUE(sdk.IsConsentFormAvailable());

  std::shared_ptr<ConsentForm> form;
  sdk.LoadForm(nullptr, [&](std::shared_ptr<ConsentForm> f, const std::optional<FormError>& e) {
    EXPECT_FALSE(e.has_value());
    // The form is kept beyond the callback because the test shows it later, and then shows it a
    // second time.
    form = std::move(f);
  });
  Frames(40);
  ASSERT_TRUE(form);
  bool dismissed = false;
  form->Show(nullptr, [&](const std::optional<FormError>& e) {
    EXPECT_FALSE(e.has_value());
    dismissed = true;
  });
  // After one frame the form must be up and not yet dismissed; the next 40 frames let it close,
  // which clears ShowingForm and applies the answer.
  Frames(1);
  EXPECT_EQ(sdk.ShowingForm(), ConsentFormKind::Consent);
  Frames(40);
  EXPECT_TRUE(dismissed);
  EXPECT_FALSE(sdk.ShowingForm().has_value());
  EXPECT_EQ(sdk.Status(), ConsentStatus::Obtained);

  // A form shows once.
  std::optional<FormError> again;
  form->Show(nullptr, [&](const std::optional<FormError>& e) { again = e; });
  // Two frames suffice: the refusal doesn't wait out the time a shown form stays up.
  Frames(2);
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->code, consent_error::kInvalidOperation);
}

// afterForm is 2 while the status is 3, so any form that gets shown would turn Obtained into
// Required. The status therefore reveals which of the two calls really showed one.
TEST_F(ConsentSdkTest, WithdrawPathShowsAFormOnlyWhenRequiredAndThePrivacyOptionsGiveTheAnswer) {
  settings.Set("consent.status", "3");
  settings.Set("consent.afterForm", "2");
  Build();
  ConsentSdk& sdk = sdks->consent();
  UpdateNow();
  // Counts across both calls: 1 after the first, 2 after the second, so a completion that ran
  // twice would show.
  int completions = 0;
  bool form_seen = false;
  sdk.LoadAndShowFormIfRequired(nullptr, [&](const std::optional<FormError>& e) {
    EXPECT_FALSE(e.has_value());
    ++completions;
  });
  for (int i = 0; i < 40; ++i) {
    Frames(1);
    // Sampled after each frame, because a form that opened and closed within the 40 frames would
    // be missed by one check at the end.
    form_seen = form_seen || sdk.ShowingForm().has_value();
  }
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(form_seen);  // obtained: nothing to show
  EXPECT_EQ(sdk.Status(), ConsentStatus::Obtained);

  // Unlike the call above, this one shows its form although the status is already Obtained.
  sdk.ShowPrivacyOptionsForm(nullptr, [&](const std::optional<FormError>& e) {
    EXPECT_FALSE(e.has_value());
    ++completions;
  });
  for (int i = 0; i < 80; ++i) {
    Frames(1);
    if (sdk.ShowingForm() == ConsentFormKind::PrivacyOptions) form_seen = true;
  }
  EXPECT_EQ(completions, 2);
  EXPECT_TRUE(form_seen);
  EXPECT_EQ(sdk.Status(), ConsentStatus::Required);
}

// The configured status is 1. With only a foreign id in the list the debug geography is ignored
// and NotRequired stands; once device-7 is added, the same request yields Required.
TEST_F(ConsentSdkTest, DebugGeographyAppliesOnlyToTheListedTestDevice) {
  settings.Set("consent.status", "1");
  settings.Set("consent.deviceId", "device-7");
  Build();
  ConsentRequestParameters eea;
  eea.debugSettings.geography = DebugGeography::Eea;
  eea.debugSettings.testDeviceHashedIds = {"someone-else"};
  UpdateNow(eea);
  EXPECT_EQ(sdks->consent().Status(), ConsentStatus::NotRequired);
  eea.debugSettings.testDeviceHashedIds.push_back("device-7");
  UpdateNow(eea);
  EXPECT_EQ(sdks->consent().Status(), ConsentStatus::Required);
}

// Two kinds of request share one owner and one flag, so either completion getting through fails
// the test.
TEST_F(ConsentSdkTest, ACompletionWhoseOwnerDiedIsNeverCalled) {
  Build();
  GameObject& owner = world.CreateObject("Popup");
  Component& c = *owner.AddComponent<Listener>();
  bool called = false;
  sdks->consent().Update({}, &c, [&](const std::optional<FormError>&) { called = true; });
  sdks->consent().ShowPrivacyOptionsForm(&c,
                                         [&](const std::optional<FormError>&) { called = true; });
  Frames(1);
  world.Destroy(owner);
  // 120 frames are 2 s, time for both requests to fall due after their owner is gone.
  Frames(120);
  EXPECT_FALSE(called);
}

TEST_F(ConsentSdkTest, ConsentCommandChangesTheStatusAndRejectsBadInput) {
  Build();
  UpdateNow();
  const ScriptCommands::Entry* cmd = ScriptCommands::Find("consent");
  ASSERT_NE(cmd, nullptr);
  ScriptContext ctx{world};
  EXPECT_EQ(cmd->run({{"consent", "2"}}, ctx).kind, ScriptStatus::kDone);
  // Checked without running a frame: the command takes effect at once, not through the latency of
  // an update.
  EXPECT_EQ(sdks->consent().Status(), ConsentStatus::Required);
  // A later update must keep the commanded status and not fall back to the one from before.
  UpdateNow();
  EXPECT_EQ(sdks->consent().Status(), ConsentStatus::Required);
  // One above the range, one below, no number, a number with trailing text, and empty. The last
  // check shows that none of them, nor a missing value, changed the status.
  for (const char* bad : {"4", "-1", "x", "2x", ""})
    EXPECT_EQ(cmd->run({{"consent", bad}}, ctx).kind, ScriptStatus::kFailed) << bad;
  EXPECT_EQ(cmd->run({{"consent"}}, ctx).kind, ScriptStatus::kFailed);
  EXPECT_EQ(sdks->consent().Status(), ConsentStatus::Required);
}

}  // namespace
}  // namespace engine
