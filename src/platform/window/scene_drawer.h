#pragma once
// Draws the render state as simple shaded geometry, camera by camera in depth order, each into its
// viewport rectangle: the sky (a gradient from the skybox material or the ambient colours) or the
// camera's clear colour, meshes lit by the first directional light plus the ambient colours with
// their material colour, texture and emission, then lines, trails and particles (camera-facing
// quads) blended on top, all under the scene's fog. What each camera draws is what the headless
// visibility test says it sees: its layer mask, frustum and cull distances. Cameras that draw into
// a texture are left out (no on-screen result).

#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/core/color.h"
#include "platform/core/mesh.h"
#include "platform/window/gl_program.h"
#include "platform/window/texture_cache.h"

namespace engine {

class Camera;
class Material;
class World;

class SceneDrawer {
 public:
  explicit SceneDrawer(TextureCache& textures) : textures_(textures) {}
  ~SceneDrawer();
  bool Init(std::string* error);
  // Clears the whole target first; then every enabled camera on the screen.
  void Draw(World& world, int width, int height);

 private:
  struct GpuMesh {
    std::weak_ptr<const Mesh> source;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
  };
  struct ColoredVertex {
    glm::vec3 p;
    Color c;
  };
  void DrawCamera(World& world, Camera& camera, int width, int height);
  void SetFrameUniforms(GlProgram& program, const glm::mat4& view_proj, const glm::vec3& eye);
  const GpuMesh* Upload(const SharedMesh& mesh);
  void DropUnused();
  void DrawColored(const std::vector<ColoredVertex>& triangles);

  TextureCache& textures_;
  GlProgram lit_, unlit_, sky_;
  GLuint dyn_vao_ = 0, dyn_vbo_ = 0, sky_vao_ = 0;
  std::unordered_map<const Mesh*, GpuMesh> meshes_;
  int frames_ = 0;
};

}  // namespace engine
