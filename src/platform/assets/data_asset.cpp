#include "platform/assets/data_asset.h"

#include <map>
#include <mutex>
#include <utility>

#include "platform/assets/resource_path.h"
#include "platform/core/log.h"

namespace engine {
namespace {

using Key = std::pair<std::string, std::type_index>;

struct Cache {
  std::mutex mutex;
  std::map<Key, std::shared_ptr<void>, std::less<>> assets;
};

Cache& TheCache() {
  static Cache* cache = new Cache();  // never destroyed: assets may be reached during exit
  return *cache;
}

}  // namespace

namespace detail {

std::shared_ptr<void> FindDataAsset(std::string_view resource, std::type_index type) {
  Cache& c = TheCache();
  std::lock_guard lock(c.mutex);
  auto it = c.assets.find(Key(std::string(resource), type));
  return it == c.assets.end() ? nullptr : it->second;
}

std::shared_ptr<void> StoreDataAsset(std::string_view resource, std::type_index type,
                                     std::shared_ptr<void> asset) {
  Cache& c = TheCache();
  std::lock_guard lock(c.mutex);
  // Loading happens outside the lock (Validate may load other assets); if two threads raced,
  // the first one stored wins so everyone shares one object.
  auto [it, inserted] = c.assets.try_emplace(Key(std::string(resource), type), std::move(asset));
  return it->second;
}

std::optional<nlohmann::ordered_json> ReadDataAssetJson(std::string_view resource,
                                                        std::string* file) {
  std::optional<std::filesystem::path> path = ResolveResource(resource, ".json");
  if (!path) return std::nullopt;  // already logged
  *file = path->string();
  std::string error;
  std::optional<nlohmann::ordered_json> json = LoadJsonFile(*path, &error);
  if (!json) Log::Errorf("Cannot load data asset {}: {}", resource, error);
  return json;
}

void LogDataAssetError(std::string_view resource, const std::string& file,
                       const std::string& error) {
  Log::Errorf("Cannot load data asset {}: {}: {}", resource, file, error);
}

}  // namespace detail

void ClearDataAssetCache() {
  Cache& c = TheCache();
  std::lock_guard lock(c.mutex);
  c.assets.clear();
}

}  // namespace engine
