/*
 * Records analytics events locally and plays the part of a remote-configuration service. Each
 * event call builds a name and extra fields, then goes through one helper that writes to the run
 * journal and appends a JSON line to the output file. Remote values take a longer path: a refresh
 * only sets a due time, a later tick starts a worker that copies the matching settings into
 * mutex-guarded state, and a queued callback tells listeners. Without regular ticks a refresh
 * therefore never completes. Event recording does not depend on initialization or on the keys.
 */
#include "platform/sdk/analytics_sdk.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/automation/script_command.h"
#include "platform/core/journal.h"
#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/core/world.h"
#include "platform/sdk/main_thread_queue.h"

namespace engine {

using Json = nlohmann::ordered_json;

// Held through a shared_ptr so that the worker and the queued callback can keep weak references
// and notice when the SDK is gone. The mutex guards only the fields declared after it; the ones
// before it have no lock and must stay off the worker.
struct AnalyticsSdk::State {
  // Main thread only.
  std::vector<Platform> platforms{{"Android", "", ""}, {"iOS", "", ""}};
  std::filesystem::path file;
  std::function<bool()> online;
  bool initialized = false;
  std::optional<double> fetch_due;  // unscaled time a pending fetch completes

  // Shared with the fetch worker.
  mutable std::mutex mutex;
  // Set together with the values under one lock, and never cleared, so a later refresh leaves the
  // old values readable until the new ones replace them.
  bool ready = false;
  // The transparent comparator lets a lookup take a string_view without building a string.
  std::map<std::string, std::string, std::less<>> values;
};

namespace {

// Not owned. Null means that Current() falls back to its process-wide instance.
AnalyticsSdk* g_current = nullptr;

constexpr std::string_view kRemotePrefix = "remote.";

bool IsLowerHex(std::string_view s, std::size_t length) {
  return s.size() == length && std::all_of(s.begin(), s.end(), [](char c) {
           // The cast matters because isdigit is undefined for negative values, which a plain char
           // can hold for non-ASCII bytes.
           return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f');
         });
}

double Now() {
  World* w = World::Current();
  return w ? w->clock().unscaledTime() : 0.0;
}

// The remote values the service holds right now.
std::map<std::string, std::string, std::less<>> SnapshotRemoteValues() {
  std::map<std::string, std::string, std::less<>> out;
  Settings& settings = Settings::Current();
  // Only keys longer than the prefix count, so a bare "remote." cannot produce an empty name.
  // "remote.menuadgap" is stored as "menuadgap".
  for (const std::string& key : settings.Keys())
    if (key.size() > kRemotePrefix.size() &&
        key.compare(0, kRemotePrefix.size(), kRemotePrefix) == 0)
      out[key.substr(kRemotePrefix.size())] = settings.GetString(key);
  return out;
}

std::string JoinParts(std::string_view a, std::string_view b, std::string_view c) {
  std::string out(a);
  // Empty parts are skipped along with their separator: "world1", "" and "level3" give
  // "world1:level3".
  for (std::string_view p : {b, c})
    if (!p.empty()) {
      out += ':';
      out += p;
    }
  return out;
}

}  // namespace

AnalyticsSdk::AnalyticsSdk() : state_(std::make_shared<State>()) {}
AnalyticsSdk::~AnalyticsSdk() {
  // Clears the pointer only if it still refers to this instance, so destroying an older service
  // does not unset its replacement.
  if (g_current == this) g_current = nullptr;
}

AnalyticsSdk& AnalyticsSdk::Current() {
  if (g_current) return *g_current;
  static AnalyticsSdk* fallback = new AnalyticsSdk();  // lives for the process
  return *fallback;
}

void AnalyticsSdk::SetCurrent(AnalyticsSdk* sdk) {
  g_current = sdk;
}

std::vector<AnalyticsSdk::Platform>& AnalyticsSdk::Platforms() {
  return state_->platforms;
}

void AnalyticsSdk::SetOutputFile(const std::filesystem::path& file) {
  state_->file = file;
}

void AnalyticsSdk::SetOnlineHook(std::function<bool()> online) {
  state_->online = std::move(online);
}

bool AnalyticsSdk::IsInitialized() const {
  return state_->initialized;
}

void AnalyticsSdk::Initialize() {
  State& s = *state_;
  // The last entry of the build's platform is the one the service uses.
  const Platform* platform = nullptr;
  // There is no break, so with duplicate entries the last match wins. The pointer refers into the
  // vector, which must not change before the checks below finish.
  for (const Platform& p : s.platforms)
    if (p.name == kBuildPlatform) platform = &p;
  if (!platform || (platform->gameKey.empty() && platform->secretKey.empty()))
    Log::Warning("analytics: no game key and secret key set; events are recorded locally only");
  else if (!IsLowerHex(platform->gameKey, 32) || !IsLowerHex(platform->secretKey, 40))
    Log::Warning(
        "analytics: the game key must be 32 and the secret key 40 lowercase hexadecimal digits; "
        "events are recorded locally only");
  // The key checks above run on every call, but the journal entry and the first fetch happen once.
  if (s.initialized) return;
  s.initialized = true;
  Log::Info("analytics: initialized");
  Journal::Record("analytics", {{"event", "Initialize"}, {"type", "sdk"}});
  if (Settings::Current().GetBool("analytics.remoteConfigs", true)) RefreshRemoteConfigs();
}

void AnalyticsSdk::RefreshRemoteConfigs() {
  // A negative latency counts as zero, which makes the fetch due at the next tick.
  const float latency = std::max(0.f, Settings::Current().GetFloat("analytics.remoteLatency", 1.f));
  // Overwrites a pending due time, so requests merge. With a latency of 1, calls at 10.0 and 10.5
  // lead to a single fetch at 11.5.
  state_->fetch_due = Now() + latency;
}

void AnalyticsSdk::Tick(double unscaled_now) {
  State& s = *state_;
  // The small tolerance keeps floating-point rounding from pushing a fetch that is due now into
  // the next frame.
  if (!s.fetch_due || unscaled_now + 1e-9 < *s.fetch_due) return;
  // Must come before the reset below: returning here keeps the due time, so the fetch is tried
  // again on each tick until the hook reports online.
  if (s.online && !s.online()) return;  // fetches when back online
  s.fetch_due.reset();
  // The service answers on its own thread; the update reaches the game through the queue.
  std::weak_ptr<State> weak = state_;
  AnalyticsSdk* self = this;
  auto worker = std::async(std::launch::async, [weak, self] {
    // The settings are read before taking the lock, which is then held only for the swap. The
    // whole map is replaced, so names no longer in the settings disappear.
    auto values = SnapshotRemoteValues();
    std::shared_ptr<State> state = weak.lock();
    if (!state) return;
    {
      std::lock_guard lock(state->mutex);
      state->values = std::move(values);
      state->ready = true;
    }
    // The raw pointer is used only after the weak reference proves alive, since the queue may run
    // this after the SDK is destroyed. The values are already stored, so listeners can read them
    // at once.
    MainThreadQueue::Shared().Post([weak, self] {
      if (weak.expired()) return;
      Journal::Record("analytics", {{"event", "RemoteConfigsUpdated"}, {"type", "sdk"}});
      self->OnRemoteConfigsUpdated.Invoke();
    });
  });
  // Once this returns, the callback has been posted. The worker must therefore never wait for the
  // main thread, or both would block.
  worker.wait();
}

bool AnalyticsSdk::IsRemoteConfigsReady() const {
  std::lock_guard lock(state_->mutex);
  return state_->ready;
}

std::string AnalyticsSdk::GetRemoteConfigsValueAsString(std::string_view key,
                                                        std::string_view def) const {
  std::lock_guard lock(state_->mutex);
  // Before the first completed fetch every key yields the default. Afterwards a stored empty
  // string is returned as it is, not replaced by the default.
  if (!state_->ready) return std::string(def);
  auto it = state_->values.find(key);
  return it == state_->values.end() ? std::string(def) : it->second;
}

namespace {

void Append(const std::filesystem::path& file, const Json& line) {
  if (file.empty()) return;
  std::error_code ec;
  // The error code keeps a failed directory creation from throwing; the failure then shows up when
  // the file is opened.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::app);
  if (!out) {
    // Static, so an unwritable file is reported once per process rather than for every event.
    static bool warned = false;
    if (!warned) Log::Errorf("analytics: cannot write {}", file.string());
    warned = true;
    return;
  }
  // An indent of -1 keeps each event on one line. The replace handler substitutes invalid UTF-8 in
  // game-supplied names, where the default handler would throw.
  out << line.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
}

void RecordEvent(const std::filesystem::path& file, std::string_view type, std::string_view event,
                 const Json& extra) {
  Json journal{{"event", event}, {"type", type}};
  // Extra fields are assigned by key, so one called "event" or "type" would overwrite the base
  // field.
  for (auto it = extra.begin(); it != extra.end(); ++it) journal[it.key()] = it.value();
  Journal::Record("analytics", journal);
  World* w = World::Current();
  Json line{{"type", type}, {"event", event}};
  for (auto it = extra.begin(); it != extra.end(); ++it) line[it.key()] = it.value();
  line["frame"] = w ? w->clock().frameCount() : 0;
  // Rounded to microseconds, so 1.23456789 is written as 1.234568. Frame and time go only into the
  // file line, not into the journal entry built above.
  line["time"] = w ? std::round(w->clock().time() * 1e6) / 1e6 : 0.0;
  Append(file, line);
}

}  // namespace

void AnalyticsSdk::NewDesignEvent(std::string_view eventName) {
  RecordEvent(state_->file, "design", eventName, Json::object());
}

void AnalyticsSdk::NewProgressionEvent(ProgressionStatus status, std::string_view part1,
                                       std::string_view part2, std::string_view part3) {
  // Start with "world1" and "level3" becomes "Start:world1:level3", while the parts array keeps
  // the pieces separate for readers of the file.
  const std::string name = std::string(Name(status)) + ":" + JoinParts(part1, part2, part3);
  Json parts = Json::array();
  for (std::string_view p : {part1, part2, part3})
    if (!p.empty()) parts.push_back(p);
  RecordEvent(state_->file, "progression", name,
              {{"status", static_cast<int>(status)}, {"parts", parts}});
}

void AnalyticsSdk::NewAdEvent(AdAction action, AdType type, std::string_view network,
                              std::string_view placement) {
  // Undefined acts as "no error" and makes the overload below leave out the error field.
  NewAdEvent(action, type, network, AdError::Undefined, placement);
}

void AnalyticsSdk::NewAdEvent(AdAction action, AdType type, std::string_view network, AdError error,
                              std::string_view placement) {
  // The network is not part of the name, so Show, Interstitial and "menu" give
  // "Ad:Show:Interstitial:menu" whichever network served the ad.
  const std::string name =
      std::string("Ad:") + Name(action) + ":" + Name(type) + ":" + std::string(placement);
  Json extra{{"network", network}, {"placement", placement}};
  if (error != AdError::Undefined) extra["error"] = Name(error);
  RecordEvent(state_->file, "ad", name, extra);
}

const char* AnalyticsSdk::Name(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start:
      return "Start";
    case ProgressionStatus::Complete:
      return "Complete";
    case ProgressionStatus::Fail:
      return "Fail";
    default:
      return "Undefined";
  }
}

