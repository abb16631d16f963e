/*
 * Draws the world in 3D with OpenGL, one camera after another, each in its own part of the window.
 * A camera's pass paints the background, picks the lights near the view, collects the visible
 * renderers, draws solid meshes and then see-through ones, and ends with a single unlit batch of
 * lines, trails and particles. Meshes go to the GPU when first seen and stay cached while their
 * source lives; the strips and particles are rebuilt as triangles for each camera. Init has to
 * succeed before the first Draw, and all of it, the destructor included, needs the GL context
 * current.
 */
#include "platform/window/scene_drawer.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/line_renderer.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "platform/render/scene_lights.h"
#include "platform/render/trail_renderer.h"

namespace engine {
namespace {

// Point and spot lights drawn per camera: the nearest that reach the view.
constexpr std::size_t kMaxLocalLights = 8;

// Pasted into the fragment shaders in place of their FOG marker, so those must not declare uEye or
// the fog uniforms themselves. The factor f is the share of the surface's own colour that is left:
// with linear fog from 10 to 50, a point 30 away keeps (50 - 30) / 40 = 0.5. The lower bound of
// 1e-4 avoids a division by zero when start and end are equal.
constexpr const char* kFog = R"(
uniform int uFogMode;  // 0 off, 1 linear, 2 exponential, 3 exponential squared
uniform vec3 uFogParams;  // density, start, end
uniform vec3 uFogColor;
uniform vec3 uEye;
vec3 ApplyFog(vec3 color, vec3 world) {
  if (uFogMode == 0) return color;
  float d = length(world - uEye);
  float f = 1.0;
  if (uFogMode == 1) f = clamp((uFogParams.z - d) / max(uFogParams.z - uFogParams.y, 1e-4), 0.0, 1.0);
  else if (uFogMode == 2) f = exp(-uFogParams.x * d);
  else { float k = uFogParams.x * d; f = exp(-k * k); }
  return mix(uFogColor, color, f);
}
)";

// The attribute locations must match the layout set in Upload. Normals have a matrix of their own
// because uModel would tilt them under uneven scaling.
constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform vec4 uUvST;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = uNormalMat * aNormal;
  vUv = aUv * uUvST.xy + uUvST.zw;
  gl_Position = uViewProj * w;
}
)";

// Each local light fades as (1 - d²/range²)², which is 0.5625 at half its range and reaches 0 at
// the range without a visible edge. Culling is off, so back faces are shaded too, with their
// normal turned round; that relies on the winding DrawCamera sets. Emission is added after the
// lighting but still goes through the fog.
constexpr const char* kLitFragment = R"(
precision mediump float;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform sampler2D uTex;
uniform int uHasTex;
uniform vec3 uLightDir;  // the way the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbSky;
uniform vec3 uAmbEquator;
uniform vec3 uAmbGround;
// Point and spot lights (SceneLights): position, colour × intensity, the way a spot shines and
// (range, cosine of the cone's edge, cosine where its fade starts, 1 for a spot). uLocalMask says
// which of them reach this mesh's box.
uniform int uLocalCount;
uniform int uLocalMask;
uniform vec3 uLocalPos[MAX_LOCAL];
uniform vec3 uLocalColor[MAX_LOCAL];
uniform vec3 uLocalDir[MAX_LOCAL];
uniform vec4 uLocalCone[MAX_LOCAL];
out vec4 fragColor;
FOG
vec3 LocalLight(vec3 n) {
  vec3 sum = vec3(0.0);
  for (int i = 0; i < uLocalCount; ++i) {
    if (((uLocalMask >> i) & 1) == 0) continue;
    vec3 d = uLocalPos[i] - vWorld;
    vec4 cone = uLocalCone[i];
    float d2 = dot(d, d);
    if (d2 >= cone.x * cone.x) continue;
    vec3 l = d * inversesqrt(max(d2, 1e-8));
    float fade = 1.0 - d2 / (cone.x * cone.x);
    fade *= fade;
    if (cone.w > 0.5) fade *= smoothstep(cone.y, cone.z, dot(-l, uLocalDir[i]));
    // Wrapped a little, so a lamp beside a wall still shows on it.
    sum += uLocalColor[i] * fade * clamp(dot(n, l) * 0.8 + 0.2, 0.0, 1.0);
  }
  return sum;
}
void main() {
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec4 base = uColor;
  if (uHasTex == 1) base *= texture(uTex, vUv);
  vec3 ambient = n.y >= 0.0 ? mix(uAmbEquator, uAmbSky, n.y) : mix(uAmbEquator, uAmbGround, -n.y);
  vec3 light = ambient + uLightColor * max(dot(n, -uLightDir), 0.0);
  if (uLocalMask != 0) light += LocalLight(n);
  fragColor = vec4(ApplyFog(base.rgb * light + uEmission, vWorld), base.a);
}
)";

