#pragma once
// Mesh files: assets/<resource>.json, written by the content tools (the track tool's road meshes)
// and read through a resource path (MeshFile::Load("Meshes/Beach/Road")). One JSON object with flat
// number arrays:
//
//   {"name": "Road",
//    "vertices": [x0, y0, z0, x1, y1, z1, ...],
//    "normals":  [...]   optional, three numbers per vertex,
//    "uvs":      [...]   optional, two numbers per vertex,
//    "indices":  [0, 1, 2, ...]   three per triangle, cross(b - a, c - a) pointing outward}
//
// Counts that do not match, an index past the last vertex or a value that is not a finite number
// are load errors naming the file and the array entry.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <string_view>

#include <glm/common.hpp>  // before mesh.h, which uses glm::min without it

#include "platform/core/mesh.h"

namespace engine {

class MeshFile {
 public:
  // The shared mesh of a file: the same object on every call. nullptr with `error` (and a logged
  // error) when the file is missing or malformed.
  static SharedMesh Load(std::string_view resource, std::string* error = nullptr);
  // `source` names the mesh in errors.
  static SharedMesh FromJson(const nlohmann::ordered_json& json, std::string_view source,
                             std::string* error);
  static nlohmann::ordered_json ToJson(const Mesh& mesh);
  static bool Save(const Mesh& mesh, const std::filesystem::path& file, std::string* error);
  // The resource path a mesh was loaded from, "" for a mesh made in code.
  static std::string ResourceOf(const Mesh* mesh);
  // Forgets loaded meshes (tests); meshes still in use stay alive.
  static void ClearCache();
};

}  // namespace engine
