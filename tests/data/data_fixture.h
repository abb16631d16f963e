#pragma once
// A world, an empty in-memory preferences store and a clean asset cache per test; the data store
// reads the shipped assets unless a test points the assets root elsewhere.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/economy_manager.h"
#include "data/scriptableobject_manager.h"
#include "data/user_prefs.h"
#include "platform/assets/data_asset.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"

namespace stuntcar::test {

class DataFixture : public ::testing::Test {
 protected:
  DataFixture() {
    engine::ClearDataAssetCache();
    std::string error;
    store_ = engine::PrefsStore::Open(":memory:", &error);
    engine::PrefsStore::SetCurrent(store_.get());
    UserPrefs::ResetRunState();
    world_ = std::make_unique<engine::World>(7);
  }
  ~DataFixture() override {
    world_.reset();
    engine::PrefsStore::SetCurrent(nullptr);
    engine::ClearDataAssetCache();
  }

  engine::World& world() { return *world_; }
  engine::PrefsStore& prefs() { return *store_; }

  // The managers' object of a scene: the data store first, then the profile.
  engine::GameObject& AddManagers(const char* name = "Managers") {
    engine::GameObject& g = world().CreateObject(name);
    g.AddComponent<ScriptableobjectManager>();
    g.AddComponent<EconomyManager>();
    return g;
  }
  ScriptableobjectManager& Data() { return *ScriptableobjectManager::instance.Get(); }
  EconomyManager& Profile() { return *EconomyManager::instance.Get(); }

  // A new world, as the next launch of the game (the store is kept).
  void Relaunch() {
    world_.reset();
    engine::ClearDataAssetCache();
    UserPrefs::ResetRunState();
    world_ = std::make_unique<engine::World>(7);
  }

 private:
  std::unique_ptr<engine::PrefsStore> store_;
  std::unique_ptr<engine::World> world_;
};

}  // namespace stuntcar::test