// Positions arrive in world space already, so there is no model matrix. Locations 0 and 1 must
// match the vertex layout set up in Init.
constexpr const char* kUnlitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec4 vColor;
void main() {
  vWorld = aPos;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// The colour is used as it comes, without lighting. Fog changes only the rgb, so a faded rim or
// tail stays clear.
constexpr const char* kUnlitFragment = R"(
precision mediump float;
in vec3 vWorld;
in vec4 vColor;
out vec4 fragColor;
FOG
void main() { fragColor = vec4(ApplyFog(vColor.rgb, vWorld), vColor.a); }
)";

// One triangle over the viewport; the colour follows the height of the view ray. The ray's
// direction is worked out at the three corners: for a perspective (or orthographic) camera it
// varies linearly over the screen, so the interpolated value is exact and the fragments only
// normalise it.
constexpr const char* kSkyVertex = R"(
uniform mat4 uInvViewProj;
out vec3 vRay;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  vec4 a = uInvViewProj * vec4(p, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(p, 1.0, 1.0);
  vRay = b.xyz / b.w - a.xyz / a.w;
  gl_Position = vec4(p, 0.999, 1.0);
}
)";

// The power of 0.6 moves the blend away from the horizon colour quickly: at a height of 0.25 the
// mix is already at about 0.44.
constexpr const char* kSkyFragment = R"(
precision mediump float;
in vec3 vRay;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
out vec4 fragColor;
void main() {
  vec3 d = normalize(vRay);
  vec3 c = d.y >= 0.0 ? mix(uHorizon, uTop, pow(d.y, 0.6)) : mix(uHorizon, uBottom, pow(-d.y, 0.6));
  fragColor = vec4(c, 1.0);
}
)";

// Replaces the first "FOG" in the source. A shader without the marker makes find return npos, and
// replace then throws std::out_of_range; the word must not appear earlier, not even in a shader
// comment.
std::string WithFog(const char* source) {
  std::string s(source);
  s.replace(s.find("FOG"), 3, kFog);
  return s;
}

// The lit program's source with its light count.
std::string LitFragment() {
  // The define has to stand before the arrays that use it. Taking it from kMaxLocalLights keeps
  // the arrays as long as the light list DrawCamera can send.
  return "#define MAX_LOCAL " + std::to_string(kMaxLocalLights) + "\n" + WithFog(kLitFragment);
}

// Whether the sphere about `box` touches the cone of spot `l` (a head lamp's beam leaves out
// what lies beside and behind the car, so those meshes skip its shading).
bool InSpotCone(const LocalLight& l, const Bounds& box) {
  // Compares angles seen from the lamp: the sphere's middle may lie off the axis by the cone's
  // half angle plus the sphere's own angular radius. For a 30 degree cone and a sphere of radius 1
  // at distance 2 (asin 0.5 = 30 degrees), anything up to 60 degrees off the axis counts.
  const glm::vec3 centre = (box.min + box.max) * 0.5f;
  const float radius = glm::length(box.max - box.min) * 0.5f;
  const glm::vec3 v = centre - l.position;
  const float len = glm::length(v);
  // With the lamp inside the sphere some of it is always lit. Returning here also keeps the
  // divisions below from a zero length and asin's argument under 1.
  if (len <= radius) return true;
  // Rounding can carry the cosine slightly past 1, where acos gives NaN; hence the clamp.
  const float off_axis = std::acos(std::clamp(glm::dot(v, l.direction) / len, -1.f, 1.f));
  return off_axis - std::asin(radius / len) <= std::acos(l.cos_outer);
}

