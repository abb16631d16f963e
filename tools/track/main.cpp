// Track tool: builds environment scenes, waypoint sets, layout templates, meshes, materials, the
// overview timeline and the baked navmesh from compact track descriptions.
//
//   track_tool <assets-dir> <description.json>...
//
// Every output file is rewritten; the same descriptions always give the same bytes.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "level/track/track_builder.h"
#include "level/track/track_description.h"
#include "platform/nav/nav_build_settings.h"
#include "platform/nav/nav_mesh_data.h"

namespace {

bool WriteFile(const std::filesystem::path& file, const std::string& text, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) {
    *error = "cannot write " + file.string();
    return false;
  }
  return true;
}

// The navmesh the opponents' route guide and agents use: built for a car-sized agent.
engine::NavBuildSettings CarNavSettings() {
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

bool BuildOne(const std::filesystem::path& assets, const std::filesystem::path& source,
              std::string* error) {
  std::ifstream in(source, std::ios::binary);
  if (!in) {
    *error = "cannot read " + source.string();
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::optional<track::TrackDescription> d =
      track::TrackDescription::Parse(text.str(), source.string(), error);
  if (!d) return false;
  std::optional<track::BuiltTrack> built = track::TrackBuilder::Build(*d, error);
  if (!built) {
    *error = source.string() + ": " + *error;
    return false;
  }
  for (const auto& [path, contents] : built->files)
    if (!WriteFile(assets / path, contents, error)) return false;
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
  std::filesystem::create_directories(nav_file.parent_path(), ec);
  if (!nav->Save(nav_file, error)) return false;
  std::printf("%s: %zu files, navmesh %d tiles\n", d->environment.c_str(), built->files.size() + 1,
              nav->TileCount());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: track_tool <assets-dir> <description.json>...\n");
    return 2;
  }
  for (int i = 2; i < argc; ++i) {
    std::string error;
    if (!BuildOne(argv[1], argv[i], &error)) {
      std::fprintf(stderr, "track_tool: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
