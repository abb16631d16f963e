/*
 * Turns mesh JSON into immutable shared meshes and back again. Load goes through one cache for the
 * process, which hands the JSON to FromJson. That function checks the keys first, then the float
 * arrays, then the indices, which can be judged only once the vertex count is known. The first
 * problem found ends the work, and the caller gets nullptr and a message that starts with the
 * source. ToJson writes the same layout, and Save puts it on disk without touching the cache.
 */
#include "platform/render/mesh_file.h"

#include <cmath>
#include <fstream>
#include <map>
#include <optional>

#include "platform/assets/field_codec.h"
#include "platform/assets/json_resource_cache.h"
#include "platform/assets/resource_path.h"
#include "platform/core/log.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

// Limit for one array, 2^26 or 67,108,864 entries. At three numbers a vertex that is at most
// 22,369,621 vertices, so an index checked against the count fits in 32 bits.
constexpr std::size_t kMaxNumbers = std::size_t{1} << 26;

JsonResourceCache<const Mesh>& Cache() {
  // Built on first use and never deleted, so code that runs while the program exits still finds
  // it.
  static auto* cache = new JsonResourceCache<const Mesh>("mesh");
  return *cache;
}

// Reads an optional flat array of finite numbers; `width` numbers make one element.
bool ReadNumbers(const Json& j, std::string_view key, std::size_t width, std::vector<float>& out,
                 std::string& error) {
  auto it = j.find(key);
  // A missing key is no error: `out` stays empty, which FromJson takes as no such data.
  if (it == j.end()) return true;
  if (!it->is_array()) {
    error = std::string(key) + ": expected an array of numbers";
    return false;
  }
  if (it->size() > kMaxNumbers) {
    error = std::string(key) + ": too many numbers (" + std::to_string(it->size()) + ")";
    return false;
  }
  if (it->size() % width != 0) {
    error = std::string(key) + ": " + std::to_string(it->size()) +
            " numbers is not a multiple of " + std::to_string(width);
    return false;
  }
  out.reserve(it->size());
  for (std::size_t i = 0; i < it->size(); ++i) {
    const Json& v = (*it)[i];
    // Tested as a double, before narrowing: a float ends near 3.4e38, so a value such as 1e39 is
    // refused here instead of overflowing in get<float>().
    if (!v.is_number() || !std::isfinite(v.get<double>()) || std::fabs(v.get<double>()) > 3.0e38) {
      error = std::string(key) + "[" + std::to_string(i) + "]: expected a finite number, got " +
              detail::DescribeJson(v);
      return false;
    }
    out.push_back(v.get<float>());
  }
  return true;
}

}  // namespace