// Bit i set when local light i can reach `box`.
int LightMask(const SceneLights& lights, const Bounds& box) {
  // The bits follow the order of lights.local, the same order in which DrawCamera fills the
  // uniform arrays, so the two must stay in step. The gathering limit of 8 fits an int easily.
  int mask = 0;
  for (std::size_t i = 0; i < lights.local.size(); ++i) {
    const LocalLight& l = lights.local[i];
    // Clamping the light's position to the box gives the box's nearest point. For a box from x = 0
    // to 2 and a light at x = 5 that is x = 2, a distance of 3; a light inside the box gets 0.
    const glm::vec3 nearest = glm::clamp(l.position, box.min, box.max);
    if (glm::length(nearest - l.position) >= l.range) continue;
    if (l.spot && !InSpotCone(l, box)) continue;
    mask |= 1 << i;
  }
  return mask;
}

glm::vec3 Rgb(const Color& c) {
  return {c.r, c.g, c.b};
}

Color Mul(const Color& a, const Color& b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// A material's colour: white when it has none (a property never set reads as clear).
Color BaseColor(const Material* m) {
  if (!m || !m->HasProperty("_Color")) return Color::White();
  return m->color();
}

// A strip of quads along `points`, turned to face the eye, `width(t)` wide and `color(t)`
// coloured, t running 0..1 along the strip.
template <class Width, class Tint>
void Ribbon(const std::vector<glm::vec3>& points, const glm::vec3& eye, Width width, Tint color,
            std::vector<std::pair<glm::vec3, Color>>& out) {
  // One point has no direction, and t below would divide by n - 1 = 0.
  if (points.size() < 2) return;
  const std::size_t n = points.size();
  std::vector<glm::vec3> left(n), right(n);
  std::vector<Color> colors(n);
  for (std::size_t i = 0; i < n; ++i) {
    // The direction runs from the previous point to the next, or along the single neighbouring
    // segment at the ends, so a bend is shared between the two segments that meet there.
    const glm::vec3 dir = points[std::min(i + 1, n - 1)] - points[i > 0 ? i - 1 : 0];
    glm::vec3 side = glm::cross(dir, eye - points[i]);
    const float len = glm::length(side);
    // The cross product vanishes when neighbouring points coincide or the strip runs straight at
    // the eye. Any unit vector will do then; dividing would give NaN.
    side = len > 1e-6f ? side / len : glm::vec3(1, 0, 0);
    const float t = static_cast<float>(i) / static_cast<float>(n - 1);
    const glm::vec3 half = side * (width(t) * 0.5f);
    left[i] = points[i] - half;
    right[i] = points[i] + half;
    colors[i] = color(t);
  }
  // Two triangles a segment, so n points give 6 * (n - 1) vertices: 3 points make 12. Neighbouring
  // quads use the same edge points, which leaves no gap between them.
  for (std::size_t i = 0; i + 1 < n; ++i) {
    out.push_back({left[i], colors[i]});
    out.push_back({right[i], colors[i]});
    out.push_back({right[i + 1], colors[i + 1]});
    out.push_back({left[i], colors[i]});
    out.push_back({right[i + 1], colors[i + 1]});
    out.push_back({left[i + 1], colors[i + 1]});
  }
}

// A particle as a streak along its flight, `length` metres behind it, as wide as the particle,
// turned to the camera and fading out toward its tail.
template <class Vertex>
void ParticleStreak(const glm::vec3& head, const glm::vec3& velocity, float length, float size,
                    const glm::vec3& eye, const Color& color, std::vector<Vertex>& out) {
  // A particle at rest has no direction to stretch along, so it adds nothing to the batch.
  const float speed = glm::length(velocity);
  if (speed < 1e-4f || length <= 0.f) return;
  const glm::vec3 tail = head - velocity / speed * length;
  glm::vec3 side = glm::cross(velocity, eye - head);
  const float side_length = glm::length(side);
  if (side_length < 1e-6f) return;  // flying straight at the lens: nothing of it shows
  // Makes the side vector unit length and half the size in one step: with size 0.2 and a length of
  // 4 the factor is 0.025, giving 0.1 to each side.
  side *= size * 0.5f / side_length;
  Color faded = color;
  faded.a = 0.f;
  out.push_back({head - side, color});
  out.push_back({head + side, color});
  out.push_back({tail + side, faded});
  out.push_back({head - side, color});
  out.push_back({tail + side, faded});
  out.push_back({tail - side, faded});
}

// A particle as a soft round puff facing the camera: full colour at its middle, fading to clear at
// its rim, so smoke, sparks and bursts read as what they are rather than as flat squares.
template <class Vertex>
void ParticleDisc(const glm::vec3& centre, const glm::vec3& right, const glm::vec3& up, float size,
                  const Color& color, std::vector<Vertex>& out) {
  // The disc is ten separate triangles about the centre, because the batch is drawn as plain
  // triangles: 30 vertices a particle.
  constexpr int kRim = 10;
  const float r = size * 0.5f;
  // The rim keeps the colour and loses only its alpha, so the blend fades out without darkening
  // toward the edge.
  Color rim = color;
  rim.a = 0.f;
  for (int i = 0; i < kRim; ++i) {
    const float a0 = 6.2831853f * static_cast<float>(i) / kRim;
    const float a1 = 6.2831853f * static_cast<float>(i + 1) / kRim;
    out.push_back({centre, color});
    out.push_back({centre + (right * std::cos(a0) + up * std::sin(a0)) * r, rim});
    out.push_back({centre + (right * std::cos(a1) + up * std::sin(a1)) * r, rim});
  }
}

}  // namespace

