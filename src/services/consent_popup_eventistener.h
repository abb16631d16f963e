#pragma once
// The game's own consent pop-up: accept on the first start, links to the terms of service and the
// privacy policy, and the withdraw button reached from the settings.

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

#include "services/plugins_manager.h"
#include "services/splash_manager.h"

class ConsentPopupEventistener : public engine::Component {
  INVOKABLE(ConsentPopupEventistener, OnClickAcceptTermsButton, OnClickTermsOfServiceButton,
            OnClickPrivacyPolicyButton, WithDrawConsent)

 public:
  engine::Ref<PluginsManager> PluginsObj;
  engine::Ref<SplashManager> _Splash;
  RECORD_FIELDS(PluginsObj, _Splash)

  void OnClickAcceptTermsButton();
  void OnClickTermsOfServiceButton();
  void OnClickPrivacyPolicyButton();
  void WithDrawConsent();
  // The withdraw flow's answer.
  void ConsentCallback(int status);
};
