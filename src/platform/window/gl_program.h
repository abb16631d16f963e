#pragma once
// A linked GLSL program and its uniform locations by name. Sources are written once, for GLSL 330
// core; the header line is all that differs for GLSL 300 es.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/window/gl.h"

namespace engine {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // False with `error` naming the stage and the compiler's words.
  bool Build(std::string_view name, std::string_view vertex, std::string_view fragment,
             std::string* error);
  void Use() const { glUseProgram(id_); }
  GLuint id() const { return id_; }

  GLint Location(const char* uniform);
  void Set(const char* uniform, int v) { glUniform1i(Location(uniform), v); }
  void Set(const char* uniform, float v) { glUniform1f(Location(uniform), v); }
  void Set(const char* uniform, const glm::vec3& v);
  void Set(const char* uniform, const glm::vec4& v);
  void Set(const char* uniform, const glm::mat3& m);
  void Set(const char* uniform, const glm::mat4& m);
  // A uniform array from its first element.
  void Set(const char* uniform, const std::vector<glm::vec3>& v);
  void Set(const char* uniform, const std::vector<glm::vec4>& v);

 private:
  GLuint id_ = 0;
  std::unordered_map<std::string, GLint> locations_;
};

}  // namespace engine
