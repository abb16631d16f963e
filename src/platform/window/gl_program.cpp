/*
 * Compiles a vertex and a fragment stage, links them into one GL program and sets its uniforms by
 * name. Build must succeed before the rest is of use. The Set overloads find their target through
 * Location, which asks GL once per name and then answers from a map; they write to the program in
 * use, so Use comes first.
 */
#include "platform/window/gl_program.h"

#include <glm/gtc/type_ptr.hpp>

namespace engine {
namespace {

constexpr std::string_view kHeader = "#version 330 core\n";

// Returns 0 on failure with the compiler's words in `log`. The version line is put in front
// because GLSL wants it first, so `body` must not carry its own.
GLuint Compile(GLenum stage, std::string_view body, std::string* log) {
  const std::string source = std::string(kHeader) + std::string(body);
  const GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buf[2048] = {};
    glGetShaderInfoLog(shader, sizeof buf, nullptr, buf);
    *log = buf;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

bool GlProgram::Build(std::string_view name, std::string_view vertex, std::string_view fragment,
                      std::string* error) {
  std::string log;
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, &log);
  if (!vs) {
    *error = std::string(name) + " vertex shader: " + log;
    return false;
  }
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, &log);
  if (!fs) {
    glDeleteShader(vs);
    *error = std::string(name) + " fragment shader: " + log;
    return false;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  glLinkProgram(id_);
  // Attached shaders are only marked here; GL frees them when the program goes.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char buf[2048] = {};
    glGetProgramInfoLog(id_, sizeof buf, nullptr, buf);
    *error = std::string(name) + " program: " + buf;
    glDeleteProgram(id_);
    // Keeps the destructor from deleting the program a second time.
    id_ = 0;
    return false;
  }
  return true;
}

GLint GlProgram::Location(const char* uniform) {
  auto it = locations_.find(uniform);
  // A name the program lacks is cached as -1, which glUniform calls silently ignore.
  if (it == locations_.end())
    it = locations_.emplace(uniform, glGetUniformLocation(id_, uniform)).first;
  return it->second;
}

void GlProgram::Set(const char* u, const glm::vec3& v) {
  glUniform3fv(Location(u), 1, glm::value_ptr(v));
}
void GlProgram::Set(const char* u, const glm::vec4& v) {
  glUniform4fv(Location(u), 1, glm::value_ptr(v));
}
void GlProgram::Set(const char* u, const glm::mat3& m) {
  glUniformMatrix3fv(Location(u), 1, GL_FALSE, glm::value_ptr(m));
}
void GlProgram::Set(const char* u, const glm::mat4& m) {
  glUniformMatrix4fv(Location(u), 1, GL_FALSE, glm::value_ptr(m));
}

// An empty array leaves the uniform as it was, since front() needs an element.
void GlProgram::Set(const char* u, const std::vector<glm::vec3>& v) {
  if (!v.empty())
    glUniform3fv(Location(u), static_cast<GLsizei>(v.size()), glm::value_ptr(v.front()));
}
void GlProgram::Set(const char* u, const std::vector<glm::vec4>& v) {
  if (!v.empty())
    glUniform4fv(Location(u), static_cast<GLsizei>(v.size()), glm::value_ptr(v.front()));
}

}  // namespace engine
