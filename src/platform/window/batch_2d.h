#pragma once
// Coloured and textured triangles in screen pixels (origin lower left), batched per texture: the
// UI, text and the SDK overlays go through it. Clip rectangles use the scissor test.

#include <array>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/color.h"
#include "platform/ui/rect.h"
#include "platform/window/gl.h"
#include "platform/window/gl_program.h"

namespace engine {

class Batch2D {
 public:
  enum class Mode { Rgba = 0, Alpha = 1 };  // alpha: the texture's red channel is coverage (text)

  bool Init(std::string* error);
  ~Batch2D();

  // Starts a pass over a `width` x `height` pixel target.
  void Begin(int width, int height);
  void End();

  void Triangle(GLuint texture, Mode mode, const glm::vec2 p[3], const glm::vec2 uv[3],
                const Color& color);
  // A quad from its corners (counter-clockwise from the lower left) and texture rectangle.
  void Quad(GLuint texture, Mode mode, const std::array<glm::vec3, 4>& corners, glm::vec2 uv0,
            glm::vec2 uv1, const Color& color);
  void Rect(GLuint texture, const engine::Rect& r, const Color& color);

  // Clipping: the intersection of the rectangles pushed (screen pixels).
  void PushClip(const engine::Rect& r);
  void PopClip();

 private:
  struct Vertex {
    float x, y, u, v, r, g, b, a;
  };
  void Flush();
  void ApplyClip();

  GlProgram program_;
  GLuint vao_ = 0, vbo_ = 0;
  std::vector<Vertex> vertices_;
  GLuint texture_ = 0;
  Mode mode_ = Mode::Rgba;
  int width_ = 0, height_ = 0;
  std::vector<engine::Rect> clips_;
};

}  // namespace engine
