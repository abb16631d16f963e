/*
 * Turns each typed consent call into a named text signal and passes it to Record, which logs,
 * journals and stores it. Readers take the same mutex and get copies, so nobody holds a reference
 * into the map while another thread writes.
 */
#include "platform/sdk/mediation_adapter.h"

#include <cctype>

#include "platform/core/journal.h"
#include "platform/core/log.h"

namespace engine {

// class_name_ is built from the member name_, not from the moved-from parameter, so name_ must
// stay declared before class_name_.
MediationAdapter::MediationAdapter(std::string name, bool ready)
    : name_(std::move(name)), class_name_(ClassNameFor(name_)), ready_(ready) {}

std::string MediationAdapter::ClassNameFor(std::string_view name) {
  std::string out(name);
  // toupper is undefined for negative char values, hence the unsigned cast. An empty name gives
  // plain "MediationAdapter".
  if (!out.empty()) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
  return out + "MediationAdapter";
}

void MediationAdapter::SetMetaData(std::string_view key, std::string_view value) {
  Record("meta:" + std::string(key), std::string(value));
}
void MediationAdapter::SetHasUserConsent(bool consent) {
  Record("has_user_consent", consent ? "true" : "false");
}
void MediationAdapter::SetDoNotSell(bool do_not_sell) {
  Record("do_not_sell", do_not_sell ? "true" : "false");
}
void MediationAdapter::SetDoNotTrack(bool do_not_track) {
  Record("do_not_track", do_not_track ? "true" : "false");
}
void MediationAdapter::SetConsentValue(int value) {
  Record("consent_value", std::to_string(value));
}
void MediationAdapter::SetDoNotSellValue(int value) {
  Record("do_not_sell_value", std::to_string(value));
}

std::optional<std::string> MediationAdapter::Signal(std::string_view name) const {
  std::lock_guard lock(mutex_);
  auto it = signals_.find(std::string(name));
  if (it == signals_.end()) return std::nullopt;
  return it->second;
}

std::map<std::string, std::string> MediationAdapter::Signals() const {
  std::lock_guard lock(mutex_);
  return signals_;
}

void MediationAdapter::Record(std::string signal, std::string value) {
  Log::Infof("Ads SDK: {} received consent signal {} = {}", class_name_, signal, value);
  Journal::Record(
      "ad", {{"event", "consent"}, {"adapter", class_name_}, {"signal", signal}, {"value", value}});
  std::lock_guard lock(mutex_);
  // A repeated signal replaces the earlier value. The moves come last because the log and journal
  // calls still read both strings.
  signals_[std::move(signal)] = std::move(value);
}

}  // namespace engine