// Deleting needs the GL context that made these objects, so the drawer must go before the context
// does.
SceneDrawer::~SceneDrawer() {
  for (auto& [key, m] : meshes_) {
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    glDeleteVertexArrays(1, &m.vao);
  }
  if (dyn_vbo_) glDeleteBuffers(1, &dyn_vbo_);
  if (dyn_vao_) glDeleteVertexArrays(1, &dyn_vao_);
  if (sky_vao_) glDeleteVertexArrays(1, &sky_vao_);
}

// Stops at the first program that fails to build, before the buffers are made, and returns false
// with `error` handed to that build.
bool SceneDrawer::Init(std::string* error) {
  if (!lit_.Build("mesh", kLitVertex, LitFragment(), error)) return false;
  if (!unlit_.Build("line", kUnlitVertex, WithFog(kUnlitFragment), error)) return false;
  if (!sky_.Build("sky", kSkyVertex, kSkyFragment, error)) return false;
  glGenVertexArrays(1, &dyn_vao_);
  glGenBuffers(1, &dyn_vbo_);
  // The vertex array remembers the layout and the buffer it reads, so DrawColored only has to bind
  // it and refill the buffer.
  glBindVertexArray(dyn_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, dyn_vbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ColoredVertex), nullptr);
  glEnableVertexAttribArray(1);
  // The colour is read right behind the position, so ColoredVertex must keep a vec3 first and four
  // floats after it.
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ColoredVertex),
                        reinterpret_cast<void*>(sizeof(glm::vec3)));
  // The sky shader makes its corners from gl_VertexID and reads no attributes, but a core profile
  // refuses to draw with no vertex array bound.
  glGenVertexArrays(1, &sky_vao_);
  glBindVertexArray(0);
  return true;
}

