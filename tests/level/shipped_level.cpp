/*
 * Sets up the process-wide state a level needs, loads the scene into a private world, steps it in
 * fixed frames and undoes the shared state on destruction.
 */
#include "level/shipped_level.h"

#include "data/scriptableobject_manager.h"
#include "data/user_prefs.h"
#include "platform/assets/data_asset.h"
#include "platform/assets/scene_manager.h"

namespace stuntcar::test {

namespace {

constexpr float kFrame = 1.f / 60.f;

}  // namespace

ShippedLevel::ShippedLevel(int mode, int level, int environment, const std::string& scene,
                           std::uint64_t seed) {
  engine::ClearDataAssetCache();
  std::string error;
  store_ = engine::PrefsStore::Open(":memory:", &error);
  engine::PrefsStore::SetCurrent(store_.get());
  store_->SetInt("Mode", mode);
  store_->SetInt("Level", level);
  store_->SetInt("Environment", environment);
  UserPrefs::ResetRunState();
  ScriptableobjectManager::Keys().IsRestartButtonClicked = true;  // the game starts at once
  world_ = std::make_unique<engine::World>(seed);
  world_->MakeCurrent();
  auto& scenes = world_->AddSystem(std::make_unique<engine::SceneManager>(*world_));
  loaded_ = scenes.LoadSceneNow(scene);
}

ShippedLevel::~ShippedLevel() {
  // The world goes first, while its prefs store is still current; the store itself is freed after
  // this body, once it is no longer current.
  world_.reset();
  ScriptableobjectManager::Keys().IsRestartButtonClicked = false;
  engine::PrefsStore::SetCurrent(nullptr);
  engine::ClearDataAssetCache();
}

void ShippedLevel::Frame() {
  world_->Frame(kFrame);
}

void ShippedLevel::Advance(float seconds) {
  // Adding 0.5 rounds to the nearest whole frame: 2.8 s gives 168.5, so 168 frames, even if the
  // product falls slightly short.
  for (int i = 0; i < static_cast<int>(seconds * 60.f + 0.5f); ++i) Frame();
}

}  // namespace stuntcar::test
