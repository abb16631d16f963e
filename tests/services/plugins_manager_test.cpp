// The start-up scene end to end in a test world: the order of the start-up steps, their timing,
// a start-up that runs once whatever consent answers come, and the services' consent.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/assets/scene_manager.h"
#include "platform/core/log.h"
#include "services/consent_popup_eventistener.h"
#include "services/ga_manager.h"
#include "services_fixture.h"

namespace stuntcar::test {
namespace {

class PluginsManagerTest : public ServicesFixture {
 protected:
  engine::SceneManager& Start(bool online = true) {
    engine::Os::SetInternetReachability(online ? engine::NetworkReachability::ViaLocalArea
                                               : engine::NetworkReachability::NotReachable);
    Sdks();
    // Sdks() gives the online hook to the SDK system only; the analytics object is a separate
    // fixture member and needs its own.
    analytics.SetOnlineHook([] { return engine::Os::IsOnline(); });
    auto& scenes = world().AddSystem(std::make_unique<engine::SceneManager>(world()));
    EXPECT_TRUE(scenes.LoadSceneNow("Splash"));
    return scenes;
  }
  // Start-up lines, in order.
  static std::vector<std::string> StartupLines(const engine::LogCapture& log) {
    std::vector<std::string> out;
    // rfind with position 0 can match only at the start, so this is a prefix test; a line with the
    // tag further in is left out.
    for (const auto& l : log.Lines())
      if (l.text.rfind("ZR >> ", 0) == 0 || l.text.rfind("PluginsMan >> ", 0) == 0)
        out.push_back(l.text);
    return out;
  }
  // Checks for a subsequence: other lines may lie between the wanted ones, but their order must
  // hold. A, B, C satisfies {A, C} but not {C, A}.
  static bool InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& want) {
    std::size_t at = 0;
    for (const std::string& l : lines)
      if (at < want.size() && l == want[at]) ++at;
    return at == want.size();
  }
};

TEST_F(PluginsManagerTest, AFreshInstallStartsInOrderAndOpensTheMenuFourSecondsAfterConsent) {
  engine::LogCapture log;
  engine::SceneManager& scenes = Start();
  ASSERT_TRUE(FramesUntil([&] { return log.Contains("PluginsMan >> ConsentCallback : 3"); }));
  // The fallback of -9 is no status used here, so a key that was never stored fails the check
  // instead of passing by chance.
  EXPECT_EQ(prefs().GetInt("gdpr_consent", -9), 3);
  EXPECT_EQ(prefs().GetInt("isFirstLaunch", -9), 0);
  // Brackets the four-second wait, counted from the frame that logged the consent answer: 3.9 s is
  // 234 frames, too early for the event, and 12 more frames reach 4.1 s.
  Seconds(3.9f);
  EXPECT_FALSE(Sent("Splash:GameStart"));
  Seconds(0.2f);
  EXPECT_TRUE(Sent("Splash:GameStart"));
  EXPECT_TRUE(InOrder(
      StartupLines(log),
      {"ZR >> Platform is Playstore", "ZR >> GetConsent",
       "ZR >> OnConsentInfoUpdated, status: Obtained", "PluginsMan >> ConsentCallback : 3",
       "ZR >> GA Keys updated", "ZR >> Mirevast Initialized", "PluginsMan >> Initializing Ads",
       "ZR >> Init Ads Manager", "PluginsMan >> Ads init sent",
       "ZR >> HandleInitCompleteAction Ads Manager", "ZR >> SPLASH LOADING START",
       "ZR >> LOAD SCENE START AND TUTORIAL STATE:Completed"}))
      << fmt::format("{}", fmt::join(StartupLines(log), "\n"));
  EXPECT_TRUE(InOrder(Events(), {"Orvel:Init", "Orvel:Initialized", "Splash:GameStart"}));
  ASSERT_TRUE(FramesUntil([&] { return scenes.ActiveSceneName() == "MainMenu"; }));
  // What the start-up set up outlives the first scene.
  EXPECT_NE(AdsManager::Instance.Get(), nullptr);
  EXPECT_NE(EconomyManager::instance.Get(), nullptr);
  EXPECT_TRUE(world().Find("PluginsManager/ConsentCanvas/ConsentPopup", true));
}

TEST_F(PluginsManagerTest, StartUpRunsOnceHoweverManyConsentAnswersCome) {
  engine::LogCapture log;
  engine::SceneManager& scenes = Start();
  ASSERT_TRUE(FramesUntil([&] { return log.Contains("PluginsMan >> ConsentCallback : 3"); }));
  PluginsManager* plugins = PluginsManager::Instance.Get();
  ASSERT_NE(plugins, nullptr);
  Seconds(0.2f);
  // This answer arrives 0.2 s after the first, while the start-up routine is still waiting; the
  // later two come about two seconds on, one of them through the static callback.
  plugins->ConsentCallback(1);
  Seconds(2);
  plugins->ConsentCallback(3);
  TressilConsentManager::consentCallback.Invoke(2);
  ASSERT_TRUE(FramesUntil([&] { return scenes.ActiveSceneName() == "MainMenu"; }));
  // Six seconds is longer than the start-up wait, so a second routine begun by a late answer would
  // have had time to show up in the counts.
  Seconds(6);
  EXPECT_EQ(log.Count("PluginsMan >> Initializing Ads"), 1);
  EXPECT_EQ(log.Count("ZR >> SPLASH LOADING START"), 1);
  EXPECT_EQ(log.Count("ZR >> GA Keys updated"), 1);
  EXPECT_EQ(scenes.LoadCount(), 2);                  // the start-up scene and the menu
  EXPECT_EQ(prefs().GetInt("gdpr_consent", -9), 2);  // each answer is still stored
  int starts = 0;
  for (const std::string& e : Events()) starts += e == "Splash:GameStart";
  EXPECT_EQ(starts, 1);
}

TEST_F(PluginsManagerTest, OfflineTheAdRevenueServiceWaitsAndTheGameStillStarts) {
  engine::LogCapture log;
  engine::SceneManager& scenes = Start(false);
  // FramesUntil gives up after 1200 frames, so the menu must open within 20 seconds even without a
  // connection.
  ASSERT_TRUE(FramesUntil([&] { return scenes.ActiveSceneName() == "MainMenu"; }));
  EXPECT_TRUE(log.Contains("PluginsMan >> ConsentCallback : 0"));
  EXPECT_TRUE(log.Contains("ZR >> AdsManager:No Internet"));
  EXPECT_FALSE(log.Contains("Mirevast"));
  EXPECT_FALSE(Sdks().adRevenue().IsStarted());
  EXPECT_TRUE(Sent("Splash:GameStart"));
}

// The ad-revenue service's four consent types follow the stored status.
TEST_F(PluginsManagerTest, TheAdRevenueConsentFollowsTheStatus) {
  struct Case {
    int status;
    bool granted;
  };
  // Statuses 3 and 1 grant all four types, 2 and 0 deny them.
  for (const Case c : {Case{3, true}, Case{1, true}, Case{2, false}, Case{0, false}}) {
    SCOPED_TRACE(c.status);
    // Each status needs a fresh world, because Sdks() reuses its system within a run and Start
    // adds another scene manager.
    NewRun();
    // The same status is given for before and after the form, so the outcome does not depend on
    // whether a form was shown.
    settings.Set("consent.status", std::to_string(c.status));
    settings.Set("consent.afterForm", std::to_string(c.status));
    // Held at false in all four rounds, so it cannot be what separates granted from denied.
    settings.Set("consent.canRequestAds", "false");
    // A new capture each round; otherwise the previous round's line would end the wait below at
    // once.
    engine::LogCapture log;
    Start();
    ASSERT_TRUE(FramesUntil([&] { return log.Contains("ZR >> Mirevast Initialized"); }));
    const auto want =
        c.granted ? engine::RevenueConsentState::Granted : engine::RevenueConsentState::Denied;
    for (auto type :
         {engine::RevenueConsentType::AnalyticsStorage, engine::RevenueConsentType::AdStorage,
          engine::RevenueConsentType::AdUserData, engine::RevenueConsentType::AdPersonalization})
      EXPECT_EQ(Sdks().adRevenue().Consent(type), want);
  }
}

// The pop-up's accept: the choice is stored at once, the first scene loads, the services start
// and the start-up routine, finding its loader gone, only reports the game start.
TEST_F(PluginsManagerTest, AcceptingThePopUpStartsTheGame) {
  // Thirty seconds outlasts the test, which runs at most 20 s waiting for the menu plus 5 s and
  // two frames, so the accept button is the only source of consent.
  settings.Set("consent.latency", "30");  // the consent service stays silent meanwhile
  settings.Set("web.termsOfUseUrl", "https://stuntcar.example/terms-of-use");
  settings.Set("web.privacyPolicyUrl", "https://stuntcar.example/privacy-policy");
  engine::LogCapture log;
  engine::SceneManager& scenes = Start();
  Frames(2);
  engine::GameObject* popup = world().Find("PluginsManager/ConsentCanvas/ConsentPopup", true);
  ASSERT_NE(popup, nullptr);
  // With the consent service silent, the test opens the pop-up by hand.
  popup->SetActive(true);
  auto* listener = popup->GetComponent<ConsentPopupEventistener>();
  listener->OnClickTermsOfServiceButton();
  listener->OnClickPrivacyPolicyButton();
  EXPECT_EQ(engine::Os::OpenedUrls(),
            (std::vector<std::string>{"https://stuntcar.example/terms-of-use",
                                      "https://stuntcar.example/privacy-policy"}));
  listener->OnClickAcceptTermsButton();
  EXPECT_EQ(UserPrefs::GDPRConsentStatus, 1);
  EXPECT_EQ(prefs().GetInt("Is_gdpr_consent_Set", -9), 1);
  EXPECT_FALSE(popup->ActiveSelf());
  ASSERT_TRUE(FramesUntil([&] { return scenes.ActiveSceneName() == "MainMenu"; }));
  // Gives the start-up routine time to finish its four-second wait and find the loader gone. The
  // load count of 2, Splash and the menu, shows that it did not load a scene again.
  Seconds(5);
  EXPECT_TRUE(log.Contains("ZR >> SPLASH IS NULL "));
  EXPECT_TRUE(Sent("Splash:GameStart"));
  EXPECT_EQ(scenes.LoadCount(), 2);
}

}  // namespace
}  // namespace stuntcar::test
