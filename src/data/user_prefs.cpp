/*
 * Keeps a few preference values in fields and passes typed reads and writes of other keys straight
 * to the current preference store. Awake registers the component if the instance slot is free, and
 * the instance then loads its fields. Changes to those fields stay in memory until a pause or quit
 * writes them back, while SetValue reaches the store at once.
 */
#include "data/user_prefs.h"

#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"

REGISTER_COMPONENT(UserPrefs)

namespace {
engine::PrefsStore& Store() {
  return engine::PrefsStore::Current();
}
}  // namespace

UserPrefs* UserPrefs::Instance() {
  if (UserPrefs* live = instance.Get()) return live;
  engine::World* world = engine::World::Current();
  // Without a world there is nothing to carry the component, so callers can get nullptr.
  if (!world) return nullptr;
  // Claimed before it wakes, so its Awake loads the stored values as the instance.
  engine::GameObject& object = world->CreateObject("UserPrefs");
  object.SetActive(false);
  UserPrefs* prefs = object.AddComponent<UserPrefs>();
  instance.Set(prefs);
  object.SetActive(true);
  return prefs;
}

// These switches are static and outlive the component, so destroying it does not restore them. The
// values must match the initialisers in the header.
void UserPrefs::ResetRunState() {
  GDPRConsentStatus = -1;
  canShowiAds = true;
  canShowBAds = true;
  MenuIAD_Gap = 15;
  NarrowFirstNarration = false;
  ShowNarration = true;
  ShowGamePlayTutorial = true;
  canShowCP = false;
}

void UserPrefs::Awake() {
  // A component made by Instance() is already registered here; one placed in a scene claims the
  // slot only if it is free.
  if (!instance.Peek()) instance.Set(this);
  // Only a root object is kept across loads; a child shares the fate of its parent.
  if (gameObject().transform().Parent() == nullptr)
    gameObject().world().KeepAcrossLoads(gameObject());
  isFirstLaunch = GetValue("isFirstLaunch", 1) == 1;
  if (isFirstLaunch) SetValue("isFirstLaunch", 0);
  GDPRConsentStatus = GetValue("Is_gdpr_consent_Set", -1);
  if (IsInstance()) LoadPrefs();
}

void UserPrefs::LoadPrefs() {
  LevelIndex = GetValue("levelIndex", 0);
  vibration = GetValue("vibration", 1) == 1;
  isSound = GetValue("SOUND", 1) == 1;
  isNewSession = GetValue("isNewSession", 1) == 1;
}

void UserPrefs::SavePrefs() {
  SetValue("levelIndex", LevelIndex);
  SetValue("coins", Coins);
  SetValue("gems", Gems);
  SetValue("vibration", vibration);
  SetValue("SOUND", isSound);
  SetValue("isFirstLaunch", 0);
  SetValue("canShowWelcomeBackPanel", 1);
}

// Only the instance has loaded the stored values; a copy writing its own would overwrite them.
void UserPrefs::OnApplicationPause(bool paused) {
  if (!paused || !IsInstance()) return;
  SavePrefs();
  // SavePrefs leaves this key out, so it is written here separately, and quitting does not touch
  // it.
  SetValue("isNewSession", 1);
}

void UserPrefs::OnApplicationQuit() {
  if (IsInstance()) SavePrefs();
}

int UserPrefs::GetValue(std::string_view key, int def) {
  return Store().GetInt(key, def);
}
float UserPrefs::GetValue(std::string_view key, float def) {
  return Store().GetFloat(key, def);
}
std::string UserPrefs::GetValue(std::string_view key, std::string_view def) {
  return Store().GetString(key, def);
}
// Stored as 1 or 0, the form that GetBool and the "== 1" reads in LoadPrefs expect.
void UserPrefs::SetValue(std::string_view key, bool value) {
  Store().SetInt(key, value ? 1 : 0);
}
void UserPrefs::SetValue(std::string_view key, int value) {
  Store().SetInt(key, value);
}
void UserPrefs::SetValue(std::string_view key, float value) {
  Store().SetFloat(key, value);
}
void UserPrefs::SetValue(std::string_view key, std::string_view value) {
  Store().SetString(key, value);
}
