#pragma once
// Small builders for the scene and template files the track tool writes. Numbers are rounded
// (positions to millimetres, angles to hundredths of a degree, colours to 1/10000) so the files
// stay small and the same description always gives the same bytes.

#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "platform/core/color.h"

namespace track {

using Json = nlohmann::ordered_json;

double Rounded(double value, double unit);
Json Vec3(const glm::vec3& v);
// Euler degrees of a rotation, in the engine's convention.
Json Euler(const glm::quat& q);
Json ColorJson(const engine::Color& c);
std::string HexOf(const engine::Color& c);
// A rotation whose forward (+z) is `forward` and whose up is as close to `up` as it can be.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up);

// {"name": ..., "position": ..., "rotation": ..., "components": [], "children": []}, leaving out
// a zero rotation.
Json ObjectJson(const std::string& name, const glm::vec3& position,
                const glm::quat& rotation = glm::quat(1, 0, 0, 0));
void AddComponent(Json& object, Json component);
void AddChild(Json& object, Json child);

// A visible (and optionally solid) mesh: MeshFilter, MeshRenderer and a MeshCollider.
Json MeshObject(const std::string& name, const std::string& mesh, const std::string& material,
                bool collider);

}  // namespace track
