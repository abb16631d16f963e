#pragma once
// What drives the frames and shows them: the headless frontend (fixed 1/60 s frames, nothing
// drawn) or a window backend (see window_frontend.h). The game loop is the same for both.

#include <string_view>

namespace engine {
class World;
}

namespace stuntcar {

class Frontend {
 public:
  virtual ~Frontend() = default;
  virtual std::string_view Name() const = 0;
  // True when frames follow a fixed clock and runs repeat (headless).
  virtual bool Headless() const = 0;
  // Before each frame: gathers input. False when the player closed the game.
  virtual bool BeginFrame(engine::World& world) = 0;
  // Unscaled seconds of the frame about to run.
  virtual float FrameSeconds() = 0;
  // After the world's frame: presents it.
  virtual void EndFrame(engine::World& world) = 0;
};

}  // namespace stuntcar