// These strings become part of the recorded event names, so changing one also changes what a
// script waiting for that event must match.
const char* AnalyticsSdk::Name(AdAction action) {
  switch (action) {
    case AdAction::Clicked:
      return "Clicked";
    case AdAction::Show:
      return "Show";
    case AdAction::FailedShow:
      return "FailedShow";
    case AdAction::RewardReceived:
      return "RewardReceived";
    case AdAction::Request:
      return "Request";
    case AdAction::Loaded:
      return "Loaded";
    default:
      return "Undefined";
  }
}

const char* AnalyticsSdk::Name(AdType type) {
  switch (type) {
    case AdType::Video:
      return "Video";
    case AdType::RewardedVideo:
      return "RewardedVideo";
    case AdType::Playable:
      return "Playable";
    case AdType::Interstitial:
      return "Interstitial";
    case AdType::OfferWall:
      return "OfferWall";
    case AdType::Banner:
      return "Banner";
    default:
      return "Undefined";
  }
}

const char* AnalyticsSdk::Name(AdError error) {
  switch (error) {
    case AdError::Unknown:
      return "Unknown";
    case AdError::Offline:
      return "Offline";
    case AdError::NoFill:
      return "NoFill";
    case AdError::InternalError:
      return "InternalError";
    case AdError::InvalidRequest:
      return "InvalidRequest";
    default:
      return "Undefined";
  }
}

