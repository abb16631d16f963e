#include "app/game_session.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "app/value_text.h"
#include "platform/assets/resource_path.h"
#include "platform/assets/scene_manager.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/recording_audio.h"
#include "platform/core/dev_mode.h"
#include "platform/core/journal.h"
#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/core/world.h"
#include "platform/os/os.h"
#include "platform/prefs/data_folder.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/render_system.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/sdk/sdk_system.h"
#include "platform/tween/ui_setup.h"

namespace stuntcar {
namespace {

namespace fs = std::filesystem;

// Creates the folder and proves a file can be written in it (the store would fail later, with a
// vaguer message).
bool PrepareDataFolder(const fs::path& folder, std::string* error) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec || !fs::is_directory(folder)) {
    *error = "data folder " + folder.string() +
             " cannot be created: " + (ec ? ec.message() : "a file is in the way");
    return false;
  }
  const fs::path probe = folder / (".write-test-" + std::to_string(::getpid()));
  {
    std::ofstream out(probe, std::ios::trunc);
    out << "ok";
    if (!out.flush()) {
      *error = "data folder " + folder.string() + " is not writable";
      fs::remove(probe, ec);
      return false;
    }
  }
  fs::remove(probe, ec);
  return true;
}

// Physics, navigation and the minimap registry add themselves when a scene first needs them.
void AddSystems(engine::World& world, const fs::path& data_folder) {
  world.AddSystem(std::make_unique<engine::SceneManager>(world));
  auto& sdks = world.AddSystem(std::make_unique<engine::SdkSystem>(world));
  sdks.SetDataFolder(data_folder);
  sdks.SetOnlineHook([] { return engine::Os::IsOnline(); });
  engine::Os::SetPauseHook([&sdks](bool paused) { sdks.NotifyAppPaused(paused); });
  engine::InstallAnalytics(world, data_folder);
  engine::AnalyticsSdk::Current().SetOnlineHook([] { return engine::Os::IsOnline(); });
  // Headless, sound is recorded (what played where); the window frontend adds the mixer.
  world.AddSystem(std::make_unique<engine::AudioSystem>(world))
      .AddBackend(std::make_shared<engine::RecordingAudio>());
  // Headless, render state is kept for inspection and the visibility callbacks; no backend draws,
  // so only the renderers something listens to are tested.
  world.AddSystem(std::make_unique<engine::RenderSystem>(world)).SetListenersOnlyWhenHeadless(true);
  // Input, widget tree and tweens; the script's tap/key/axis commands feed the input system.
  engine::AddUiSystems(world);
}

}  // namespace

GameSession::GameSession(CommandLine line) : line_(std::move(line)) {}

GameSession::~GameSession() {
  Quit();
  // The world goes first: OnDestroy handlers may still log and read settings or prefs.
  engine::Os::SetPauseHook(nullptr);
  world_.reset();
  if (log_sink_) engine::Log::RemoveSink(log_sink_);
  if (journal_open_) engine::Journal::Close();
  if (prefs_) engine::PrefsStore::SetCurrent(nullptr);
  if (settings_) engine::Settings::SetCurrent(nullptr);
  engine::SetDevMode(false);
  engine::Log::SetEcho(engine::LogLevel::Warning, true);
}

void GameSession::Quit() {
  if (!world_ || quit_sent_) return;
  quit_sent_ = true;
  world_->NotifyQuit();
}

// The default length of a headless run is bounded like --seconds: a day at most. Asked for by
// name (--settings, the environment) a bad value ends the run; from the data folder's file it
// is reported and the default stands, as for a malformed file there.
bool GameSession::CheckRunLength(engine::Settings& settings, const fs::path& data_folder,
                                 std::string* error) {
  constexpr std::string_view kKey = "headless.defaultSeconds";
  if (!settings.Has(kKey)) return true;
  std::string why;
  if (ParseDuration(settings.GetString(kKey), &why)) return true;
  const std::string env = engine::Settings::EnvironmentName(kKey);
  std::string source;
  if (std::getenv(env.c_str()))
    source = "the environment variable " + env;
  else if (line_.settings)
    source = line_.settings->string();
  if (!source.empty()) {
    *error = fmt::format("settings: {} in {}: {}", kKey, source, why);
    return false;
  }
  engine::Log::Errorf("settings: {} in {}: {}; using 10", kKey,
                      (data_folder / "settings.json").string(), why);
  settings.Set(kKey, "10");
  return true;
}

bool GameSession::LoadSettings(const fs::path& data_folder, std::string* error) {
  auto settings = std::make_unique<engine::Settings>();
  const fs::path defaults = engine::AssetsRoot() / "settings.json";
  if (!settings->LoadDefaults(defaults, error)) return false;
  if (line_.settings) {
    // Asked for by name: a bad file ends the run.
    if (!settings->LoadOverrides(*line_.settings, error)) return false;
  } else {
    const fs::path user = data_folder / "settings.json";
    std::error_code ec;
    std::string why;
    if (fs::exists(user, ec) && !settings->LoadOverrides(user, &why))
      engine::Log::Errorf("{}; the defaults are used", why);
  }
  settings->ApplyEnvironment();
  if (!CheckRunLength(*settings, data_folder, error)) return false;
  settings_ = std::move(settings);
  engine::Settings::SetCurrent(settings_.get());
  return true;
}

bool GameSession::Start(std::string* error) {
  engine::Log::SetEcho(line_.print_log ? engine::LogLevel::Info : engine::LogLevel::Warning, true);

  const fs::path data_folder = line_.data_dir ? *line_.data_dir : engine::DefaultDataFolder();
  if (!PrepareDataFolder(data_folder, error)) return false;
  if (!LoadSettings(data_folder, error)) return false;

  prefs_ = engine::PrefsStore::Open(engine::PrefsFileIn(data_folder), error);
  if (!prefs_) return false;
  engine::PrefsStore::SetCurrent(prefs_.get());

  if (line_.events) {
    if (!engine::Journal::Open(*line_.events, error)) return false;
    journal_open_ = true;
  }
  log_sink_ = engine::Log::AddSink([](engine::LogLevel level, std::string_view text) {
    engine::Journal::Record("log", {{"level", engine::LogLevelName(level)}, {"text", text}});
  });

  engine::SetDevMode(line_.dev);
  engine::Os::Reset();
  engine::Os::Configure(*settings_);
  world_ = std::make_unique<engine::World>(line_.seed);
  world_->MakeCurrent();
  AddSystems(*world_, data_folder);

  engine::Log::Infof("stuntcar {}: seed {}{}", STUNTCAR_VERSION, line_.seed,
                     line_.dev ? ", developer mode" : "");
  engine::SceneManager& scenes = *world_->GetSystem<engine::SceneManager>();
  if (scenes.BuildList().empty())
    engine::Log::Error("the scene build list is empty: there is nothing to play");
  else
    scenes.LoadSceneNow(scenes.BuildList().front());
  return true;
}

}  // namespace stuntcar
