#pragma once
// What the game asks of the device: internet reachability, opening a web page, quitting,
// application pause and focus, and a little device information.
//
// - Reachability is a setting of the run (the app reads "os.online", default online) and can be
//   changed by the automation command `net offline|online|carrier`. Safe from any thread.
// - OpenUrl opens only http:// and https:// addresses (see IsWebAddress); anything else is
//   refused with a logged error. Every opened address is recorded and journaled; with the
//   browser switched on (a window build) the desktop's browser is started on it as one argument,
//   never through a shell.
// - Quit asks the app to stop after the current frame.
// - SetApplicationPaused sends the notifications a phone sends when the game goes to the
//   background and back (automation: `app-pause`, `app-resume`).
// - PlatformName and DeviceModel are what the game may log ("Android" unless the app sets the
//   "device.platform" setting).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/settings.h"
#include "platform/os/screen.h"

namespace engine {

class World;

enum class NetworkReachability { NotReachable, ViaCarrier, ViaLocalArea };

class Os {
 public:
  static NetworkReachability internetReachability();
  static void SetInternetReachability(NetworkReachability reachability);
  static bool IsOnline() { return internetReachability() != NetworkReachability::NotReachable; }

  // True for an address the game may hand to a browser: http or https, a host, no whitespace
  // or control characters, at most 4096 characters.
  static bool IsWebAddress(std::string_view url);
  // False (with a logged error) for anything but a web address, or when the browser cannot be
  // started.
  static bool OpenUrl(std::string_view url);
  // Addresses opened so far, in order.
  static std::vector<std::string> OpenedUrls();
  // Off headless: addresses are only recorded.
  static void SetBrowserEnabled(bool enabled);
  static bool BrowserEnabled();

  static void Quit();
  static bool QuitRequested();
  // Called once by Quit (the app stops its loop after the frame).
  static void SetQuitHandler(std::function<void()> handler);

  // Going to the background: focus lost, then paused. Coming back: unpaused, then focus.
  // Nothing is sent when the state does not change.
  static void SetApplicationPaused(World& world, bool paused);
  static bool ApplicationPaused();
  // Also told of each change, after the components (the SDK stand-ins' own pause).
  static void SetPauseHook(std::function<void(bool paused)> hook);

  static std::string PlatformName();
  static void SetPlatformName(std::string name);
  static std::string DeviceModel();
  static void SetDeviceModel(std::string model);

  // Start-up: "os.online" (default true), "device.platform" (default "Android"),
  // "device.model", and the screen's "screen.width", "screen.height" and "screen.dpi".
  static void Configure(const Settings& settings) {
    SetInternetReachability(settings.GetBool("os.online", true)
                                ? NetworkReachability::ViaLocalArea
                                : NetworkReachability::NotReachable);
    SetPlatformName(settings.GetString("device.platform", "Android"));
    SetDeviceModel(settings.GetString("device.model", "Headless"));
    Screen::SetSize(settings.GetInt("screen.width", Screen::kDefaultWidth),
                    settings.GetInt("screen.height", Screen::kDefaultHeight));
    Screen::SetDpi(settings.GetFloat("screen.dpi", Screen::kDefaultDpi));
  }

  // Back to the start-up state: online, nothing opened, browser off, not quitting, not paused
  // (tests and the start of a run).
  static void Reset();
};

}  // namespace engine