void AnalyticsSystem::BeginUpdate() {
  World* w = World::Current();
  // Looks up the current service every frame, so a replaced one is ticked from then on. The zero
  // without a world matches Now(), which keeps due times comparable.
  AnalyticsSdk::Current().Tick(w ? w->clock().unscaledTime() : 0.0);
}

void InstallAnalytics(World& world, const std::filesystem::path& data_folder) {
  // The check keeps a repeated install from adding a second ticking system to the same world.
  if (!world.GetSystem<AnalyticsSystem>()) world.AddSystem(std::make_unique<AnalyticsSystem>());
  MainThreadDispatcher::Install(world);
  // Applies to the service that is current at this moment; one set later starts with an empty path
  // and writes no file until it is given one.
  AnalyticsSdk::Current().SetOutputFile(data_folder / "analytics.jsonl");
}

// `remote NAME VALUE`: the service's value changes and reaches the game after its latency.
REGISTER_SCRIPT_COMMAND("remote", "remote NAME VALUE", [](const ScriptArgs& a, ScriptContext&) {
  if (a.size() != 3) return ScriptStatus::Fail("usage: remote NAME VALUE");
  Settings::Current().Set(std::string(kRemotePrefix) + a[1], a[2]);
  AnalyticsSdk::Current().RefreshRemoteConfigs();
  return ScriptStatus::Done();
})

}  // namespace engine
