/*
 * Passes events to the analytics SDK under the names it is given, and turns remote configuration
 * texts into game settings. The event methods hold no state of their own and look up the current
 * SDK on each call. Remote values go through one table: each key's text is fetched, parsed,
 * checked against its range and only then handed to that row's setter. The manager object creates
 * itself on first use, or registers itself in Awake when it came with a scene.
 */
#include "services/ga_manager.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <functional>
#include <optional>

#include "data/enumerations.h"
#include "data/scriptableobject_manager.h"
#include "data/user_prefs.h"
#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/sdk/analytics_sdk.h"

REGISTER_COMPONENT(GAManager)

namespace {

using Status = engine::AnalyticsSdk::ProgressionStatus;

Status ToStatus(int status) {
  // The range is checked before the cast, so -1 or 4 becomes Undefined instead of an enumerator
  // that does not exist.
  return status >= 0 && status <= 3 ? static_cast<Status>(status) : Status::Undefined;
}

// A decimal integer, blanks around it allowed; nothing else.
std::optional<int> ParseInt(std::string_view text) {
  // isspace is undefined for negative char values, hence the cast to unsigned char.
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  // from_chars accepts a minus sign but no plus sign, so a leading plus is dropped here.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // Requiring ptr to reach the end rejects trailing text: " +15 " gives 15, while "15s" stops at
  // the s and gives nullopt. Empty text and numbers too large for int give nullopt too.
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

const char* TrueFalse(bool b) {
  return b ? "True" : "False";
}

// One remote key: def is the text passed to the SDK as the default, min and max are inclusive, and
// apply runs only for a value within them. The on/off rows accept the whole int range and compare
// with 1, so "2" is valid and means off.
struct RemoteValue {
  const char* key;
  const char* def;
  int min, max;
  std::function<void(int)> apply;
};

}  // namespace

GAManager* GAManager::Instance() {
  if (GAManager* live = instance.Get()) return live;
  engine::World* world = engine::World::Current();
  // Without a current world there is nowhere to create the object, so the caller gets nullptr.
  if (!world) return nullptr;
  engine::GameObject& object = world->CreateObject("GAManager");
  // The object stays inactive until the component is registered, so the manager is already the
  // instance by the time the object is switched on.
  object.SetActive(false);
  GAManager* manager = object.AddComponent<GAManager>();
  instance.Set(manager);
  object.SetActive(true);
  return manager;
}

void GAManager::Awake() {
  if (!instance.Peek()) instance.Set(this);
  // Only the registered manager on a root object is kept across loads; a second copy or one on a
  // child object is not.
  if (instance.Holds(this) && gameObject().transform().Parent() == nullptr)
    gameObject().world().KeepAcrossLoads(gameObject());
}

void GAManager::NewDesignEvent(std::string_view name) {
  engine::AnalyticsSdk::Current().NewDesignEvent(name);
}

void GAManager::NewErrorEvent(std::string_view message) {
  NewDesignEvent("DebugError:" + std::string(message));
}

void GAManager::NewProgressionEvent(int status, std::string_view part1) {
  engine::AnalyticsSdk::Current().NewProgressionEvent(ToStatus(status), part1);
}

void GAManager::NewProgressionEvent(int status, std::string_view part1, std::string_view part2) {
  engine::AnalyticsSdk::Current().NewProgressionEvent(ToStatus(status), part1, part2);
}

void GAManager::NewProgressionEvent(int status, std::string_view part1, std::string_view part2,
                                    std::string_view part3) {
  engine::AnalyticsSdk::Current().NewProgressionEvent(ToStatus(status), part1, part2, part3);
}

void GAManager::GetRemoteConfigsValue() {
  engine::Log::Info("FETCHING VALUES");
  engine::AnalyticsSdk& sdk = engine::AnalyticsSdk::Current();
  UserPrefs* prefs = UserPrefs::Instance();
  // TAPTOSTEER is the upper bound for the cast to Controls; a scheme with a larger value is
  // refused until this bound moves.
  const int last_scheme = static_cast<int>(Controls::TAPTOSTEER);
  const RemoteValue table[] = {
      {"shwiAd", "1", INT_MIN, INT_MAX, [](int v) { UserPrefs::canShowiAds = v == 1; }},
      {"defaultControls", "3", 0, last_scheme,
       [](int v) { ScriptableobjectManager::Keys().DefaultControls = static_cast<Controls>(v); }},
      {"narrowNarration", "0", INT_MIN, INT_MAX,
       [](int v) { UserPrefs::NarrowFirstNarration = v == 1; }},
      {"shwBad", "1", INT_MIN, INT_MAX, [](int v) { UserPrefs::canShowBAds = v == 1; }},
      // Seconds after a menu interstitial during which others are skipped.
      {"menuadgap", "15", 0, 24 * 60 * 60, [](int v) { UserPrefs::MenuIAD_Gap = v; }},
      {"frstAoA", "1", INT_MIN, INT_MAX,
       [prefs](int v) {
         // prefs can be null, in which case this value is dropped and the other rows still apply.
         if (prefs) prefs->canShowAppOpenAdFirstTime = v == 1;
       }},
  };
  for (const RemoteValue& r : table) {
    const std::string text = sdk.GetRemoteConfigsValueAsString(r.key, r.def);
    const std::optional<int> value = ParseInt(text);
    if (!value || *value < r.min || *value > r.max) {
      // One bad value must not cost the others: this key keeps what it had.
      engine::Log::Errorf(
          "ZR >> RemoteConfigsValue: \"{}\" has the value \"{}\", {}; keeping the "
          "current setting",
          r.key, text, value ? "out of range" : "not an integer");
      continue;
    }
    // Applied at once, so rows before a refused one have already taken effect.
    r.apply(*value);
  }
  // Reads the setting back instead of the parsed value, so after a refused key the log shows what
  // was kept.
  engine::Log::Infof("ZR >> RemoteConfigsValue: canShowiAds: {}",
                     TrueFalse(UserPrefs::canShowiAds));
  engine::Log::Infof("ZR >> RemoteConfigsValue: MenuIAD_Gap: {}", UserPrefs::MenuIAD_Gap);
  engine::Log::Infof("ZR >> RemoteConfigsValue: DefaultControls: {}",
                     EnumName(ScriptableobjectManager::Keys().DefaultControls));
  engine::Log::Infof("ZR >> RemoteConfigsValue: GamePlayTutorial: {}",
                     TrueFalse(UserPrefs::ShowGamePlayTutorial));
  engine::Log::Infof("ZR >> RemoteConfigsValue: ShowNarration: {}",
                     TrueFalse(UserPrefs::ShowNarration));
  engine::Log::Infof("ZR >> RemoteConfigsValue:APP OPEN: {}",
                     TrueFalse(prefs && prefs->canShowAppOpenAdFirstTime));
}