// Returns the cached GPU copy, or makes one; nullptr means there is nothing to draw. The pointer
// leads into meshes_ and must not be kept once its entry can be erased. Source data with missing
// or wrong parts is repaired on the way in, so the draw can use a single vertex layout.
const SceneDrawer::GpuMesh* SceneDrawer::Upload(const SharedMesh& mesh) {
  if (!mesh || mesh->vertices.empty() || mesh->indices.empty()) return nullptr;
  auto it = meshes_.find(mesh.get());
  // The key is a raw address, which a new mesh can take over once the old one is freed. The weak
  // pointer tells them apart: it locks to this mesh only if the entry was made from it.
  if (it != meshes_.end() && it->second.source.lock() == mesh) return &it->second;
  if (it != meshes_.end()) {  // the address was reused by a new mesh
    glDeleteBuffers(1, &it->second.vbo);
    glDeleteBuffers(1, &it->second.ibo);
    glDeleteVertexArrays(1, &it->second.vao);
    meshes_.erase(it);
  }
  const Mesh& m = *mesh;
  const std::size_t n = m.vertices.size();
  std::vector<glm::vec3> normals = m.normals;
  if (normals.size() != n) {
    // Without normals: each vertex takes the mean of its faces'.
    normals.assign(n, glm::vec3(0.f));
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
      const std::uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
      if (a >= n || b >= n || c >= n) continue;
      // Left unnormalised on purpose: the cross product's length is twice the triangle's area, so
      // large faces weigh more in the mean than slivers.
      const glm::vec3 f = glm::cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
      normals[a] += f;
      normals[b] += f;
      normals[c] += f;
    }
  }
  std::vector<float> data;
  // Eight floats a vertex: position, normal, uv. That is the stride of 32 bytes and the offsets 0,
  // 12 and 24 used below, so all of them change together.
  data.reserve(n * 8);
  for (std::size_t i = 0; i < n; ++i) {
    // A vertex in no triangle, or one whose faces cancel out, has a zero normal, and normalising
    // that gives NaN. It points up instead.
    const glm::vec3 nn =
        glm::length(normals[i]) > 0 ? glm::normalize(normals[i]) : glm::vec3(0, 1, 0);
    const glm::vec2 uv = i < m.uvs.size() ? m.uvs[i] : glm::vec2(0.f);
    data.insert(data.end(),
                {m.vertices[i].x, m.vertices[i].y, m.vertices[i].z, nn.x, nn.y, nn.z, uv.x, uv.y});
  }
  // Indices past the vertex list would read outside the buffer: such triangles are dropped.
  std::vector<std::uint32_t> indices;
  indices.reserve(m.indices.size());
  for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3)
    if (m.indices[i] < n && m.indices[i + 1] < n && m.indices[i + 2] < n)
      indices.insert(indices.end(), {m.indices[i], m.indices[i + 1], m.indices[i + 2]});
  GpuMesh g;
  g.source = mesh;
  // Counted after the bad triangles are dropped; the mesh's own index count could run past the end
  // of the buffer.
  g.count = static_cast<GLsizei>(indices.size());
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glGenBuffers(1, &g.ibo);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
               GL_STATIC_DRAW);
  // The element buffer binding is stored in the vertex array, so it has to be made while g.vao is
  // bound and left in place until that is unbound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                        reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                        reinterpret_cast<void*>(6 * sizeof(float)));
  glBindVertexArray(0);
  // emplace does not overwrite an existing key, which is why a stale entry is erased above first.
  return &meshes_.emplace(mesh.get(), g).first->second;
}

// Frees the GPU copies of meshes nothing else owns; the cache's weak pointers do not keep them
// alive. Draw calls it after its cameras are done, when no draw list points into meshes_.
void SceneDrawer::DropUnused() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (!it->second.source.expired()) {
      ++it;
      continue;
    }
    glDeleteBuffers(1, &it->second.vbo);
    glDeleteBuffers(1, &it->second.ibo);
    glDeleteVertexArrays(1, &it->second.vao);
    it = meshes_.erase(it);
  }
}

// Makes `p` the program in use, so it comes before the other uniforms set on it. Mode 0 means no
// fog in the shader, so the setting's values are shifted up by one and their order must follow
// ApplyFog's.
void SceneDrawer::SetFrameUniforms(GlProgram& p, const glm::mat4& view_proj, const glm::vec3& eye) {
  p.Use();
  p.Set("uViewProj", view_proj);
  p.Set("uEye", eye);
  int mode = 0;
  if (RenderSettings::fog) mode = 1 + static_cast<int>(RenderSettings::fogMode);
  p.Set("uFogMode", mode);
  p.Set("uFogParams", glm::vec3(RenderSettings::fogDensity, RenderSettings::fogStartDistance,
                                RenderSettings::fogEndDistance));
  p.Set("uFogColor", Rgb(RenderSettings::fogColor));
}

// Replaces the buffer's whole contents on each call. The program, blending and depth state are the
// caller's to set.
void SceneDrawer::DrawColored(const std::vector<ColoredVertex>& tris) {
  if (tris.empty()) return;
  glBindVertexArray(dyn_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, dyn_vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(tris.size() * sizeof(ColoredVertex)),
               tris.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(tris.size()));
  glBindVertexArray(0);
}

