#pragma once
// What moves a runner between lanes.

namespace EndlessRacer {

class ILaneChanger {
 public:
  virtual ~ILaneChanger() = default;
  virtual void GoToLeftLane(bool shouldAnimate) = 0;
  virtual void GoToRightLane(bool shouldAnimate) = 0;
  virtual bool CanSwitchLaneLeft() const = 0;
  virtual bool CanSwitchLaneRight() const = 0;
};

}  // namespace EndlessRacer
