/*
 * Builds the JSON values that scene and template files are made of. Vec3, Euler and ColorJson pass
 * their numbers through Rounded, while HexOf writes a colour as eight hex digits. ObjectJson
 * starts an object, and AddComponent and AddChild then hang parts on it, as MeshObject does.
 */
#include "level/track/scene_json.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include "platform/core/transform.h"

namespace track {

// `unit` is the number of steps in one whole: 1000 turns 1.23456 into 1.235.
double Rounded(double value, double unit) {
  const double r = std::round(value * unit) / unit;
  return r == 0 ? 0.0 : r;  // no "-0.0"
}

Json Vec3(const glm::vec3& v) {
  return Json::array({Rounded(v.x, 1000), Rounded(v.y, 1000), Rounded(v.z, 1000)});
}

Json Euler(const glm::quat& q) {
  glm::vec3 e = engine::Transform::EulerFromQuat(q);
  for (int i = 0; i < 3; ++i) {
    e[i] = std::fmod(e[i], 360.f);
    if (e[i] < 0) e[i] += 360.f;
    // An angle just under a full turn would print as 360: -0.001 becomes 359.999, which rounds to
    // 360.00, so it is stored as 0.
    if (Rounded(e[i], 100) >= 360) e[i] = 0;
  }
  return Json::array({Rounded(e.x, 100), Rounded(e.y, 100), Rounded(e.z, 100)});
}

Json ColorJson(const engine::Color& c) {
  return Json{{"r", Rounded(c.r, 10000)},
              {"g", Rounded(c.g, 10000)},
              {"b", Rounded(c.b, 10000)},
              {"a", Rounded(c.a, 10000)}};
}

std::string HexOf(const engine::Color& c) {
  auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
  return fmt::format("#{:02X}{:02X}{:02X}{:02X}", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
  const glm::vec3 f = glm::normalize(forward);
  glm::vec3 r = glm::cross(up, f);
  // `up` is parallel to `forward` here, so the z axis stands in for it, and x serves as right if
  // `forward` lies along z too.
  if (glm::length(r) < 1e-5f) r = glm::cross(glm::vec3(0, 0, 1), f);
  if (glm::length(r) < 1e-5f) r = glm::vec3(1, 0, 0);
  r = glm::normalize(r);
  const glm::vec3 u = glm::cross(f, r);
  return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

Json ObjectJson(const std::string& name, const glm::vec3& position, const glm::quat& rotation) {
  Json o = Json::object();
  o["name"] = name;
  if (position != glm::vec3(0.f)) o["position"] = Vec3(position);
  const Json e = Euler(rotation);
  if (e != Json::array({0.0, 0.0, 0.0})) o["rotation"] = e;
  return o;
}

void AddComponent(Json& object, Json component) {
  // push_back turns the missing (null) entry into an array, so an object without components has no
  // such key.
  object["components"].push_back(std::move(component));
}

void AddChild(Json& object, Json child) {
  object["children"].push_back(std::move(child));
}

Json MeshObject(const std::string& name, const std::string& mesh, const std::string& material,
                bool collider) {
  Json o = ObjectJson(name, glm::vec3(0.f));
  AddComponent(o, {{"type", "MeshFilter"}, {"sharedMesh", mesh}});
  AddComponent(o, {{"type", "MeshRenderer"}, {"sharedMaterials", Json::array({material})}});
  if (collider) AddComponent(o, {{"type", "MeshCollider"}, {"sharedMesh", mesh}});
  return o;
}

}  // namespace track
