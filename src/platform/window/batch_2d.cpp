/*
 * Gathers coloured, textured triangles in vertices_ and draws them together until the texture,
 * mode or clip changes. Init must succeed before the first Begin, and drawing goes between Begin
 * and End, which sends the last batch. Nested clips are intersected on a stack and applied as the
 * GL scissor.
 */
#include "platform/window/batch_2d.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace engine {
namespace {

constexpr const char* kVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProj;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uProj * vec4(aPos, 0.0, 1.0);
}
)";

constexpr const char* kFragment = R"(
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uMode;
out vec4 fragColor;
void main() {
  vec4 t = texture(uTex, vUv);
  fragColor = uMode == 1 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
}
)";

}  // namespace

bool Batch2D::Init(std::string* error) {
  if (!program_.Build("UI", kVertex, kFragment, error)) return false;
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(0);
  // The three attributes take 2, 2 and 4 floats, at byte offsets 0, 8 and 16, and must match the
  // order in which Triangle fills a Vertex.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(4 * sizeof(float)));
  glBindVertexArray(0);
  return true;
}

Batch2D::~Batch2D() {
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

void Batch2D::Begin(int width, int height) {
  width_ = width;
  height_ = height;
  clips_.clear();
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  // Alpha has its own source factor of one, so coverage adds up: 0.5 drawn over 0.5 leaves 0.75,
  // where the colour factors would leave 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  program_.Use();
  // The origin is the bottom left with y upwards, as in glScissor, so clip rectangles need no
  // flip.
  program_.Set("uProj",
               glm::ortho(0.f, static_cast<float>(width), 0.f, static_cast<float>(height)));
  program_.Set("uTex", 0);
  glActiveTexture(GL_TEXTURE0);
}

void Batch2D::End() {
  Flush();
  glDisable(GL_SCISSOR_TEST);
}

void Batch2D::Flush() {
  if (vertices_.empty()) return;
  program_.Use();
  program_.Set("uMode", static_cast<int>(mode_));
  glBindTexture(GL_TEXTURE_2D, texture_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
               vertices_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  glBindVertexArray(0);
  vertices_.clear();
}

void Batch2D::Triangle(GLuint texture, Mode mode, const glm::vec2 p[3], const glm::vec2 uv[3],
                       const Color& c) {
  if (c.a <= 0) return;
  // Waiting vertices belong to the old texture and mode, so they are drawn before either changes.
  // Colour sits in each vertex and never splits a batch.
  if (texture != texture_ || mode != mode_) {
    Flush();
    texture_ = texture;
    mode_ = mode;
  }
  for (int i = 0; i < 3; ++i)
    vertices_.push_back({p[i].x, p[i].y, uv[i].x, uv[i].y, c.r, c.g, c.b, c.a});
}

// Corners must run around the edge, as the quad is split along the diagonal from k[0] to k[2].
// Those two take uv0 and uv1; z is dropped.
void Batch2D::Quad(GLuint texture, Mode mode, const std::array<glm::vec3, 4>& k, glm::vec2 uv0,
                   glm::vec2 uv1, const Color& color) {
  const glm::vec2 p[4] = {k[0], k[1], k[2], k[3]};
  const glm::vec2 uv[4] = {{uv0.x, uv0.y}, {uv1.x, uv0.y}, {uv1.x, uv1.y}, {uv0.x, uv1.y}};
  const glm::vec2 a[3] = {p[0], p[1], p[2]}, ua[3] = {uv[0], uv[1], uv[2]};
  const glm::vec2 b[3] = {p[0], p[2], p[3]}, ub[3] = {uv[0], uv[2], uv[3]};
  Triangle(texture, mode, a, ua, color);
  Triangle(texture, mode, b, ub, color);
}

void Batch2D::Rect(GLuint texture, const engine::Rect& r, const Color& color) {
  Quad(texture, Mode::Rgba,
       {glm::vec3(r.x, r.y, 0), glm::vec3(r.x + r.width, r.y, 0),
        glm::vec3(r.x + r.width, r.y + r.height, 0), glm::vec3(r.x, r.y + r.height, 0)},
       {0, 0}, {1, 1}, color);
}

// Earlier triangles are drawn under the old clip first. Clips that don't meet shrink to nothing: x
// from 0 to 10 and from 20 to 30 gives 20 to 20, width 0.
void Batch2D::PushClip(const engine::Rect& r) {
  Flush();
  engine::Rect c = r;
  if (!clips_.empty()) {
    const engine::Rect& o = clips_.back();
    const glm::vec2 lo = glm::max(c.Min(), o.Min()), hi = glm::min(c.Max(), o.Max());
    c = engine::Rect::FromMinMax(lo, glm::max(lo, hi));
  }
  clips_.push_back(c);
  ApplyClip();
}

void Batch2D::PopClip() {
  Flush();
  if (!clips_.empty()) clips_.pop_back();
  ApplyClip();
}

void Batch2D::ApplyClip() {
  if (clips_.empty()) {
    glDisable(GL_SCISSOR_TEST);
    return;
  }
  const engine::Rect& c = clips_.back();
  glEnable(GL_SCISSOR_TEST);
  // Rounds outwards so that partly covered pixels stay: x 10.9 with width 5.2 ends at 16.1, giving
  // 10 to 17, width 7.
  const int x = static_cast<int>(std::floor(c.x)), y = static_cast<int>(std::floor(c.y));
  glScissor(x, y, std::max(0, static_cast<int>(std::ceil(c.x + c.width)) - x),
            std::max(0, static_cast<int>(std::ceil(c.y + c.height)) - y));
}

}  // namespace engine