SharedMesh MeshFile::FromJson(const Json& j, std::string_view source, std::string* error) {
  std::string err;
  auto fail = [&]() -> SharedMesh {
    if (error) *error = std::string(source) + ": " + err;
    return nullptr;
  };
  if (!j.is_object()) {
    err = "expected an object, got " + detail::DescribeJson(j);
    return fail();
  }
  // A misspelt optional key such as "normal" would otherwise load as a mesh without normals and no
  // message.
  for (const auto& [key, value] : j.items())
    if (key != "name" && key != "vertices" && key != "normals" && key != "uvs" &&
        key != "indices") {
      err = key + ": unknown key";
      return fail();
    }
  if (!j.contains("vertices") || !j.contains("indices")) {
    err = "a mesh needs \"vertices\" and \"indices\"";
    return fail();
  }
  Mesh mesh;
  if (auto it = j.find("name"); it != j.end()) {
    if (!it->is_string()) {
      err = "name: expected a string, got " + detail::DescribeJson(*it);
      return fail();
    }
    mesh.name = it->get<std::string>();
  }
  std::vector<float> vertices, normals, uvs;
  if (!ReadNumbers(j, "vertices", 3, vertices, err) ||
      !ReadNumbers(j, "normals", 3, normals, err) || !ReadNumbers(j, "uvs", 2, uvs, err))
    return fail();
  // Divides without remainder, since ReadNumbers let through multiples of 3 only: 12 numbers make
  // 4 vertices.
  const std::size_t count = vertices.size() / 3;
  if (!normals.empty() && normals.size() / 3 != count) {
    err = "normals: " + std::to_string(normals.size() / 3) + " normals for " +
          std::to_string(count) + " vertices";
    return fail();
  }
  if (!uvs.empty() && uvs.size() / 2 != count) {
    err = "uvs: " + std::to_string(uvs.size() / 2) + " texture coordinates for " +
          std::to_string(count) + " vertices";
    return fail();
  }
  for (std::size_t i = 0; i < count; ++i) {
    mesh.vertices.emplace_back(vertices[3 * i], vertices[3 * i + 1], vertices[3 * i + 2]);
    if (!normals.empty())
      mesh.normals.emplace_back(normals[3 * i], normals[3 * i + 1], normals[3 * i + 2]);
    if (!uvs.empty()) mesh.uvs.emplace_back(uvs[2 * i], uvs[2 * i + 1]);
  }

  // Relies on the contains() check above: operator[] on a const object must not be given a missing
  // key.
  const Json& indices = j["indices"];
  if (!indices.is_array()) {
    err = "indices: expected an array of vertex indices";
    return fail();
  }
  if (indices.size() % 3 != 0) {
    err = "indices: " + std::to_string(indices.size()) + " indices is not a multiple of 3";
    return fail();
  }
  if (indices.size() > kMaxNumbers) {
    err = "indices: too many indices (" + std::to_string(indices.size()) + ")";
    return fail();
  }
  mesh.indices.reserve(indices.size());
  for (std::size_t i = 0; i < indices.size(); ++i) {
    const Json& v = indices[i];
    // The parser stores 7 as unsigned, but JSON built in code from an int holds it as signed, so
    // both forms pass. -1 and 2.0 do not.
    if (!v.is_number_unsigned() && !(v.is_number_integer() && v.get<long long>() >= 0)) {
      err = "indices[" + std::to_string(i) + "]: expected a vertex index, got " +
            detail::DescribeJson(v);
      return fail();
    }
    const auto index = v.get<unsigned long long>();
    // Compared at full width, before the cast below could cut a large value down to a valid one:
    // 4294967296 would become 0. With no vertices, only an empty index list gets through.
    if (index >= count) {
      err = "indices[" + std::to_string(i) + "]: vertex " + std::to_string(index) +
            " does not exist (the mesh has " + std::to_string(count) + ")";
      return fail();
    }
    mesh.indices.push_back(static_cast<std::uint32_t>(index));
  }
  return std::make_shared<const Mesh>(std::move(mesh));
}

Json MeshFile::ToJson(const Mesh& mesh) {
  Json j = Json::object();
  j["name"] = mesh.name;
  auto flat = [](auto const& items, auto&& parts) {
    Json a = Json::array();
    for (const auto& item : items) parts(a, item);
    return a;
  };
  auto number = [](float f) { return detail::ShortestFloat(f); };
  j["vertices"] = flat(mesh.vertices, [&](Json& a, const glm::vec3& v) {
    a.push_back(number(v.x));
    a.push_back(number(v.y));
    a.push_back(number(v.z));
  });
  // Left out when empty, which reads back as the same empty list.
  if (!mesh.normals.empty())
    j["normals"] = flat(mesh.normals, [&](Json& a, const glm::vec3& v) {
      a.push_back(number(v.x));
      a.push_back(number(v.y));
      a.push_back(number(v.z));
    });
  if (!mesh.uvs.empty())
    j["uvs"] = flat(mesh.uvs, [&](Json& a, const glm::vec2& v) {
      a.push_back(number(v.x));
      a.push_back(number(v.y));
    });
  j["indices"] = mesh.indices;
  return j;
}

bool MeshFile::Save(const Mesh& mesh, const std::filesystem::path& file, std::string* error) {
  std::error_code ec;
  // The error code goes unread: if the folder could not be made, opening the file fails and
  // reports it.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) {
    if (error) *error = "cannot write " + file.string();
    return false;
  }
  out << ToJson(mesh).dump() << '\n';
  // Closing flushes what is still buffered, so a full disk may show only now; hence the second
  // test of the stream.
  out.close();
  if (!out) {
    if (error) *error = "cannot write " + file.string();
    return false;
  }
  return true;
}

SharedMesh MeshFile::Load(std::string_view resource, std::string* error) {
  return Cache().Load(resource, error, [](const Json& j, const std::string& file, std::string* e) {
    return FromJson(j, file, e);
  });
}

std::string MeshFile::ResourceOf(const Mesh* mesh) {
  return Cache().ResourceOf(mesh);
}

void MeshFile::ClearCache() {
  Cache().Clear();
}

}  // namespace engine
