#include "data/economy_manager.h"

#include <cmath>
#include <limits>

#include "data/event_manager.h"
#include "data/game_keys.h"
#include "data/scriptableobject_manager.h"
#include "data/utility_class.h"
#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/saturating.h"
#include "platform/prefs/prefs_store.h"

REGISTER_COMPONENT(EconomyManager)

namespace {

// Asked for on each call and not cached, so reads and writes go to whichever store is current at
// that moment.
engine::PrefsStore& Store() {
  return engine::PrefsStore::Current();
}
const GameKeys& Keys() {
  return ScriptableobjectManager::Keys();
}

int ReadInt(const std::string& key, int def) {
  return Store().GetInt(key, def);
}

// A whole number typed at the shell (`prefs set Sound 1`) is stored as an int; it still reads.
// A text reads as the default, with the store's error naming the key.
float ReadFloat(const std::string& key, float def) {
  engine::PrefsStore& store = Store();
  if (store.TypeOf(key) == engine::PrefsStore::Type::Int)
    return static_cast<float>(store.GetInt(key));
  return store.GetFloat(key, def);
}

// `slot` picks the event from the hub, so one helper serves several events. Without a hub or
// without listeners nothing happens, and the value has been stored all the same.
void RaiseIfHeard(engine::Event<>& (*slot)(EventManager&)) {
  if (EventManager* hub = EventManager::instance.Get()) {
    engine::Event<>& e = slot(*hub);
    if (e) e.Invoke();
  }
}

}  // namespace

void EconomyManager::Awake() {
  if (!instance.Claim(this)) {
    engine::Object::Destroy(&gameObject());
    return;
  }
}

int EconomyManager::SelectedCar() const {
  return ReadInt(Keys().SelectedCarKey, last_selected_car_);
}
void EconomyManager::SetSelectedCar(int value) {
  // The copy is static, so it outlives this component. After SetSelectedCar(3), SelectedCar()
  // still gives 3 if the key is removed from the store during the run.
  last_selected_car_ = value;
  Store().SetInt(Keys().SelectedCarKey, value);
}

int EconomyManager::SelectedLevel() const {
  return ReadInt(Keys().SelectedLevelKey, 0);
}
void EconomyManager::SetSelectedLevel(int value) {
  engine::Log::Info("VALUE:" + std::to_string(value));
  Store().SetInt(Keys().SelectedLevelKey, value);
}

int EconomyManager::SelectedEnvironment() const {
  return ReadInt(Keys().EnvironmentKey, static_cast<int>(EnvironmentType::Desert));
}
void EconomyManager::SetSelectedEnvironment(int value) {
  Store().SetInt(Keys().EnvironmentKey, value);
}

int EconomyManager::SelectedMode() const {
  return ReadInt(Keys().SelectedModeKey, static_cast<int>(Mode::TimeTrail));
}
void EconomyManager::SetSelectedMode(int value) {
  engine::Log::Info("MODE ASSIGNED:" + std::to_string(value));
  Store().SetInt(Keys().SelectedModeKey, value);
}

Controls EconomyManager::SelectedControls() const {
  const GameKeys& keys = Keys();
  return static_cast<Controls>(ReadInt(keys.ControlsKey, static_cast<int>(keys.DefaultControls)));
}
void EconomyManager::SetSelectedControls(Controls value) {
  Store().SetInt(Keys().ControlsKey, static_cast<int>(value));
}

float EconomyManager::ControlsSensitivity() const {
  const GameKeys& keys = Keys();
  return ReadFloat(keys.SensitivityKey, keys.DefaultSenstivity);
}
void EconomyManager::SetControlsSensitivity(float value) {
  Store().SetFloat(Keys().SensitivityKey, value);
}

int EconomyManager::Coins() const {
  const GameKeys& keys = Keys();
  return ReadInt(keys.CoinsKey, keys.DefaultCoins);
}
void EconomyManager::SetCoins(int value) {
  engine::Log::Info("COINS UPDATED");
  // Store before raising: a listener that calls Coins() must get the new amount. The event is
  // raised even when the amount has not changed.
  Store().SetInt(Keys().CoinsKey, value);
  // The lambda has to spell out its reference return type. A deduced one would be a plain value,
  // and the lambda would no longer convert to the function pointer RaiseIfHeard takes.
  RaiseIfHeard([](EventManager& hub) -> engine::Event<>& { return hub.UpdateCoinsText; });
}