void SceneDrawer::Draw(World& world, int width, int height) {
  // glClear obeys the scissor box and the depth mask, so state left by earlier drawing would leave
  // part of the window or its depth uncleared.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(0.f, 0.f, 0.f, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  // Cameras draw in the order of the list, later ones over earlier ones. Those that render to a
  // texture are left out of the window.
  for (Camera* camera : Camera::allCameras(&world))
    if (!camera->targetTexture) DrawCamera(world, *camera, width, height);
  if (++frames_ % 120 == 0) DropUnused();
}

void SceneDrawer::DrawCamera(World& world, Camera& camera, int width, int height) {
  const ViewportRect r = camera.visibleRect();
  const int x0 = static_cast<int>(std::lround(r.x * width));
  const int y0 = static_cast<int>(std::lround(r.y * height));
  // The edges are rounded, not the size, so that neighbouring views meet exactly. In a window 1001
  // wide, the left half ends at 501 and the right half starts there with a width of 500.
  const int vw = static_cast<int>(std::lround((r.x + r.width) * width)) - x0;
  const int vh = static_cast<int>(std::lround((r.y + r.height) * height)) - y0;
  if (vw <= 0 || vh <= 0) return;
  glViewport(x0, y0, vw, vh);
  // The viewport does not limit glClear; the scissor box does, and without it this camera would
  // wipe the others' parts of the window.
  glScissor(x0, y0, vw, vh);
  glEnable(GL_SCISSOR_TEST);

  const glm::mat4 view = camera.worldToCameraMatrix();
  const glm::mat4 proj = camera.projectionMatrix();
  const glm::mat4 view_proj = proj * view;
  const glm::vec3 eye = camera.transform().Position();

  glDepthMask(GL_TRUE);
  switch (camera.clearFlags) {
    case CameraClearFlags::Skybox: {
      // Only depth is cleared, since the sky triangle covers every pixel of the view.
      glClear(GL_DEPTH_BUFFER_BIT);
      // The ambient colours serve as the sky until the skybox material names its own, each of the
      // three on its own; "_SkyTint" wins over "_Color".
      Color top = RenderSettings::ambientSkyColor, horizon = RenderSettings::ambientEquatorColor,
            bottom = RenderSettings::ambientGroundColor;
      if (const Material* sky = RenderSettings::skybox.get()) {
        if (sky->HasProperty("_SkyTint"))
          top = sky->GetColor("_SkyTint");
        else if (sky->HasProperty("_Color"))
          top = sky->color();
        if (sky->HasProperty("_HorizonColor")) horizon = sky->GetColor("_HorizonColor");
        if (sky->HasProperty("_GroundColor")) bottom = sky->GetColor("_GroundColor");
      }
      // With the depth test off nothing is written to depth either, so the sky cannot hide what is
      // drawn after it.
      glDisable(GL_DEPTH_TEST);
      glDisable(GL_BLEND);
      sky_.Use();
      sky_.Set("uInvViewProj", glm::inverse(view_proj));
      sky_.Set("uTop", Rgb(top));
      sky_.Set("uHorizon", Rgb(horizon));
      sky_.Set("uBottom", Rgb(bottom));
      glBindVertexArray(sky_vao_);
      glDrawArrays(GL_TRIANGLES, 0, 3);
      glBindVertexArray(0);
      break;
    }
    case CameraClearFlags::SolidColor: {
      const Color& c = camera.backgroundColor;
      glClearColor(c.r, c.g, c.b, 1.f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    }
    // Keeps the picture of the cameras before and forgets their depth, so this camera's objects
    // land on top of it.
    case CameraClearFlags::Depth:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    // Depth stays as well, so these objects can still be hidden by what an earlier camera drew.
    case CameraClearFlags::Nothing:
      break;
  }

  // The sun and the point and spot lights nearest the view.
  const Frustum frustum = camera.frustum();
  const SceneLights lights = GatherSceneLights(&world, eye, frustum, kMaxLocalLights);
  const float amb = RenderSettings::ambientIntensity;

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  // Meshes wind counter-clockwise seen from outside in the engine's left-handed space, which is
  // clockwise on the screen.
  glFrontFace(GL_CW);
  SetFrameUniforms(lit_, view_proj, eye);
  lit_.Set("uLightDir", lights.sun_direction);
  lit_.Set("uLightColor", lights.sun_color);
  {
    std::vector<glm::vec3> pos, color, dir;
    std::vector<glm::vec4> cone;
    for (const LocalLight& l : lights.local) {
      // The order here gives each light its index, which LightMask's bits refer to. The cone's
      // four values must stay in the order the shader reads them.
      pos.push_back(l.position);
      color.push_back(l.color);
      dir.push_back(l.direction);
      cone.push_back({l.range, l.cos_outer, l.cos_inner, l.spot ? 1.f : 0.f});
    }
    lit_.Set("uLocalCount", static_cast<int>(lights.local.size()));
    lit_.Set("uLocalPos", pos);
    lit_.Set("uLocalColor", color);
    lit_.Set("uLocalDir", dir);
    lit_.Set("uLocalCone", cone);
  }
  lit_.Set("uAmbSky", Rgb(RenderSettings::ambientSkyColor) * amb);
  lit_.Set("uAmbEquator", Rgb(RenderSettings::ambientEquatorColor) * amb);
  lit_.Set("uAmbGround", Rgb(RenderSettings::ambientGroundColor) * amb);
  lit_.Set("uTex", 0);

  struct Item {
    MeshRenderer* renderer;
    const GpuMesh* mesh;
    Material* material;
    Color color;
    float distance;
    int light_mask;
  };
  std::vector<Item> opaque, blended;
  std::vector<std::pair<glm::vec3, Color>> strips;
  for (Renderer* renderer : Renderer::EnabledRenderers(&world)) {
    GameObject& object = renderer->gameObject();
    if (!object.ActiveInHierarchy()) continue;
    // Tested before Upload, so a mesh takes up GPU memory only once a camera has seen it.
    if (!camera.Sees(frustum, renderer->bounds(), object.Layer())) continue;
    Material* material = renderer->sharedMaterial().get();
    if (auto* mr = dynamic_cast<MeshRenderer*>(renderer)) {
      const GpuMesh* mesh = Upload(mr->mesh());
      if (!mesh) continue;
      const Color color = BaseColor(material);
      const float d = glm::length(mr->bounds().center() - eye);
      // A clear colour or a render queue of 3000 and up counts as see-through. The queue lets a
      // material with full alpha blend by its texture's alpha.
      const bool blend = color.a < 1.f || (material && material->renderQueue >= 3000);
      (blend ? blended : opaque)
          .push_back({mr, mesh, material, color, d, LightMask(lights, mr->bounds())});
    } else if (auto* line = dynamic_cast<LineRenderer*>(renderer)) {
      std::vector<glm::vec3> points = line->WorldPositions();
      // The first point is repeated to close the ring; with only two points the strip would just
      // run back over itself.
      if (line->loop && points.size() > 2) points.push_back(points.front());
      const Color tint = BaseColor(material);
      Ribbon(
          points, eye,
          [line](float t) { return line->startWidth + (line->endWidth - line->startWidth) * t; },
          [line, &tint](float t) { return Mul(line->colorGradient.Evaluate(t), tint); }, strips);
    } else if (auto* trail = dynamic_cast<TrailRenderer*>(renderer)) {
      // Newest point first: the trail's start is at the object.
      std::vector<glm::vec3> points;
      for (auto it = trail->points().rbegin(); it != trail->points().rend(); ++it)
        points.push_back(it->position);
      // The object may have moved on since its last recorded point, so the strip is carried up to
      // where it is now. The small distance test avoids a segment of no length.
      if (!points.empty() && glm::length(points.front() - trail->transform().Position()) > 1e-4f)
        points.insert(points.begin(), trail->transform().Position());
      const Color tint = BaseColor(material);
      Ribbon(
          points, eye,
          [trail](float t) {
            return trail->startWidth + (trail->endWidth - trail->startWidth) * t;
          },
          [trail, &tint](float t) { return Mul(trail->colorGradient.Evaluate(t), tint); }, strips);
    }
  }

  // Expects the lit program to be in use with its per-camera uniforms set. The uniforms below are
  // set on each call, defaults included, because GL keeps the previous mesh's values.
  auto draw_mesh = [&](const Item& item) {
    const glm::mat4& model = item.renderer->transform().LocalToWorld();
    lit_.Set("uModel", model);
    // Under a scale of (2, 1, 1) this halves a normal's x where the model matrix would double it,
    // which keeps normals square to the surface. The shader restores their length.
    lit_.Set("uNormalMat", glm::inverseTranspose(glm::mat3(model)));
    lit_.Set("uColor", glm::vec4(item.color.r, item.color.g, item.color.b, item.color.a));
    lit_.Set("uLocalMask", item.light_mask);
    glm::vec3 emission(0.f);
    GLuint texture = 0;
    glm::vec4 st(1, 1, 0, 0);
    if (item.material) {
      if (item.material->HasProperty("_EmissionColor"))
        emission = Rgb(item.material->GetColor("_EmissionColor"));
      if (const SharedTexture& tex = item.material->mainTexture()) {
        texture = textures_.Resource(tex->name());
        const glm::vec2 s = item.material->mainTextureScale(),
                        o = item.material->mainTextureOffset();
        st = {s.x, s.y, o.x, o.y};
      }
    }
    lit_.Set("uEmission", emission);
    lit_.Set("uUvST", st);
    // With no material, no texture or a zero handle the shader skips sampling and uses the plain
    // colour.
    lit_.Set("uHasTex", texture ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(item.mesh->vao);
    glDrawElements(GL_TRIANGLES, item.mesh->count, GL_UNSIGNED_INT, nullptr);
  };
  glDisable(GL_BLEND);
  // Near to far by the middle of their boxes: what lies behind the cars and props (the ground, a
  // road's far stretches) then fails the depth test before it is shaded, which is most of the
  // cost on a software renderer.
  std::sort(opaque.begin(), opaque.end(),
            [](const Item& a, const Item& b) { return a.distance < b.distance; });
  for (const Item& item : opaque) draw_mesh(item);
  // Far to near, the reverse of the solid ones: blending mixes with what is already there, so the
  // farther surface must be down first.
  std::sort(blended.begin(), blended.end(),
            [](const Item& a, const Item& b) { return a.distance > b.distance; });
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // See-through surfaces are still tested against the solid ones but write no depth; otherwise one
  // of them could cut out another drawn later behind it.
  glDepthMask(GL_FALSE);
  for (const Item& item : blended) draw_mesh(item);
  glBindVertexArray(0);
  // Back to GL's default winding, so the clockwise rule does not leak into later drawing.
  glFrontFace(GL_CCW);

  // Lines, trails and particles: unlit, blended, behind solid geometry where it stands before them.
  std::vector<ColoredVertex> tris;
  tris.reserve(strips.size());
  for (const auto& [p, c] : strips) tris.push_back({p, c});
  const glm::vec3 right = camera.transform().Right(), up = camera.transform().Up();
  const glm::vec3 forward = camera.transform().Forward();
  for (ParticleSystem* ps : world.FindObjectsOfType<ParticleSystem>()) {
    if (!ps->Enabled() || !ps->rendererEnabled) continue;
    // Only the layer is checked, not the frustum. The & 31 keeps the shift within the mask's 32
    // bits.
    if (!(camera.cullingMask & (1 << (ps->gameObject().Layer() & 31)))) continue;
    for (const Particle& p : ps->particles()) {
      // A particle that flies into the lens (the exhaust flames, the smoke behind the car) fades
      // out over its last metres before the camera instead of filling the screen with its colour.
      const float depth = glm::dot(p.position - eye, forward);
      const float fade = std::clamp((depth - 0.5f) / 2.f, 0.f, 1.f);
      if (fade <= 0.f) continue;
      Color c = ps->ColorOf(p);
      c.a *= fade;
      // The streak grows with speed: at 10 a second and a stretch of 0.05 it is 0.5 long.
      if (ps->velocityStretch > 0.f)
        ParticleStreak(p.position, p.velocity, glm::length(p.velocity) * ps->velocityStretch,
                       p.startSize, eye, c, tris);
      else
        ParticleDisc(p.position, right, up, p.startSize, c, tris);
    }
  }
  if (!tris.empty()) {
    // The blending and the closed depth mask of the see-through pass still hold here, so
    // overlapping puffs mix and do not cut each other out.
    SetFrameUniforms(unlit_, view_proj, eye);
    DrawColored(tris);
  }
  // Back to GL's defaults, so that later drawing is not confined to this camera's part of the
  // window.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
}

}  // namespace engine
