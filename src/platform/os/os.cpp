/*
 * Keeps the process-wide device state behind Os: the flags are atomics, while the strings, the
 * callbacks and the list of opened addresses share one mutex. Changes of reachability, quit and
 * pause swap the atomic first and use the old value to drop repeats before logging and journaling.
 * OpenUrl checks an address, records it, and only then starts the browser if that is switched on.
 * Callbacks are copied under the lock and run after it is released.
 */
#include "platform/os/os.h"

#include <atomic>
#include <cctype>
#include <cstdio>
#include <mutex>

#include "platform/core/journal.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/os/browser_launcher.h"

namespace engine {
namespace {

constexpr std::size_t kMaxUrlLength = 4096;

struct State {
  std::mutex mutex;
  std::vector<std::string> opened;
  std::function<void()> quit_handler;
  std::function<void(bool)> pause_hook;
  std::string platform = "Android";
  std::string model = "Headless";
};

// Never destroyed, so calls made late in process exit still find a live mutex and strings.
State& S() {
  static auto* s = new State();
  return *s;
}

std::atomic<int> g_reachability{static_cast<int>(NetworkReachability::ViaLocalArea)};
std::atomic<bool> g_browser{false};
std::atomic<bool> g_quit{false};
std::atomic<bool> g_paused{false};

const char* Name(NetworkReachability r) {
  switch (r) {
    case NetworkReachability::NotReachable:
      return "NotReachable";
    case NetworkReachability::ViaCarrier:
      return "ViaCarrier";
    case NetworkReachability::ViaLocalArea:
      return "ViaLocalArea";
  }
  return "?";
}

// The parameter must be unsigned: as a signed char, a byte such as 0xC3 would be negative and
// count as a control character.
bool IsControlOrSpace(unsigned char c) {
  return c <= 0x20 || c == 0x7F;
}

// Shows control characters as \xNN so a hostile address cannot break the log line.
std::string Printable(std::string_view s) {
  std::string out;
  // Only the first 200 bytes are shown. A newline comes out as \x0A, and bytes from 0x80 up pass
  // unchanged.
  for (unsigned char c : s.substr(0, 200)) {
    if (c < 0x20 || c == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  if (s.size() > 200) out += "...";
  return out;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

NetworkReachability Os::internetReachability() {
  return static_cast<NetworkReachability>(g_reachability.load());
}

void Os::SetInternetReachability(NetworkReachability reachability) {
  // Setting the current value again leaves no log line or journal entry, so a default start,
  // already ViaLocalArea, stays silent.
  const int before = g_reachability.exchange(static_cast<int>(reachability));
  if (before == static_cast<int>(reachability)) return;
  Log::Infof("Os: internet {}", Name(reachability));
  Journal::Record("os", {{"event", "reachability"}, {"value", Name(reachability)}});
}

bool Os::IsWebAddress(std::string_view url) {
  if (url.empty() || url.size() > kMaxUrlLength) return false;
  for (unsigned char c : url)
    if (IsControlOrSpace(c)) return false;
  std::string_view rest;
  if (StartsWithNoCase(url, "https://"))
    rest = url.substr(8);
  else if (StartsWithNoCase(url, "http://"))
    rest = url.substr(7);
  else
    return false;
  // Without any of these characters find_first_of gives npos and substr takes the whole rest.
  // "user@host:80/a" leaves "user@host:80".
  const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  const std::size_t at = authority.rfind('@');
  // The part after the last @ still holds the port, here "host:80". "user@" leaves nothing and
  // ":80" starts with the colon, so both are refused for lack of a host.
  const std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
  return !host.empty() && host.front() != ':';
}

bool Os::OpenUrl(std::string_view url) {
  if (!IsWebAddress(url)) {
    Log::Errorf("Os: refused to open \"{}\": only http and https web addresses are opened",
                Printable(url));
    return false;
  }
  const std::string address(url);
  {
    // Recorded before the browser is tried, so the list also holds addresses whose launch then
    // fails.
    std::lock_guard lock(S().mutex);
    S().opened.push_back(address);
  }
  Log::Infof("Os: open {}", address);
  Journal::Record("os", {{"event", "open-url"}, {"url", address}});
  if (!g_browser) return true;
  std::string error;
  if (!BrowserLauncher::Launch(address, &error)) {
    Log::Errorf("Os: {}", error);
    return false;
  }
  return true;
}

std::vector<std::string> Os::OpenedUrls() {
  std::lock_guard lock(S().mutex);
  return S().opened;
}

void Os::SetBrowserEnabled(bool enabled) {
  g_browser = enabled;
}
bool Os::BrowserEnabled() {
  return g_browser;
}

void Os::Quit() {
  // Test and set are one step, so of several concurrent calls only one goes on to the handler,
  // until Reset clears the flag.
  if (g_quit.exchange(true)) return;
  Log::Info("Os: quit requested");
  Journal::Record("os", {{"event", "quit"}});
  std::function<void()> handler;
  {
    // The mutex is not recursive: a handler that called SetQuitHandler or Reset while it was held
    // would deadlock.
    std::lock_guard lock(S().mutex);
    handler = S().quit_handler;
  }
  if (handler) handler();
}

bool Os::QuitRequested() {
  return g_quit;
}

void Os::SetQuitHandler(std::function<void()> handler) {
  std::lock_guard lock(S().mutex);
  S().quit_handler = std::move(handler);
}

void Os::SetApplicationPaused(World& world, bool paused) {
  if (g_paused.exchange(paused) == paused) return;
  Log::Infof("Os: application {}", paused ? "paused" : "resumed");
  Journal::Record("os", {{"event", paused ? "pause" : "resume"}});
  if (paused) {
    world.NotifyFocus(false);
    world.NotifyPause(true);
  } else {
    world.NotifyPause(false);
    world.NotifyFocus(true);
  }
  std::function<void(bool)> hook;
  {
    std::lock_guard lock(S().mutex);
    hook = S().pause_hook;
  }
  if (hook) hook(paused);
}

void Os::SetPauseHook(std::function<void(bool paused)> hook) {
  std::lock_guard lock(S().mutex);
  S().pause_hook = std::move(hook);
}

bool Os::ApplicationPaused() {
  return g_paused;
}

std::string Os::PlatformName() {
  std::lock_guard lock(S().mutex);
  return S().platform;
}

void Os::SetPlatformName(std::string name) {
  std::lock_guard lock(S().mutex);
  S().platform = std::move(name);
}

std::string Os::DeviceModel() {
  std::lock_guard lock(S().mutex);
  return S().model;
}

void Os::SetDeviceModel(std::string model) {
  std::lock_guard lock(S().mutex);
  S().model = std::move(model);
}

// Changes the state silently: no world is notified, no callback runs and nothing is journaled,
// even if the application was paused.
void Os::Reset() {
  g_reachability = static_cast<int>(NetworkReachability::ViaLocalArea);
  g_browser = false;
  g_quit = false;
  g_paused = false;
  std::lock_guard lock(S().mutex);
  S().opened.clear();
  S().quit_handler = nullptr;
  S().pause_hook = nullptr;
  S().platform = "Android";
  S().model = "Headless";
}

}  // namespace engine
