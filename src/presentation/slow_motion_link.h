#pragma once
// What slow motion asks of the layers above it (the level registers one per World, a test its
// own): the wreck view of the chase camera, the dashboard once time runs normally, and whether a
// full-screen ad covers the game. With none registered slow motion only drives the clock.
//
//   engine::WorldLink<SlowMotionLink>::Set(*this, &slow_motion_link_);   // the level, in Awake

#include <optional>

class SlowMotionLink {
 public:
  virtual ~SlowMotionLink() = default;
  // Whether a full-screen ad is showing; nothing when the ad service itself is to be asked.
  virtual std::optional<bool> IsFullScreenAdOpen() const { return std::nullopt; }
  // The chase camera enters (true) or leaves (false) its wreck view.
  virtual void ChangeWreckageState(bool wreck) {}
  // The dashboard goes back to its full display once time is restored.
  virtual void ShowFullDashboard() {}
};
