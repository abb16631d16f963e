#pragma once
// One mediation network inside the ads SDK stand-in. Whether it starts ready comes from the
// settings ("ads.adapters"); the first ready adapter fills every request. The game hands each
// network the player's consent through the calls that network offers; the stand-in keeps them as
// named signals, logs and journals them, so a test can read back exactly what a network was told.

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class MediationAdapter {
 public:
  // `name` is the lower-case network label ("harbor"); the class name is derived from it.
  MediationAdapter(std::string name, bool ready);

  const std::string& name() const { return name_; }
  // "HarborMediationAdapter": the key of the adapter in the initialisation status.
  const std::string& className() const { return class_name_; }
  // Configured to start; the initialisation also needs the network.
  bool configuredReady() const { return ready_; }

  // Consent calls (the signal names are what Signal() reads back).
  void SetMetaData(std::string_view key, std::string_view value);  // "meta:<key>"
  void SetHasUserConsent(bool consent);                            // "has_user_consent"
  void SetDoNotSell(bool do_not_sell);                             // "do_not_sell"
  void SetDoNotTrack(bool do_not_track);                           // "do_not_track"
  void SetConsentValue(int value);                                 // "consent_value"
  void SetDoNotSellValue(int value);                               // "do_not_sell_value"

  std::optional<std::string> Signal(std::string_view name) const;
  std::map<std::string, std::string> Signals() const;

  // "harbor" -> "HarborMediationAdapter".
  static std::string ClassNameFor(std::string_view name);

 private:
  void Record(std::string signal, std::string value);

  std::string name_;
  std::string class_name_;
  bool ready_;
  mutable std::mutex mutex_;
  std::map<std::string, std::string> signals_;
};

}  // namespace engine
