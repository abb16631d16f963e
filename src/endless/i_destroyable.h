#pragma once
// What the tank's shells blow up.

namespace EndlessRacer {

class IDestroyable {
 public:
  virtual ~IDestroyable() = default;
  virtual void DestroyObject() = 0;
};

}  // namespace EndlessRacer
