#pragma once
// Objects read from JSON resource files under assets/ (materials, meshes), each file parsed once:
// the resource path is resolved (and refused outside assets/), the object cached by the resolved
// file, and a failure logged as "Cannot load <kind> <resource>: <why>".
//
//   static auto* cache = new JsonResourceCache<Material>("material");
//   return cache->Load(resource, error, [&](const Json& j, const std::string& file, std::string* e)
//   {
//     return Material::FromJson(j, file, e);
//   });

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/assets/resource_path.h"
#include "platform/core/log.h"

namespace engine {

template <class T>
class JsonResourceCache {
 public:
  // Reads the object from the file's JSON (`file` names it in errors); nullptr and `error` when
  // the JSON is no such object.
  using Parse = std::function<std::shared_ptr<T>(const nlohmann::ordered_json& json,
                                                 const std::string& file, std::string* error)>;

  explicit JsonResourceCache(std::string kind) : kind_(std::move(kind)) {}

  std::shared_ptr<T> Load(std::string_view resource, std::string* error, const Parse& parse) {
    std::string local_error;
    std::string& err = error ? *error : local_error;
    auto refused = [&] {
      err = "the resource path '" + std::string(resource) + "' is not allowed";
      return nullptr;
    };
    // An object already read is found by the path's letters; only a file about to be read has
    // its links followed to check it stays inside the assets folder.
    std::optional<std::filesystem::path> file = ResourceFile(resource, ".json");
    if (!file) return refused();
    const std::string key = file->lexically_normal().string();
    if (auto it = entries_.find(key); it != entries_.end()) return it->second.object;
    file = ResolveResource(resource, ".json");
    if (!file) return refused();
    std::optional<nlohmann::ordered_json> json = LoadJsonFile(*file, &err);
    std::shared_ptr<T> object = json ? parse(*json, file->string(), &err) : nullptr;
    if (!object) {
      Log::Errorf("Cannot load {} {}: {}", kind_, resource, err);
      return nullptr;
    }
    entries_.emplace(key, Entry{std::string(resource), object});
    return object;
  }

  // The resource path a cached object was loaded from; "" for one not loaded here.
  std::string ResourceOf(const T* object) const {
    for (const auto& [file, entry] : entries_)
      if (entry.object.get() == object) return entry.resource;
    return {};
  }

  void Clear() { entries_.clear(); }

 private:
  struct Entry {
    std::string resource;
    std::shared_ptr<T> object;
  };
  std::string kind_;
  std::map<std::string, Entry, std::less<>> entries_;  // by resolved file
};

}  // namespace engine
