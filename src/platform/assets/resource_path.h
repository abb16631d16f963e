#pragma once
// Resource paths name files under the assets folder: "ScriptableObject/CarData" is
// <assets>/ScriptableObject/CarData.json. They never reach outside it: absolute paths, "." and
// ".." segments, backslashes, empty segments and control characters are rejected with a logged
// error, and so is anything that resolves (through links) outside the folder.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// SetAssetsRoot, else the STUNTCAR_ASSETS environment variable, else the built-in folder.
std::filesystem::path AssetsRoot();
// An empty path goes back to the environment or the built-in folder.
void SetAssetsRoot(const std::filesystem::path& root);

std::optional<std::filesystem::path> ResolveResource(std::string_view resource,
                                                     std::string_view extension = ".json");
// The file a resource path names, from its letters alone (the same rejections logged), without
// asking the file system where links lead: the key of an object already read, which needs no
// second look at the disk. A file about to be read goes through ResolveResource.
std::optional<std::filesystem::path> ResourceFile(std::string_view resource,
                                                  std::string_view extension = ".json");

// One file or folder name (a car name from saved data, say): not empty, no separators, no "..",
// not ".", no control characters.
bool IsSafeName(std::string_view name);

// Errors name the file, and for bad JSON the line and column.
std::optional<nlohmann::ordered_json> LoadJsonFile(const std::filesystem::path& file,
                                                   std::string* error);

}  // namespace engine
