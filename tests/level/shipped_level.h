#pragma once
// A shipped level in a world of its own: an in-memory profile choosing the mode, level and
// environment, the environment's scene loaded (its level rig sets the level up on the first
// frame), the game starting at once as after a pause-panel restart. Everything is put back when
// it goes.

#include <memory>
#include <string>

#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"

namespace stuntcar::test {

class ShippedLevel {
 public:
  ShippedLevel(int mode, int level, int environment, const std::string& scene, std::uint64_t seed);
  ~ShippedLevel();
  ShippedLevel(const ShippedLevel&) = delete;
  ShippedLevel& operator=(const ShippedLevel&) = delete;

  bool Loaded() const { return loaded_; }
  engine::World& World() { return *world_; }
  // Frames of 1/60 s for `seconds`.
  void Advance(float seconds);
  void Frame();

 private:
  std::unique_ptr<engine::PrefsStore> store_;
  std::unique_ptr<engine::World> world_;
  bool loaded_ = false;
};

}  // namespace stuntcar::test
