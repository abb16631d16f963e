// The consent wrapper: the status each SDK answer gives, delivered once on the main thread, and
// the withdraw flow.

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/log.h"
#include "services_fixture.h"

namespace stuntcar::test {
namespace {

// Drives the consent wrapper against SDK answers scripted through settings keys and records the
// status it reports. A listener component on the wrapper's object collects what the static
// consentCallback delivers, while a withdrawal answers through the callback handed to the call
// itself. The settings go in before GetConsent starts the flow, and time has to be advanced with
// Seconds before a start-up status can be read.
class ConsentListener : public engine::Component {
 public:
  std::vector<int> got;
  void OnConsent(int status) { got.push_back(status); }
};

class ConsentTest : public ServicesFixture {
 protected:
  // Built on first use, after Sdks(), so a test can fill in its settings beforehand. Got() depends
  // on this having run, because listener_ is null until then.
  TressilConsentManager& Wrapper() {
    Sdks();
    if (!wrapper_) {
      engine::GameObject& g = world().CreateObject("Consent");
      wrapper_ = g.AddComponent<TressilConsentManager>();
      listener_ = g.AddComponent<ConsentListener>();
      TressilConsentManager::consentCallback.Add(listener_, &ConsentListener::OnConsent);
    }
    return *wrapper_;
  }
  std::vector<int>& Got() { return listener_->got; }
  TressilConsentManager* wrapper_ = nullptr;
  ConsentListener* listener_ = nullptr;
};

TEST_F(ConsentTest, EachAnswerGivesOneStatusOnTheMainThread) {
  struct Case {
    const char* name;
    int sdk_status;
    bool can_request_ads;
    bool form;
    int after_form;
    bool online;
    int delivered;
  };
  // Status 1 becomes 3 when ads may be requested and stays 1 otherwise. Status 2 takes the form's
  // answer, so after_form 2 delivers 2. Needing a form that is not there gives 0, and so does
  // being offline, even with an SDK status of 3.
  const Case cases[] = {
      {"not required, ads allowed", 1, true, true, 3, true, 3},
      {"not required, ads not allowed", 1, false, true, 3, true, 1},
      {"obtained", 3, true, true, 3, true, 3},
      {"required: the form's answer", 2, false, true, 2, true, 2},
      {"required, the player agrees", 2, true, true, 3, true, 3},
      {"required, no form", 2, true, false, 3, true, 0},
      {"unknown, no form", 0, true, false, 3, true, 0},
      {"offline", 3, true, true, 3, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewRun();
    // Without this, Wrapper() would hand back the previous row's component, and the listener would
    // still hold earlier statuses.
    wrapper_ = nullptr;
    settings.Set("consent.status", std::to_string(c.sdk_status));
    settings.Set("consent.canRequestAds", c.can_request_ads ? "true" : "false");
    settings.Set("consent.formAvailable", c.form ? "true" : "false");
    settings.Set("consent.afterForm", std::to_string(c.after_form));
    engine::Os::SetInternetReachability(c.online ? engine::NetworkReachability::ViaLocalArea
                                                 : engine::NetworkReachability::NotReachable);
    Wrapper().GetConsent();
    EXPECT_TRUE(Got().empty()) << "never during the call";
    Seconds(3);
    EXPECT_EQ(Got(), std::vector<int>{c.delivered});
    EXPECT_EQ(Wrapper().consentValue(), -1);
  }
}

TEST_F(ConsentTest, WithdrawingWithNothingObtainedAnswersAtOnce) {
  settings.Set("consent.status", "1");
  Wrapper().GetConsent();
  Seconds(1);
  std::vector<int> answers;
  // No time passes between this call and the check, so the -1 has to arrive inside the call.
  Wrapper().WihtdrawConsent([&](int s) { answers.push_back(s); });
  EXPECT_EQ(answers, std::vector<int>{-1});
}

TEST_F(ConsentTest, WithdrawingObtainedConsentGoesThroughThePrivacyOptions) {
  // Start-up delivers 3 without showing a form, so the 2 set here can only reach the test through
  // the privacy options.
  settings.Set("consent.afterForm", "2");
  Wrapper().GetConsent();
  Seconds(1);
  ASSERT_EQ(Got(), std::vector<int>{3});
  engine::LogCapture log;
  std::vector<int> answers;
  Wrapper().WihtdrawConsent([&](int s) { answers.push_back(s); });
  Seconds(3);
  EXPECT_TRUE(log.Contains("ZR >> OnPrivacyFormDismissed"));
  EXPECT_EQ(answers, std::vector<int>{2});
  EXPECT_EQ(Got(), std::vector<int>{3}) << "the withdraw answer is not a start-up answer";
}

}  // namespace
}  // namespace stuntcar::test
