#pragma once
// Data assets: records authored as assets/<resource>.json, read strictly, loaded once and shared
// for the whole run (the game changes them in place). A record may define
// `bool Validate(std::string* error) const` to check values the types cannot (a divisor that
// must not be 0, an index that must be in range); a false result fails the load.

#include <concepts>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>

#include "platform/assets/record_json.h"

namespace engine {

template <class T>
concept ValidatedRecord = requires(const T& record, std::string* error) {
  { record.Validate(error) } -> std::convertible_to<bool>;
};

namespace detail {

std::shared_ptr<void> FindDataAsset(std::string_view resource, std::type_index type);
// Keeps the first asset stored under the key and returns it.
std::shared_ptr<void> StoreDataAsset(std::string_view resource, std::type_index type,
                                     std::shared_ptr<void> asset);
// Resolves and parses the file; logs and returns nullopt on failure.
std::optional<nlohmann::ordered_json> ReadDataAssetJson(std::string_view resource,
                                                        std::string* file);
void LogDataAssetError(std::string_view resource, const std::string& file,
                       const std::string& error);

}  // namespace detail

// nullptr (with a logged error naming the file and field) when the asset is missing or bad.
template <class T>
std::shared_ptr<T> LoadDataAsset(std::string_view resource) {
  const std::type_index type(typeid(T));
  if (auto cached = detail::FindDataAsset(resource, type))
    return std::static_pointer_cast<T>(cached);

  std::string file;
  std::optional<nlohmann::ordered_json> json = detail::ReadDataAssetJson(resource, &file);
  if (!json) return nullptr;
  std::string error;
  std::optional<T> record = FromJson<T>(*json, &error, /*strict=*/true);
  if (!record) {
    detail::LogDataAssetError(resource, file, error);
    return nullptr;
  }
  if constexpr (ValidatedRecord<T>) {
    bool valid = false;
    try {
      valid = record->Validate(&error);
    } catch (const std::exception& e) {
      error = e.what();
    }
    if (!valid) {
      detail::LogDataAssetError(resource, file, error.empty() ? "failed validation" : error);
      return nullptr;
    }
  }
  auto asset = std::make_shared<T>(std::move(*record));
  return std::static_pointer_cast<T>(detail::StoreDataAsset(resource, type, std::move(asset)));
}

// Forgets every loaded asset (tests); assets still held elsewhere stay alive.
void ClearDataAssetCache();

}  // namespace engine