int EconomyManager::Gems() const {
  const GameKeys& keys = Keys();
  return ReadInt(keys.GemKey, keys.DefaultGems);
}
void EconomyManager::SetGems(int value) {
  Store().SetInt(Keys().GemKey, value);
  RaiseIfHeard([](EventManager& hub) -> engine::Event<>& { return hub.UpdateGemsText; });
}

int EconomyManager::AddCoins(int delta) {
  const int value = engine::ClampedAdd(Coins(), delta, 0, std::numeric_limits<int>::max());
  SetCoins(value);
  return value;
}

int EconomyManager::AddGems(int delta) {
  const int value = engine::ClampedAdd(Gems(), delta, 0, std::numeric_limits<int>::max());
  SetGems(value);
  return value;
}

float EconomyManager::SoundVolume() const {
  return ReadFloat(Keys().SoundVolumeKey, 1.0f);
}
void EconomyManager::SetSoundVolume(float value) {
  Store().SetFloat(Keys().SoundVolumeKey, value);
}

float EconomyManager::MusicVolume() const {
  return ReadFloat(Keys().MusicVolumeKey, 0.5f);
}
void EconomyManager::SetMusicVolume(float value) {
  Store().SetFloat(Keys().MusicVolumeKey, value);
}

bool EconomyManager::IsGamePlayTutorial() const {
  return ReadInt(Keys().GamePlayTutorialKey, 0) == 1;
}
void EconomyManager::SetIsGamePlayTutorial(bool value) {
  Store().SetInt(Keys().GamePlayTutorialKey, value ? 1 : 0);
}

::TutorialState EconomyManager::TutorialState() const {
  return static_cast<::TutorialState>(
      ReadInt(Keys().TutorialKey, static_cast<int>(::TutorialState::Completed)));
}
void EconomyManager::SetTutorialState(::TutorialState value) {
  engine::Log::Info("NEW TUTORIAL STATE:" + std::string(EnumName(value)));
  Store().SetInt(Keys().TutorialKey, static_cast<int>(value));
}

std::string EconomyManager::PlayerName() const {
  const std::string& key = Keys().NameKey;
  // Presence decides, not content: a stored empty name is returned as it is and no random name
  // replaces it.
  if (Store().HasKey(key)) return Store().GetString(key);
  return UtilityClass::GenerateRandomName();
}
// To keep a generated name, read PlayerName() once and pass that same string here; a second read
// would give another name.
void EconomyManager::SetPlayerName(std::string_view value) {
  Store().SetString(Keys().NameKey, value);
}

int EconomyManager::LevelsPlayed() const {
  return ReadInt(Keys().LevelsPlayedKey, 0);
}
// Replaces the counter and does not add to it; the caller reads, adds one and writes back.
void EconomyManager::SetLevelsPlayed(int value) {
  Store().SetInt(Keys().LevelsPlayedKey, value);
}

int EconomyManager::LevelsWon() const {
  return ReadInt(Keys().LevelsWonKey, 0);
}
void EconomyManager::SetLevelsWon(int value) {
  Store().SetInt(Keys().LevelsWonKey, value);
}

int EconomyManager::CountLevelPlayed() {
  const int value = engine::SaturatingAdd(LevelsPlayed(), 1);
  SetLevelsPlayed(value);
  return value;
}

int EconomyManager::CountLevelWon() {
  const int value = engine::SaturatingAdd(LevelsWon(), 1);
  SetLevelsWon(value);
  return value;
}

bool EconomyManager::IsCarTuned() const {
  return ReadInt(Keys().CarTunedKey, 0) == 1;
}
void EconomyManager::SetIsCarTuned(bool value) {
  Store().SetInt(Keys().CarTunedKey, value ? 1 : 0);
}
