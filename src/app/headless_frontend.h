#pragma once
// Frames at exactly 1/60 s of unscaled time, no wall clock anywhere, nothing drawn.

#include "app/frontend.h"

namespace stuntcar {

class HeadlessFrontend : public Frontend {
 public:
  std::string_view Name() const override { return "headless"; }
  bool Headless() const override { return true; }
  bool BeginFrame(engine::World&) override { return true; }
  float FrameSeconds() override;
  void EndFrame(engine::World&) override {}
};

}  // namespace stuntcar
