#pragma once
// A texture a camera draws into (the minimap's view, a full-screen effect target).

#include "platform/render/texture.h"

namespace engine {

class RenderTexture : public Texture {
 public:
  RenderTexture(int width, int height, int depth_bits = 24)
      : Texture("RenderTexture", width, height), depth_(depth_bits) {}
  int depth() const { return depth_; }
  void Resize(int width, int height) { SetSize(width, height); }

 private:
  int depth_;
};

}  // namespace engine
