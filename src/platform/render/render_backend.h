#pragma once
// What draws the render state each frame: nothing headless, the window's OpenGL renderer
// otherwise. The render system calls it after the visibility test.

namespace engine {

class World;

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual void Render(World& world) = 0;
};

}  // namespace engine
