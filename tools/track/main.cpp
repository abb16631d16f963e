// Track tool: builds environment scenes, waypoint sets, layout templates, meshes, materials, the
// overview timeline and the baked navmesh from compact track descriptions.
//
//   track_tool <assets-dir> <description.json>...           writes every output file
//   track_tool --check <assets-dir> <description.json>...   exit 1 unless the folder holds exactly
//                                                           what the descriptions make
//
// The same descriptions always give the same bytes.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "level/track/track_builder.h"
#include "level/track/track_description.h"
#include "platform/nav/nav_build_settings.h"
#include "platform/nav/nav_mesh_data.h"

namespace {

// Declared early because Emit, defined before it, calls it.
bool WriteFile(const std::filesystem::path& file, const std::string& text, std::string* error);

// Binary mode keeps the bytes untouched, which the exact comparison in check mode relies on. A
// file that cannot be opened gives nullopt, distinct from an empty file's empty string.
std::optional<std::string> ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Writes, or in check mode compares with what is there.
bool Emit(const std::filesystem::path& file, const std::string& text, bool check,
          std::string* error) {
  if (check) {
    // An empty optional never equals a string, so a missing file is reported as a difference too.
    if (ReadFile(file) != text) {
      *error = file.string() + " differs from what the description makes (run track_tool)";
      return false;
    }
    return true;
  }
  return WriteFile(file, text, error);
}

bool WriteFile(const std::filesystem::path& file, const std::string& text, std::string* error) {
  std::error_code ec;
  // The error code is ignored because a folder that could not be made shows up as a failed open
  // below.
  std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing before the test flushes the buffer, so a late write error such as a full disk is still
  // caught.
  out.close();
  if (!out) {
    *error = "cannot write " + file.string();
    return false;
  }
  return true;
}

// The navmesh the opponents' route guide and agents use: built for a car-sized agent.
engine::NavBuildSettings CarNavSettings() {
  // The agent radius is two cells wide and the climb three cell heights, so keep these in step
  // when changing the cell sizes. Both modes build with these values; after a change, rerun the
  // tool or the check will fail for navmeshes that come out different.
  engine::NavBuildSettings s;
  s.agentRadius = 1.2f;
  s.agentHeight = 2.f;
  s.agentMaxClimb = 0.6f;
  s.agentMaxSlope = 40.f;
  s.cellSize = 0.6f;
  s.cellHeight = 0.2f;
  s.tileSize = 128;
  s.edgeMaxLength = 24.f;
  return s;
}

// Parses the description, builds the track, emits its files, then bakes and emits the navmesh. The
// first failure ends the run with false, and in write mode files already written stay on disk.
bool BuildOne(const std::filesystem::path& assets, const std::filesystem::path& source, bool check,
              std::string* error) {
  const std::optional<std::string> text = ReadFile(source);
  if (!text) {
    *error = "cannot read " + source.string();
    return false;
  }
  std::optional<track::TrackDescription> d =
      track::TrackDescription::Parse(*text, source.string(), error);
  if (!d) return false;
  // Build is not given the source path, unlike Parse, so its error gets the path as a prefix here.
  std::optional<track::BuiltTrack> built = track::TrackBuilder::Build(*d, error);
  if (!built) {
    *error = source.string() + ": " + *error;
    return false;
  }
  for (const auto& [path, contents] : built->files)
    if (!Emit(assets / path, contents, check, error)) return false;
  if (check) {
    // Nothing left over in the environment's own folders.
    for (const char* folder : {"Levels", "Meshes", "Materials", "Timelines"}) {
      const std::filesystem::path dir = assets / folder / d->environment;
      std::error_code ec;
      // With an error code, a folder that does not exist yields an empty range instead of
      // throwing, so an environment need not have all four.
      for (const auto& entry : std::filesystem::recursive_directory_iterator(dir, ec)) {
        if (!entry.is_regular_file()) continue;
        // Made relative to the assets folder with forward slashes, to match the keys of
        // built->files on every platform.
        const std::string rel = std::filesystem::relative(entry.path(), assets).generic_string();
        // The navmesh is emitted separately and is not looked up here, so its path must lie
        // outside these four folders unless files lists it.
        if (!built->files.count(rel)) {
          *error = entry.path().string() + " is not made by the description any more; delete it";
          return false;
        }
      }
    }
  }
  std::vector<engine::NavBuildSource> sources;
  for (const engine::Mesh& m : built->navInput)
    sources.push_back({std::make_shared<const engine::Mesh>(m)});
  std::shared_ptr<engine::NavMeshData> nav =
      engine::NavMeshData::Build(sources, CarNavSettings(), error);
  if (!nav) {
    *error = source.string() + ": navmesh: " + *error;
    return false;
  }
  const std::filesystem::path nav_file =
      assets / (built->navResource + std::string(engine::NavMeshData::kFileExtension));
  std::error_code ec;
  if (check) {
    // The navmesh is serialised through Save, which takes a path, so check mode saves it to a
    // temporary file and compares those bytes, leaving the assets untouched.
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("track_tool_" + d->environment + ".navmesh");
    if (!nav->Save(scratch, error)) return false;
    const std::optional<std::string> made = ReadFile(scratch);
    // Removed before the comparison so that a mismatch does not leave it behind.
    std::filesystem::remove(scratch, ec);
    if (!made || !Emit(nav_file, *made, true, error)) return false;
    return true;
  }
  // Save does not go through WriteFile, so the parent folder is created here.
  std::filesystem::create_directories(nav_file.parent_path(), ec);
  if (!nav->Save(nav_file, error)) return false;
  // The extra one counts the navmesh.
  std::printf("%s: %zu files, navmesh %d tiles\n", d->environment.c_str(), built->files.size() + 1,
              nav->TileCount());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const bool check = argc > 1 && std::string(argv[1]) == "--check";
  // Index of the assets folder; descriptions start right after it. With --check, that is argument
  // 2 and then 3 onwards, and at least one description is required.
  const int first = check ? 2 : 1;
  if (argc < first + 2) {
    std::fprintf(stderr, "usage: track_tool [--check] <assets-dir> <description.json>...\n");
    return 2;
  }
  for (int i = first + 1; i < argc; ++i) {
    std::string error;
    // Stops at the first failing description, so later ones are neither written nor checked. Exit
    // code 1 means such a failure, 2 a wrong command line.
    if (!BuildOne(argv[first], argv[i], check, &error)) {
      std::fprintf(stderr, "track_tool: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
