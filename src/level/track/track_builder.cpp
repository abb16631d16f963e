#include "level/track/track_builder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>

#include "level/layout/track_layers.h"
#include "level/track/centre_line.h"
#include "level/track/jump_check.h"
#include "level/track/marker_builder.h"
#include "level/track/marker_kinds.h"
#include "level/track/mesh_writer.h"
#include "level/track/prop_kinds.h"
#include "level/track/road_mesh_builder.h"
#include "level/track/scene_json.h"
#include "platform/render/mesh_file.h"

namespace track {

namespace {

constexpr int kCheckpointLayer = 16;
constexpr int kIgnoreRaycastLayer = 2;
constexpr float kStartAhead = 4;  // the start checkpoint lies at least this far ahead of the car
constexpr float kGridRow = 8;     // metres between grid rows
constexpr float kCarLift = 0.5f;  // start poses sit this far above the road surface
constexpr int kGridSize = 7;      // opponents' start poses in every layout
constexpr float kLineBehindGrid = 4;  // metres from the grid's last row back to the lap line
constexpr float kSpeedLookAhead = 60;
constexpr float kJumpLookAhead = 250;   // metres before a jump or ramp its speed is prepared for
constexpr float kGentleBraking = 3.5f;  // m/s^2 a driver is asked to brake at before a jump
constexpr float kAfterJump = 40;        // metres beyond a landing the jump's speed still holds
constexpr int kRespawnEvery = 3;        // checkpoints between respawn volumes (about 75 m)
constexpr float kRunUpMargin = 15;  // metres before a jump's approach where a reset may put a car
constexpr float kLaneBlend = 45;    // metres over which a route moves across to a new lane
// Share of a route's usual offset it keeps over a jump: the routes close in on the centre, so
// the straight run from the last waypoint before the jump to the first beyond it stays on the
// road, and the car leaves the lip near its middle.
constexpr float kJumpLaneShare = 0.3f;
constexpr float kNavJumpHalfWidth = 3.5f;  // the navmesh's half width over a jump's stretch
constexpr float kRampClearance = 1.6f;     // metres between a route and a ramp's side or the edge
constexpr float kBrakeZoneRadius = 10;     // each brake zone before a jump holds its speed
constexpr float kBrakeZoneSpacing = 15;

// Deterministic random numbers (splitmix64): the same seed gives the same props everywhere.
class Dice {
 public:
  explicit Dice(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    state_ += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Keeps the top 24 bits, which a float holds exactly, and divides by 2^24. The result lies in
  // [0, 1) and cannot round up to 1.
  float Unit() { return static_cast<float>(Next() >> 40) / static_cast<float>(1u << 24); }
  float Range(float a, float b) { return a + (b - a) * Unit(); }

 private:
  std::uint64_t state_;
};

struct Line {
  std::string name;
  const RoadDescription* road = nullptr;
  CentreLine line;
  std::string layout;  // the layout a course belongs to ("" for an environment road)
  int firstCheckpoint = 0;
  std::vector<float> checkpoints;  // distances along the line
  std::vector<int> routes;         // indices into the environment's opponent routes
  std::vector<std::vector<float>> routeDistances;
  std::vector<std::vector<float>> routeLanes;  // sideways offset of each route waypoint
  int firstRacePoint = -1;
  std::vector<float> racePoints;
  std::vector<SpeedWindow> zones;  // jumps and ramps: the speeds their landings allow
};

// The number is padded to four digits, so 7 gives CP0007. Object names and the paths that refer to
// them both come from here and have to agree.
std::string CheckpointName(int index) {
  return fmt::format("CP{:04d}", index);
}

// Rounds a mesh the way the scene files round positions, so rebuilt files compare equal.
engine::Mesh RoundedMesh(engine::Mesh mesh) {
  for (glm::vec3& v : mesh.vertices)
    v = {static_cast<float>(track::Rounded(v.x, 1000)),
         static_cast<float>(track::Rounded(v.y, 1000)),
         static_cast<float>(track::Rounded(v.z, 1000))};
  for (glm::vec3& n : mesh.normals)
    n = {static_cast<float>(track::Rounded(n.x, 10000)),
         static_cast<float>(track::Rounded(n.y, 10000)),
         static_cast<float>(track::Rounded(n.z, 10000))};
  return mesh;
}

std::string Dump(const Json& j) {
  return j.dump(1) + "\n";
}

bool InZone(const CentreLine& line, const SpeedWindow& z, float distance) {
  return line.Ahead(z.start, line.Wrap(distance)) <= line.Ahead(z.start, z.end);
}

// 1 from `from` to `to` along the line, falling to 0 over `blend` metres either side.
float Closeness(const CentreLine& line, float from, float to, float distance, float blend) {
  from = line.Wrap(from);
  to = line.Wrap(to);
  const float d = line.Wrap(distance);
  const float in = line.Ahead(from, d);
  if (in >= 0 && in <= line.Ahead(from, to)) return 1;
  float gap = 1e9f;
  if (const float before = line.Ahead(d, from); before >= 0) gap = std::min(gap, before);
  if (const float after = line.Ahead(to, d); after >= 0) gap = std::min(gap, after);
  return std::clamp(1 - gap / blend, 0.f, 1.f);
}

// Fastest a car keeps its wheels on the road over a crest here (km/h): on a convex stretch the
// road falls away faster than gravity pulls a car down beyond sqrt(g / curvature). Both lanes
// count, so a bank easing in or out (one edge rising, the other dropping) is a crest too.
float CrestSpeed(const CentreLine& line, float distance) {
  constexpr float kSpan = 6;  // metres either side
  float sharpest = 0;
  for (float lane : {-3.f, 0.f, 3.f}) {
    auto height = [&](float d) {
      const CentreSample s = line.At(d);
      return (s.position + s.right * lane).y;
    };
    if (!line.closed() && (distance < kSpan || distance + kSpan > line.length())) continue;
    if (!line.Drivable(distance - kSpan) || !line.Drivable(distance + kSpan)) continue;
    const float bend =
        (height(distance + kSpan) - 2 * height(distance) + height(distance - kSpan)) /
        (kSpan * kSpan);
    sharpest = std::max(sharpest, -bend);
  }
  if (sharpest < 1e-4f) return 240.f;
  return 0.85f * std::sqrt(9.81f / sharpest) * 3.6f;
}

// Speed an opponent can hold here (km/h): a friction circle in bends, slower over crests; over a
// jump or a ramp the speed its landing allows, slowing for it ahead of time.
float TargetSpeed(const CentreLine& line, const std::vector<SpeedWindow>& zones, float distance) {
  float speed = 240;
  for (float ahead = 0; ahead <= kSpeedLookAhead; ahead += 5) {
    const float d = distance + ahead;
    if (!line.closed() && d > line.length()) break;
    const CentreSample s = line.At(d);
    const float k = std::abs(s.curvature);
    if (k > 1e-4f) speed = std::min(speed, std::sqrt(1.1f * 9.81f / k) * 3.6f);
    speed = std::min(speed, CrestSpeed(line, d));
  }
  for (const SpeedWindow& z : zones) {
    if (!z.gap) continue;  // the routes run beside a ramp
    // Braking for a jump starts early enough for a driver that brakes gently: the waypoints
    // before it step down along that curve.
    const float ahead = line.Ahead(line.Wrap(distance), z.start);
    if (ahead <= kJumpLookAhead && (line.closed() || z.start >= distance)) {
      const float v = z.target / 3.6f;
      speed = std::min(speed, std::sqrt(v * v + 2 * kGentleBraking * ahead) * 3.6f);
    }
    // Just beyond the landing the driver still asks for about the jump's speed, so it does not
    // open the throttle wide on the kicker.
    const float beyond = line.Ahead(z.end, line.Wrap(distance));
    if (z.gap && beyond <= kAfterJump) speed = std::min(speed, z.target + 10.f);
  }
  speed = std::clamp(speed, 70.f, 240.f);
  for (const SpeedWindow& z : zones)
    if (InZone(line, z, distance)) {
      if (z.gap)
        speed = std::clamp(z.target, z.from, z.to);
      else  // no faster than a car knocked onto the ramp could fly off it
        speed = std::min(speed, z.to);
    }
  return std::round(speed);
}

// Colours of the materials a palette leaves out.
engine::Color DefaultColour(const std::string& name) {
  static const std::map<std::string, std::uint32_t> table = {
      {"Road", 0x45464CFF},
      {"Dirt", 0x8A6A44FF},
      {"Snow", 0xEEF3F8FF},
      {"WinterRoad", 0x6E7682FF},
      {"None", 0x7A7F72FF},
      {"KerbA", 0xD83A2EFF},
      {"KerbB", 0xF4F4F0FF},
      {"Wall", 0xB8BCC4FF},
      {"Side", 0x8C8F96FF},
      {"Ground", 0x7FA35AFF},
      {"Sea", 0x2C7FB8C0},
      {"Checkpoint", 0xFFD23C66},
      {"Ramp", 0xF2A81DFF},
      {"Gate", 0x2B2D33FF},
      {"Banner", 0xE8E8E8FF},
      {"Trunk", 0x7A5533FF},
      {"Leaves", 0x3E8E3AFF},
      {"Cactus", 0x4F8A3CFF},
      {"Rock", 0x8E8274FF},
      {"Needles", 0x2F5E3AFF},
      {"Metal", 0x9DA3AAFF},
      {"Lamp", 0xFFF2C0FF},
      {"Building", 0xC9B79CFF},
      {"Roof", 0x8B3A2FFF},
      {"Tyre", 0x1E1E22FF},
      {"Cone", 0xFF7A1AFF},
      {"Wood", 0x9C6B3EFF},
      {"Umbrella", 0xE84C6AFF},
      {"Pillar", 0xB0B3BAFF},
      {"Billboard", 0x3A7BD5FF},
      {"Buoy", 0xFF5533FF},
      {"Dune", 0xE0C08AFF},
      {"CheckpointYellow", 0xFFC40099},
      {"CheckpointGreen", 0x2EE05A99},
      {"CheckpointFinal", 0x1FA84FCC},
      {"BlueNitro", 0x2F7BFFFF},
      {"OrangeNitro", 0xFF8A1EFF},
      {"Coin", 0xF2C230FF},
      {"Star", 0xFFE14DFF},
      {"Water", 0x3F8FD6FF},
      {"Mud", 0x5A4028FF},
      {"Tunnel", 0x5E6068FF},
      {"TunnelRoof", 0x44464DFF},
      {"Fan", 0xD8DCE2FF},
      {"Spring", 0xE84040FF},
      {"Portal0", 0x2F7BFFFF},
      {"Portal1", 0x2FD36BFF},
      {"Portal2", 0xFF3B3BFF},
      {"Portal3", 0xFFD23CFF},
      {"Portal4", 0xFF6BD2FF},
  };
  auto it = table.find(name);
  return engine::Color::FromHex(it != table.end() ? it->second : 0xFF00FFFFu, true);
}

// Three quarters of the road's width, held between 6 and 20 m: a 12 m road gives 9, a 6 m road 6
// and a 30 m road 20.
float Radius(const RoadDescription& road) {
  return std::clamp(road.width * 0.75f, 6.f, 20.f);
}

class Builder {
 public:
  Builder(const TrackDescription& d) : d_(d), env_(d.environment) {}

  std::optional<BuiltTrack> Run(std::string* error) {
    if (!BuildLines(error) || !PlaceCheckpoints(error)) return std::nullopt;
    PlaceRoutes();
    Json scene = Scene();
    if (!marker_error_.empty()) {
      Fail(error, marker_error_);
      return std::nullopt;
    }
    bool portals = false;
    for (const LayoutDescription& l : d_.layouts) portals = portals || HasPortals(l.markers);
    WriteSkies(portals);
    Json objects = Json::array({scene});
    for (const std::string& t : d_.templates) objects.push_back({{"template", t}});
    out_.files["scenes/" + env_ + ".json"] = Dump(Json{{"objects", objects}});
    out_.files["Waypoints/" + env_ + ".json"] = Dump(Json{{"object", Waypoints()}});
    out_.files["Timelines/" + env_ + "/Overview.json"] = Dump(Overview());
    for (const LayoutDescription& l : d_.layouts) {
      std::optional<Json> layout = Layout(l, error);
      if (!layout) return std::nullopt;
      const std::string resource =
          l.resource.empty() ? "Levels/" + env_ + "/" + l.name : l.resource;
      out_.files[resource + ".json"] = Dump(Json{{"object", *layout}});
    }
    WriteMaterials();
    out_.navResource = "NavMesh/" + env_;
    return std::move(out_);
  }

 private:
  // Always returns false, so a bool step can fail and report in one statement. `error` may be
  // null. The environment's name goes in front of the message.
  bool Fail(std::string* error, const std::string& message) {
    if (error) *error = env_ + ": " + message;
    return false;
  }

  // A ground size of zero means the environment has no ground plane. The road meshes then get no
  // height for embankments to go down to, and props keep the height of their road.
  std::optional<float> Ground() const {
    return d_.ground.size > 0 ? std::optional<float>(d_.ground.height) : std::nullopt;
  }

  // The pointer is into `lines_` and stays valid only while no further line is added.
  Line* LineNamed(const std::string& name) {
    for (Line& l : lines_)
      if (l.name == name) return &l;
    return nullptr;
  }

  void AddLine(const std::string& name, const RoadDescription& road, CentreLine line,
               const std::string& layout) {
    Line l;
    l.name = name;
    l.road = &road;
    l.line = std::move(line);
    l.layout = layout;
    lines_.push_back(std::move(l));
  }

  // Each jump and ramp of a line gets the window of speeds that land it on the road. A road the
  // opponents race on (it has routes) with one that no car can be sure to pass is refused; a
  // stunt course of the player's own keeps its hard jumps.
  bool CheckJumps(Line& l, std::string* error) {
    const bool raced = !l.road->aiLines.empty();
    std::string why;
    auto take = [&](std::optional<SpeedWindow> w) {
      if (w) l.zones.push_back(*w);
      return w || !raced;
    };
    for (const GapPiece& g : l.line.gaps())
      if (!take(JumpCheck::Gap(l.line, g, &why)))
        return Fail(error, "road \"" + l.name + "\": " + why);
    for (const FeatureDescription& f : l.road->features)
      if (f.type == "ramp" && !take(JumpCheck::Ramp(l.line, f, &why)))
        return Fail(error, "road \"" + l.name + "\": " + why);
    return true;
  }

  bool BuildLines(std::string* error) {
    for (std::size_t i = 0; i < d_.roads.size(); ++i) {
      std::optional<CentreLine> line = CentreLine::Build(
          d_.roads[i], glm::vec3(0.f), fmt::format("roads[{}]", i), error, Ground());
      if (!line) return Fail(error, error ? *error : "");
      AddLine(d_.roads[i].name, d_.roads[i], std::move(*line), "");
      if (!CheckJumps(lines_.back(), error)) return false;
    }
    for (std::size_t i = 0; i < d_.layouts.size(); ++i) {
      const LayoutDescription& l = d_.layouts[i];
      if (!l.course) continue;
      if (LineNamed(l.name))
        return Fail(error, fmt::format("layouts[{}].name: \"{}\" is also a road", i, l.name));
      std::optional<CentreLine> line = CentreLine::Build(
          *l.course, l.origin.v, fmt::format("layouts[{}].course", i), error, Ground());
      if (!line) return Fail(error, error ? *error : "");
      AddLine(l.name, *l.course, std::move(*line), l.name);
      if (!CheckJumps(lines_.back(), error)) return false;
    }
    return true;
  }

  // Checkpoints every `checkpointSpacing` metres of drivable road, one path for the whole
  // environment: each line's checkpoints follow each other, a closed line's last leads to its
  // first.
  bool PlaceCheckpoints(std::string* error) {
    // Runs on across the lines, so each checkpoint has one number in the whole environment.
    int next = 0;
    for (Line& l : lines_) {
      const CentreLine& c = l.line;
      const float spacing = l.road->checkpointSpacing;
      std::vector<float> candidates;
      if (c.closed()) {
        // The spacing is stretched or squeezed to divide the lap evenly: 1000 m at 45 m gives 22
        // checkpoints 45.45 m apart, with no short gap where the lap closes. A lap gets at least 8
        // candidates.
        const int n = std::max(8, static_cast<int>(std::lround(c.length() / spacing)));
        for (int k = 0; k < n; ++k)
          candidates.push_back(c.length() * static_cast<float>(k) / static_cast<float>(n));
      } else {
        // An open road has its first checkpoint at 8 m and its last no later than 4 m before the
        // end. The last one is added separately if more than 0.4 of a spacing is left over: 100 m
        // at 30 m gives 8, 38 and 68, and as 28 m remain to 96, that is added too.
        for (float d = 8; d <= c.length() - 4; d += spacing) candidates.push_back(d);
        if (candidates.empty() || c.length() - 4 - candidates.back() > spacing * 0.4f)
          candidates.push_back(c.length() - 4);
      }
      // The road must also be drivable 2 m before and after, which keeps checkpoints off the very
      // edge of a jump or loop. Dropped candidates leave a wider gap and are not replaced, hence
      // the counts checked below.
      for (float d : candidates)
        if (c.Drivable(d) && c.Drivable(d - 2) && c.Drivable(d + 2)) l.checkpoints.push_back(d);
      if (c.closed() && l.checkpoints.size() < 8)
        return Fail(error, "road \"" + l.name +
                               "\" is too short for a lap: it needs room for 8 checkpoints");
      if (l.checkpoints.size() < 2)
        return Fail(error, "road \"" + l.name + "\" has no room for two checkpoints");
      l.firstCheckpoint = next;
      next += static_cast<int>(l.checkpoints.size());
    }
    // Checkpoints of two roads close together would count a car on one road as passing the
    // other's (and change its path rule and surface): roads and courses keep apart.
    for (std::size_t a = 0; a < lines_.size(); ++a)
      for (std::size_t b = a + 1; b < lines_.size(); ++b)
        for (float da : lines_[a].checkpoints)
          for (float db : lines_[b].checkpoints) {
            const glm::vec3 pa = lines_[a].line.At(da).position,
                            pb = lines_[b].line.At(db).position;
            const glm::vec2 flat(pa.x - pb.x, pa.z - pb.z);
            // Plan distance and height are tested apart, so one road may cross over another if it
            // runs at least 10 m higher.
            if (glm::length(flat) < 30 && std::abs(pa.y - pb.y) < 10)
              return Fail(
                  error,
                  fmt::format("the checkpoints of \"{}\" and \"{}\" overlap near ({:.0f}, {:.0f})",
                              lines_[a].name, lines_[b].name, pa.x, pa.z));
          }
    return true;
  }

  // A car put back at a route waypoint, or at a respawn volume, starts from standstill: none
  // lies on a jump's run-up, kicker or gap, where it could not reach the speed to clear it. The
  // last waypoint before a jump sits at the start of its run-up instead; from there the driver
  // heads straight over the jump for the first one beyond the landing.
  bool InJump(const Line& l, float d) const {
    for (const SpeedWindow& z : l.zones)
      if (z.gap && InZone(l.line, {0, 0, 0, l.line.Wrap(z.start - kRunUpMargin), z.end}, d))
        return true;
    return false;
  }

  // A car put back here would stand on a jump's run-up or on a ramp.
  bool NoRespawn(const Line& l, float d) const {
    if (InJump(l, d)) return true;
    for (const SpeedWindow& z : l.zones)
      if (z.ramp && InZone(l.line, {0, 0, 0, l.line.Wrap(z.lip - 20), l.line.Wrap(z.lip + 5)}, d))
        return true;
    return false;
  }

  // The last waypoint before a jump at the start of its run-up and the first beyond it just past
  // the landing; the regular ones too close to those go.
  void KeepOutOfJumps(const Line& l, std::vector<float>& ds) const {
    std::vector<float> fixed;
    for (const SpeedWindow& z : l.zones)
      if (z.gap) {
        fixed.push_back(l.line.Wrap(z.start - kRunUpMargin));
        fixed.push_back(z.end);
      }
    std::vector<float> kept = fixed;
    const float spacing = l.road->aiSpacing;
    for (float d : ds) {
      if (InJump(l, d)) continue;
      bool crowded = false;
      for (float f : fixed)
        crowded = crowded || std::abs(l.line.Ahead(f, d)) < 0.4f * spacing ||
                  std::abs(l.line.Ahead(d, f)) < 0.4f * spacing;
      if (!crowded) kept.push_back(d);
    }
    std::sort(kept.begin(), kept.end());
    ds = kept;
  }

  // A route's sideways offset here: its own lane, closing in on the centre over a jump, and moved
  // to the free side of the road past a ramp (the routes spread over it in their order).
  float Lane(const Line& l, std::size_t k, float d) const {
    const std::vector<float>& lines = l.road->aiLines;
    const float own = lines[k];
    float lane = own;
    for (const SpeedWindow& z : l.zones) {
      if (z.gap) {
        const float w = Closeness(l.line, z.start - kRunUpMargin, z.end, d, kLaneBlend);
        lane += (own * kJumpLaneShare - lane) * w;
      } else if (z.ramp) {
        const float half = l.line.At(z.lip).width / 2 - kRampClearance;
        const float left_room = (z.left - kRampClearance) - (-half);
        const float right_room = half - (z.right + kRampClearance);
        const float from = left_room >= right_room ? -half : z.right + kRampClearance;
        const float to = left_room >= right_room ? z.left - kRampClearance : half;
        if (to < from) continue;  // no room beside it: the routes go over it
        const std::size_t rank = static_cast<std::size_t>(
            std::count_if(lines.begin(), lines.end(), [&](float o) { return o < own; }));
        const float free_lane = from + (to - from) * (static_cast<float>(rank) + 0.5f) /
                                           static_cast<float>(lines.size());
        const float w = Closeness(l.line, z.start + 25, z.lip + 10, d, kLaneBlend);
        lane += (free_lane - lane) * w;
      }
    }
    return lane;
  }

  void PlaceRoutes() {
    int race = 0;
    for (Line& l : lines_) {
      const CentreLine& c = l.line;
      for (std::size_t k = 0; k < l.road->aiLines.size(); ++k) {
        std::vector<float> ds;
        const float spacing = l.road->aiSpacing;
        const int n = std::max(4, static_cast<int>(std::lround(c.length() / spacing)));
        for (int i = 0; i < n; ++i)
          ds.push_back(c.closed() ? c.length() * static_cast<float>(i) / static_cast<float>(n)
                                  : std::min(c.length(), spacing * static_cast<float>(i)));
        KeepOutOfJumps(l, ds);
        std::vector<float> lanes;
        for (float d : ds) lanes.push_back(Lane(l, k, d));
        l.routes.push_back(static_cast<int>(routes_.size()));
        l.routeDistances.push_back(ds);
        l.routeLanes.push_back(lanes);
        routes_.push_back({&l, k});
      }
      if (c.closed() && l.layout.empty()) {
        const int n = std::max(4, static_cast<int>(std::lround(c.length() / l.road->raceSpacing)));
        for (int i = 0; i < n; ++i)
          l.racePoints.push_back(c.length() * static_cast<float>(i) / static_cast<float>(n));
        l.firstRacePoint = race;
        race += n;
      }
    }
  }

  // Notes the name so that WriteMaterials writes a file for it. A material path put together
  // elsewhere would point at a file that is never made.
  std::string Material(const std::string& name) {
    materials_.insert(name);
    return "Materials/" + env_ + "/" + name;
  }

  // Stores the mesh file and returns its path without the extension, the form objects refer to.
  // Files are keyed by name, so a second mesh of the same name would replace the first.
  std::string AddMesh(const std::string& name, engine::Mesh mesh) {
    const std::string resource = "Meshes/" + env_ + "/" + name;
    mesh.name = name;
    out_.files[resource + ".json"] =
        engine::MeshFile::ToJson(RoundedMesh(std::move(mesh))).dump() + "\n";
    return resource;
  }

  // A wedge on the road: its slope rises over `length` to `height`.
  engine::Mesh Ramp(const CentreLine& c, const FeatureDescription& f) {
    MeshWriter w("Ramp");
    // Feature positions are given along the drawn road and have to be converted before they are
    // used as distances on the line.
    const float d0 = c.DistanceOfDrawn(f.at), d1 = c.DistanceOfDrawn(f.at + f.length);
    // Eight steps make nine cross sections, so the wedge follows the bend, slope and tilt of the
    // road under it.
    constexpr int kSteps = 8;
    std::vector<std::array<glm::vec3, 4>> rings;  // bottom left, top left, top right, bottom right
    const float roll = std::tan(glm::radians(f.roll));
    for (int k = 0; k <= kSteps; ++k) {
      const float t = static_cast<float>(k) / kSteps;
      const CentreSample s = c.At(d0 + (d1 - d0) * t);
      const float half = (f.width > 0 ? f.width : s.width) / 2;
      // The base is sunk 5 cm into the road. As the top is at least 2 cm above the base, the slope
      // starts 3 cm below the surface and the wheels meet no step.
      const glm::vec3 centre = s.position + s.right * f.offset - s.up * 0.05f;
      const float h = f.height * t;
      // Roll raises the left edge and lowers the right in proportion to the height. At h = 1 m and
      // 10 degrees (tan 0.176) the edges are 1.176 and 0.824 m high. The 2 cm minimum keeps the
      // side faces from collapsing at the low end, where h is 0.
      const float hl = std::max(0.02f, h * (1 + roll)), hr = std::max(0.02f, h * (1 - roll));
      rings.push_back({centre - s.right * half, centre - s.right * half + s.up * hl,
                       centre + s.right * half + s.up * hr, centre + s.right * half});
    }
    for (int k = 0; k < kSteps; ++k) {
      const auto& a = rings[static_cast<std::size_t>(k)];
      const auto& b = rings[static_cast<std::size_t>(k) + 1];
      const glm::vec3 along = b[0] - a[0];
      const glm::vec3 up = glm::normalize(glm::cross(b[2] - a[1], a[2] - a[1]) * -1.f);
      w.FlatQuad(a[1], b[1], b[2], a[2],
                 glm::dot(up, glm::cross(a[3] - a[0], along)) > 0 ? up : -up);
      const glm::vec3 left = glm::normalize(a[0] - a[3]);
      w.FlatQuad(a[0], b[0], b[1], a[1], left);
      w.FlatQuad(a[3], a[2], b[2], b[3], -left);
    }
    const auto& e = rings.back();
    const glm::vec3 back = glm::normalize(rings.back()[0] - rings[kSteps - 1][0]);
    // Closes the high end with an upright face. The underside gets no faces.
    w.FlatQuad(e[0], e[1], e[2], e[3], back);
    return w.Take();
  }

  void AddRoadObjects(Line& l, Json& parent) {
    // Over a raced jump's stretch the navmesh is a narrow strip down the middle: a driver's
    // planned path would otherwise cut the inside of a bend and leave the lip at its edge.
    std::vector<std::pair<float, float>> narrow;
    if (!l.road->aiLines.empty())
      for (const SpeedWindow& z : l.zones)
        if (z.gap) narrow.emplace_back(l.line.Wrap(z.start - kRunUpMargin), z.end);
    const RoadMeshes m =
        RoadMeshBuilder::Build(l.line, *l.road, Ground(), narrow, kNavJumpHalfWidth);
    for (const auto& [type, mesh] : m.surfaces) {
      const std::string name = l.name + RoadTypeName(type);
      AddChild(parent, MeshObject(name, AddMesh(name, mesh), Material(RoadTypeName(type)), true));
    }
    const std::pair<const engine::Mesh*, const char*> parts[] = {
        {&m.kerbA, "KerbA"}, {&m.kerbB, "KerbB"}, {&m.walls, "Wall"}, {&m.sides, "Side"}};
    for (const auto& [mesh, part] : parts) {
      if (mesh->indices.empty()) continue;
      const std::string name = l.name + part;
      const bool solid = std::string(part) == "Wall" || std::string(part) == "Side";
      Json object = MeshObject(name, AddMesh(name, *mesh), Material(part), solid);
      if (solid) object["layer"] = kBarrierLayer;
      AddChild(parent, object);
    }
    if (!m.lipEdges.indices.empty()) {
      const std::string name = l.name + "LipEdge";
      AddChild(parent, MeshObject(name, AddMesh(name, m.lipEdges), Material("Side"), false));
    }
    if (!m.navInput.indices.empty()) out_.navInput.push_back(m.navInput);
    int ramp = 0;
    for (const FeatureDescription& f : l.road->features)
      if (f.type == "ramp") AddRamp(l, f, ramp++, parent);
  }

  void AddRamp(Line& l, const FeatureDescription& f, int index, Json& parent) {
    const std::string name = fmt::format("{}Ramp{}", l.name, index);
    engine::Mesh mesh = Ramp(l.line, f);
    out_.navInput.push_back(mesh);
    Json ramp = MeshObject(name, AddMesh(name, std::move(mesh)), Material("Ramp"), true);
    // A tilted wedge is the set's curved ramp.
    AddComponent(ramp, {{"type", "RampModel"}, {"Type", f.roll != 0 ? 1 : 0}});
    AddChild(parent, ramp);
    // The road's own ramps stay: the opponents' routes and the navmesh are built over them.
    // A ramp the set switches (`set` ramps) goes into the scene's ramp set.
    if (l.layout.empty() && f.set) ramps_.push_back("Environment/Roads/" + name);
  }

  MarkerContext Markers(const std::string& root) {
    MarkerContext m;
    m.environment = env_;
    m.rootPath = root;
    m.material = [this](const std::string& name) { return Material(name); };
    m.fogColor = d_.palette.fogColor.value;
    m.fogDensity = d_.palette.fogDensity;
    return m;
  }

  bool HasPortals(const std::vector<MarkerDescription>& markers) {
    for (const MarkerDescription& m : markers)
      if (m.kind == "Portal") return true;
    return false;
  }

  // The sky list of the scene, and the portals' own skies, tunnel and materials.
  void WriteSkies(bool portals) {
    const engine::Color base = d_.palette.background.value;
    const auto names = MarkerBuilder::SkyNames();
    for (std::size_t i = 0; i < names.size(); ++i)
      out_.files["Materials/" + env_ + "/" + names[i] + ".json"] =
          Dump(MarkerBuilder::Sky(static_cast<int>(i), base));
    if (!portals) return;
    out_.files[std::string(MarkerBuilder::kPortalTunnel) + ".json"] =
        Dump(Json{{"object", MarkerBuilder::PortalTunnel()}});
    const std::uint32_t colours[] = {0x2F7BFFFF, 0x2FD36BFF, 0xFF3B3BFF, 0xFFD23CFF, 0xFF6BD2FF};
    for (int i = 0; i < 5; ++i) {
      const engine::Color c = engine::Color::FromHex(colours[i], true);
      out_.files[fmt::format("Materials/Portal/Sky{}.json", i)] =
          Dump(MarkerBuilder::Sky(0, engine::Color{c.r * 0.5f, c.g * 0.5f, c.b * 0.6f, 1}));
      Json m = {{"shader", "Standard"},
                {"colors", {{"_Color", HexOf(c)}, {"_EmissionColor", HexOf(c)}}},
                {"keywords", Json::array({"_EMISSION"})}};
      out_.files[fmt::format("Materials/Portal/Tunnel{}.json", i)] = Dump(m);
    }
    out_.files["Materials/Portal/Car.json"] =
        Dump(Json{{"shader", "Standard"}, {"colors", {{"_Color", "#D8DCE2FF"}}}});
  }

  // Distance from a point to the nearest road centre, in the horizontal plane.
  float RoadClearance(const glm::vec3& p) const {
    float best = 1e9f;
    for (const Line& l : lines_) {
      const auto& s = l.line.samples();
      // Only every third sample is looked at, so the result can come out slightly too large
      // between samples. The courses of all layouts are in `lines_` too, so environment props also
      // keep clear of them.
      for (std::size_t i = 0; i < s.size(); i += 3) {
        const glm::vec3 d = s[i].position - p;
        // Half the width is taken off, so the result counts from the road's edge: 10 m from the
        // centre of a 12 m road gives 4, and a point on the road gives a negative value.
        best = std::min(best, std::sqrt(d.x * d.x + d.z * d.z) - s[i].width / 2);
      }
    }
    return best;
  }

  void AddProps(const std::vector<PropGroup>& groups, Json& parent, Dice& dice,
                const std::string& prefix) {
    int index = 0;
    const float half_ground = d_.ground.size > 0 ? d_.ground.size / 2 - 10 : 1e9f;
    for (const PropGroup& g : groups) {
      const PropKind& kind = *PropKindNamed(g.kind);   // checked before the build
      std::vector<std::pair<glm::vec3, float>> spots;  // position, yaw
      if (g.placement == "at") {
        for (const Triple& t : g.at)
          spots.push_back({t.v + glm::vec3(0, d_.ground.height, 0), dice.Range(0, 360)});
      } else {
        std::vector<const Line*> candidates;
        for (const Line& l : lines_)
          if (g.road.empty() || l.name == g.road) candidates.push_back(&l);
        if (candidates.empty()) continue;
        const bool along = g.placement == "along";
        const int count =
            along ? static_cast<int>(candidates[0]->line.length() / g.spacing) : g.count;
        const int tries = along ? count : count * 20;
        for (int t = 0; t < tries && static_cast<int>(spots.size()) < count; ++t) {
          const Line& l = along ? *candidates[0] : *candidates[dice.Next() % candidates.size()];
          const float at =
              along ? g.spacing * static_cast<float>(t) : dice.Range(0, l.line.length());
          const CentreSample s = l.line.At(at);
          float side = dice.Unit() < 0.5f ? -1.f : 1.f;
          if (g.side == "left") side = -1;
          if (g.side == "right") side = 1;
          const float off = s.width / 2 + (along ? g.near : dice.Range(g.near, g.far));
          const glm::vec3 flat_right = glm::normalize(glm::vec3(s.right.x, 0, s.right.z));
          glm::vec3 p = s.position + flat_right * (side * off);
          if (Ground()) p.y = d_.ground.height;
          if (std::abs(p.x) > half_ground || std::abs(p.z) > half_ground) continue;
          if (RoadClearance(p) < g.near * 0.9f) continue;
          spots.push_back({p, dice.Range(0, 360)});
        }
      }
      for (const auto& [p, yaw] : spots) {
        Json o = ObjectJson(fmt::format("{}{}{:03d}", prefix, g.kind, index++), p,
                            glm::quat(glm::radians(glm::vec3(0, yaw, 0))));
        for (const PropPart& part : kind.parts) {
          Json c = ObjectJson(part.name, part.offset * g.scale);
          c["scale"] = Vec3(part.scale * g.scale);
          AddComponent(c, {{"type", "MeshFilter"}, {"sharedMesh", part.mesh}});
          AddComponent(c, {{"type", "MeshRenderer"},
                           {"sharedMaterials", Json::array({Material(part.material)})}});
          if (part.solid) {
            Json box = {{"type", "BoxCollider"}, {"size", {{"x", 1}, {"y", 1}, {"z", 1}}}};
            if (part.mesh == "Cylinder") box["size"]["y"] = 2;
            AddComponent(c, box);
          }
          if (part.lightRange > 0 && Glows(part.material)) AddChild(c, LampLight(part, g.scale));
          AddChild(o, c);
        }
        AddChild(parent, o);
      }
    }
  }

  Json Scene() {
    // The same root name in every environment, so the level's shared templates find
    // "Environment/AITraffic" and "Environment/EnvironmentBoundaries" in each.
    Json env = ObjectJson("Environment", glm::vec3(0.f));
    const PaletteDescription& p = d_.palette;
    AddComponent(env, {{"type", "SceneRenderSettings"},
                       {"fog", p.fog},
                       {"fogColor", ColorJson(p.fogColor.value)},
                       {"fogMode", "ExponentialSquared"},
                       {"fogDensity", Rounded(p.fogDensity, 100000)},
                       {"ambientSkyColor", ColorJson(p.ambientSky.value)},
                       {"ambientEquatorColor", ColorJson(p.ambientEquator.value)},
                       {"ambientGroundColor", ColorJson(p.ambientGround.value)},
                       {"ambientIntensity", Rounded(p.ambientIntensity, 1000)}});
    // Colour, intensity and angle are the palette's.
    Json sun = ObjectJson("Sun", glm::vec3(0, 300, 0), glm::quat(glm::radians(p.sunRotation.v)));
    AddComponent(sun, {{"type", "Light"},
                       {"lightType", "Directional"},
                       {"color", ColorJson(p.sunColor.value)},
                       {"intensity", Rounded(p.sunIntensity, 1000)},
                       {"range", 5000}});
    AddChild(env, sun);

    if (d_.ground.size > 0) {
      // A little below the roads laid on it, so the road is what the wheels touch.
      Json ground = ObjectJson("Ground", glm::vec3(0, d_.ground.height - 0.05f, 0));
      ground["scale"] = Vec3(glm::vec3(d_.ground.size / 10, 1, d_.ground.size / 10));
      AddComponent(ground, {{"type", "MeshFilter"}, {"sharedMesh", "Plane"}});
      AddComponent(ground, {{"type", "MeshRenderer"},
                            {"sharedMaterials", Json::array({Material(d_.ground.material)})}});
      AddComponent(ground, {{"type", "BoxCollider"},
                            {"center", {{"x", 0}, {"y", -0.25}, {"z", 0}}},
                            {"size", {{"x", 10}, {"y", 0.5}, {"z", 10}}}});
      AddChild(env, ground);
    }
    if (d_.ground.seaSize > 0) {
      Json sea =
          ObjectJson("Sea", d_.ground.seaCenter.v + glm::vec3(0, d_.ground.height - 0.6f, 0));
      sea["scale"] = Vec3(glm::vec3(d_.ground.seaSize / 10, 1, d_.ground.seaSize / 10));
      AddComponent(sea, {{"type", "MeshFilter"}, {"sharedMesh", "Plane"}});
      AddComponent(sea,
                   {{"type", "MeshRenderer"}, {"sharedMaterials", Json::array({Material("Sea")})}});
      AddChild(env, sea);
      // A car that leaves the land falls into the sea's fall volume and is put back; over the
      // land the volume lies under the ground.
      Json reset =
          ObjectJson("SeaReset", d_.ground.seaCenter.v + glm::vec3(0, d_.ground.height - 4, 0));
      AddComponent(reset,
                   {{"type", "BoxCollider"},
                    {"isTrigger", true},
                    {"size", FieldVec3(glm::vec3(d_.ground.seaSize, 6, d_.ground.seaSize))}});
      AddComponent(reset, {{"type", "GroundReset"}});
      AddChild(env, reset);
    }

    Json roads = ObjectJson("Roads", glm::vec3(0.f));
    for (Line& l : lines_)
      if (l.layout.empty()) AddRoadObjects(l, roads);
    AddChild(env, roads);

    Dice dice(d_.seed);
    Json props = ObjectJson("Props", glm::vec3(0.f));
    AddProps(d_.props, props, dice, "");
    if (props.contains("children")) AddChild(env, props);

    std::vector<MarkerSet> sets;
    for (const Line& l : lines_)
      if (l.layout.empty() && !l.road->markers.empty()) sets.push_back({&l.line, &l.road->markers});
    Json objects = MarkerBuilder::Build(sets, Markers("Environment"), &marker_error_);
    bool breakables = false;
    if (!objects.is_null()) {
      for (const Json& child : objects["children"])
        if (child["name"] == "Breakables") breakables = true;
      AddChild(env, objects);
    }
    Json skies = Json::array();
    for (const std::string& sky : MarkerBuilder::SkyNames())
      skies.push_back("Materials/" + env_ + "/" + sky);
    AddComponent(env, {{"type", "SkyBoxManager"}, {"TotalSkyBox", skies}});
    if (!ramps_.empty() || breakables)
      AddComponent(env, {{"type", "RampManager"},
                         {"AllRamps", ramps_},
                         {"WreckableProps", breakables ? Json("Environment/TrackObjects/Breakables")
                                                       : Json(nullptr)}});
    if (d_.dynamicSky) {
      Json sky = ObjectJson("DynamicSky", glm::vec3(0.f));
      AddComponent(sky,
                   {{"type", "DynamicSky"}, {"ssgUvRotateSpeed", 1}, {"ssgUvRotateDistance", 1}});
      AddChild(env, sky);
    }

    if (d_.boundaries) AddChild(env, Boundaries());
    if (std::optional<Json> traffic = Traffic()) AddChild(env, *traffic);

    Json nav = ObjectJson("NavMesh", glm::vec3(0.f));
    AddComponent(nav, {{"type", "NavMeshSurface"}, {"navMeshData", "NavMesh/" + env_}});
    AddChild(env, nav);
    return env;
  }

  // Two lanes a quarter of the road's width either side of its centre, both in the driving
  // direction, along every closed environment road. An environment without one still gets the
  // (laneless) traffic object, which every level refers to.
  std::optional<Json> Traffic() {
    Json root = ObjectJson("AITraffic", glm::vec3(0.f));
    root["active"] = false;
    AddComponent(root, {{"type", "RoadTraffic"}, {"vehicleTemplates", d_.trafficTemplates}});
    for (const Line& l : lines_) {
      if (!l.layout.empty() || !l.line.closed()) continue;
      // Side 1 is right of the centre and becomes Lane0, side -1 is left and becomes Lane1. On a
      // 12 m road they run 3 m from the centre.
      for (int side : {1, -1}) {
        Json lane = ObjectJson(fmt::format("{}Lane{}", l.name, side > 0 ? 0 : 1), glm::vec3(0.f));
        AddComponent(lane,
                     {{"type", "TrafficLane"}, {"loop", true}, {"speedLimit", d_.trafficSpeed}});
        // One point about every 20 m and at least 8. The lane is a loop, so no point repeats the
        // first at the end.
        const int n = std::max(8, static_cast<int>(std::lround(l.line.length() / 20)));
        for (int i = 0; i < n; ++i) {
          const CentreSample s =
              l.line.At(l.line.length() * static_cast<float>(i) / static_cast<float>(n));
          AddChild(lane,
                   ObjectJson(fmt::format("P{:03d}", i),
                              s.position + s.right * (static_cast<float>(side) * s.width / 4)));
        }
        AddChild(root, lane);
      }
    }
    return root;
  }

  // Bounds of every road in the horizontal plane.
  std::pair<glm::vec3, glm::vec3> RoadBounds(bool courses) const {
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const Line& l : lines_) {
      if (!courses && !l.layout.empty()) continue;
      for (const CentreSample& s : l.line.samples()) {
        lo = glm::min(lo, s.position);
        hi = glm::max(hi, s.position);
      }
    }
    // With no matching line the limits never moved and are still inside out. Both become the
    // origin then, which Overview recognises by lo == hi.
    if (lo.x > hi.x) lo = hi = glm::vec3(0.f);
    return {lo, hi};
  }

  // Walls around the whole environment; the level switches them on after the start.
  Json Boundaries() {
    auto [lo, hi] = RoadBounds(true);
    const float margin = 60;
    lo -= glm::vec3(margin, 0, margin);
    hi += glm::vec3(margin, 0, margin);
    // The margin may reach beyond the ground's edge, so the walls are pulled back to it. Heights
    // are left alone.
    if (d_.ground.size > 0) {
      const float half = d_.ground.size / 2;
      lo = glm::max(lo, glm::vec3(-half, lo.y, -half));
      hi = glm::min(hi, glm::vec3(half, hi.y, half));
    }
    const float height = 30, y = (lo.y + hi.y) / 2;
    // The walls reach 30 m below the lowest and 30 m above the highest road point: roads between 0
    // and 10 m give a centre at 5 and a span of 70, from -30 to 40.
    const float span_y = hi.y - lo.y + 2 * height;
    Json b = ObjectJson("EnvironmentBoundaries", glm::vec3(0.f));
    b["active"] = false;
    const glm::vec3 c = (lo + hi) * 0.5f, size = hi - lo;
    const struct {
      const char* name;
      glm::vec3 centre, size;
    } walls[] = {{"North", {c.x, y, hi.z}, {size.x + 2, span_y, 2}},
                 {"South", {c.x, y, lo.z}, {size.x + 2, span_y, 2}},
                 {"East", {hi.x, y, c.z}, {2, span_y, size.z + 2}},
                 {"West", {lo.x, y, c.z}, {2, span_y, size.z + 2}}};
    for (const auto& w : walls) {
      Json o = ObjectJson(w.name, w.centre);
      AddComponent(o, {{"type", "BoxCollider"},
                       {"size",
                        {{"x", Rounded(w.size.x, 1000)},
                         {"y", Rounded(w.size.y, 1000)},
                         {"z", Rounded(w.size.z, 1000)}}}});
      AddChild(b, o);
    }
    return b;
  }

  Json Checkpoint(const Line& l, std::size_t k) {
    const int index = l.firstCheckpoint + static_cast<int>(k);
    const CentreSample s = l.line.At(l.checkpoints[k]);
    Json o = ObjectJson(CheckpointName(index), s.position, LookRotation(s.forward, s.up));
    o["layer"] = kCheckpointLayer;
    // Wide of the road by 8 m on each side: a car that runs wide in a bend still passes.
    const float across = s.width + 2 * (l.road->kerbs ? l.road->kerbWidth : 0) + 16;
    AddComponent(o, {{"type", "BoxCollider"},
                     {"isTrigger", true},
                     {"center", {{"x", 0}, {"y", 3.5}, {"z", 0}}},
                     {"size", {{"x", Rounded(across, 1000)}, {"y", 8}, {"z", 3}}}});
    AddComponent(o, {{"type", "VXT_Waypoint"},
                     {"targetSpeed", TargetSpeed(l.line, l.zones, l.checkpoints[k])},
                     {"radius", Radius(*l.road)}});
    Json next = Json::array();
    const std::size_t n = l.checkpoints.size();
    if (k + 1 < n || l.line.closed())
      next.push_back("Waypoints/PlayerWayPoint/" +
                     CheckpointName(l.firstCheckpoint + static_cast<int>((k + 1) % n)));
    AddComponent(o, {{"type", "WayPointCheckPoint"},
                     {"NextPossibleCheckPoint", next},
                     {"RoadType", static_cast<int>(s.surface)},
                     {"Type", 0}});
    AddChild(o, CheckpointGate(s.width + 2 * (l.road->kerbs ? l.road->kerbWidth : 0)));
    return o;
  }

  // What the player sees of a checkpoint: a line across the whole road under a gate of two posts
  // at its edges and a bar over it. The pieces are one mesh, shared by every gate of a width, so
  // a gate costs the scene one object, as a plain marker did.
  Json CheckpointGate(float road) {
    const std::string name = fmt::format("CheckpointGate{}", static_cast<int>(road * 100 + 0.5f));
    auto [mesh, added] = gate_meshes_.try_emplace(name);
    if (added) {
      MeshWriter w(name);
      const float post_x = road / 2 + 0.3f;
      Box(w, {0, 0.04f, 0}, {road, 0.04f, 1.2f});
      Box(w, {-post_x, 2.6f, 0}, {0.35f, 5.2f, 0.35f});
      Box(w, {post_x, 2.6f, 0}, {0.35f, 5.2f, 0.35f});
      Box(w, {0, 5.35f, 0}, {2 * post_x + 0.35f, 0.5f, 0.35f});
      mesh->second = AddMesh(name, w.Take());
    }
    return MeshObject("Marker", mesh->second, Material("Checkpoint"), false);
  }

  // A box of `size` about `centre`, its faces flat-shaded.
  static void Box(MeshWriter& w, const glm::vec3& centre, const glm::vec3& size) {
    const glm::vec3 h = size * 0.5f;
    auto corner = [&](float x, float y, float z) { return centre + glm::vec3(x, y, z) * h; };
    for (int axis = 0; axis < 3; ++axis)
      for (float side : {-1.f, 1.f}) {
        glm::vec3 n(0.f);
        n[axis] = side;
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        glm::vec3 q[4];
        const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
        for (int k = 0; k < 4; ++k) {
          glm::vec3 c(0.f);
          c[axis] = side;
          c[u] = su[k];
          c[v] = sv[k];
          q[k] = corner(c.x, c.y, c.z);
        }
        w.FlatQuad(q[0], q[1], q[2], q[3], n);
      }
  }

  Json Waypoints() {
    Json root = ObjectJson("Waypoints", glm::vec3(0.f));
    Json player = ObjectJson("PlayerWayPoint", glm::vec3(0.f));
    Json list = Json::array();
    for (const Line& l : lines_)
      for (std::size_t k = 0; k < l.checkpoints.size(); ++k) {
        AddChild(player, Checkpoint(l, k));
        list.push_back("Waypoints/PlayerWayPoint/" +
                       CheckpointName(l.firstCheckpoint + static_cast<int>(k)));
      }
    AddComponent(player, {{"type", "VXT_AIWaypointsContainer"}, {"waypoints", list}});

    Json ai = ObjectJson("AIWayPoints", glm::vec3(0.f));
    Json ai_list = Json::array();
    for (const auto& [line, k] : routes_) {
      const std::string name = fmt::format("{}Route{}", line->name, k);
      Json route = ObjectJson(name, glm::vec3(0.f));
      Json points = Json::array();
      const auto& ds = line->routeDistances[k];
      for (std::size_t i = 0; i < ds.size(); ++i) {
        const CentreSample s = line->line.At(ds[i]);
        const glm::vec3 p = s.position + s.right * line->routeLanes[k][i] + s.up * kCarLift;
        Json w = ObjectJson(fmt::format("WP{:03d}", i), p);
        AddComponent(w, {{"type", "VXT_Waypoint"},
                         {"targetSpeed", TargetSpeed(line->line, line->zones, ds[i])},
                         {"radius", Radius(*line->road)}});
        AddChild(route, w);
        points.push_back(fmt::format("Waypoints/AIWayPoints/{}/WP{:03d}", name, i));
      }
      AddComponent(route, {{"type", "VXT_AIWaypointsContainer"}, {"waypoints", points}});
      AddChild(ai, route);
      ai_list.push_back(
          {{"WayPointsContainer", "Waypoints/AIWayPoints/" + name}, {"StartingIndex", 0}});
    }

    Json race = ObjectJson("RaceWayPoints", glm::vec3(0.f));
    Json race_list = Json::array();
    for (const Line& l : lines_)
      for (std::size_t i = 0; i < l.racePoints.size(); ++i) {
        const CentreSample s = l.line.At(l.racePoints[i]);
        const std::string name = fmt::format("RP{:03d}", l.firstRacePoint + static_cast<int>(i));
        AddChild(race,
                 ObjectJson(name, s.position + s.up * kCarLift, LookRotation(s.forward, s.up)));
        race_list.push_back("Waypoints/RaceWayPoints/" + name);
      }

    Json overview = ObjectJson("Overview", glm::vec3(0.f));
    AddComponent(overview,
                 {{"type", "PlayableDirector"},
                  {"playableAsset", "Timelines/" + env_ + "/Overview"},
                  {"bindings", Json::array({{{"track", "OverviewCam"}, {"path", "OverviewCam"}},
                                            {{"track", "CamPath"}, {"path", "OverviewCam"}}})}});
    Json cam = ObjectJson("OverviewCam", glm::vec3(0.f));
    cam["active"] = false;
    AddComponent(cam, {{"type", "Camera"},
                       {"fieldOfView", 50},
                       {"farClipPlane", 3000},
                       {"backgroundColor", ColorJson(d_.palette.background.value)}});
    AddChild(overview, cam);
    Json cutscene = ObjectJson("CutSceneObjects", glm::vec3(0.f));
    cutscene["active"] = false;

    AddComponent(root, {{"type", "WayPointsManager"},
                        {"AmbianceType", d_.ambiance},
                        {"PlayerWayPoint", "Waypoints/PlayerWayPoint"},
                        {"AIWayPoints", ai_list},
                        {"RaceWayPoints", race_list},
                        {"EnvironmentOverviewMainCam", "Waypoints/Overview/OverviewCam"},
                        {"_timelineDirector", "Waypoints/Overview"},
                        {"DoTurnOffFogOnCutscene", d_.turnOffFogOnCutscene},
                        {"CutSceneObj", "Waypoints/CutSceneObjects"}});
    AddChild(root, player);
    if (!routes_.empty()) AddChild(root, ai);
    if (std::optional<Json> zones = BrakeZones()) AddChild(root, *zones);
    if (!race_list.empty()) AddChild(root, race);
    AddChild(root, overview);
    AddChild(root, cutscene);
    return root;
  }

  // Brake zones along each raced jump's approach and kicker, from the end of its run-up to the
  // lip: a driver faster than the jump's speed there brakes (its waypoints lie too far apart for
  // their own speeds to hold it). None reaches another road.
  std::optional<Json> BrakeZones() const {
    Json root = ObjectJson("AIBrakeZones", glm::vec3(0.f));
    int index = 0;
    for (const Line& l : lines_) {
      if (l.road->aiLines.empty()) continue;
      for (const SpeedWindow& z : l.zones) {
        if (!z.gap) continue;
        const float length = l.line.Ahead(z.start, z.lip) - 3;
        for (float at = -5; at <= length; at += kBrakeZoneSpacing) {
          const CentreSample s = l.line.At(z.start + at);
          if (NearOtherRoad(l, s.position, kBrakeZoneRadius + 5)) continue;
          Json o = ObjectJson(fmt::format("BrakeZone{:02d}", index++), s.position + s.up);
          AddComponent(o, {{"type", "VXT_AIBrakeZone"},
                           {"targetSpeed", z.target},
                           {"distance", kBrakeZoneRadius}});
          AddChild(root, o);
        }
      }
    }
    if (index == 0) return std::nullopt;
    return root;
  }

  bool NearOtherRoad(const Line& own, const glm::vec3& p, float reach) const {
    for (const Line& l : lines_) {
      if (&l == &own) continue;
      for (const CentreSample& s : l.line.samples())
        if (glm::length(s.position - p) < reach + s.width / 2) return true;
    }
    return false;
  }

  int RouteIndex(const Line* line, std::size_t k) const {
    for (std::size_t i = 0; i < routes_.size(); ++i)
      if (routes_[i].first == line && routes_[i].second == k) return static_cast<int>(i);
    return -1;
  }

  // The road the overview follows: the longest closed environment road, else the longest one;
  // none where every road belongs to a layout.
  const Line* OverviewLine() const {
    const Line* best = nullptr;
    for (int pass = 0; pass < 2 && !best; ++pass)
      for (const Line& l : lines_) {
        if (!l.layout.empty() || (pass == 0 && !l.line.closed())) continue;
        if (!best || l.line.length() > best->line.length()) best = &l;
      }
    return best;
  }

  // Without environment roads (each level brings its own course) the camera tracks past the
  // courses one after the other, looking at the middle of each from the same side, height and
  // distance (`ahead`, `height`, `side` as for a road).
  Json CourseKeys(float ahead, float height, float side) {
    std::vector<glm::vec3> middles;
    for (const Line& l : lines_)
      if (!l.layout.empty()) middles.push_back(l.line.At(0.5f * l.line.length()).position);
    if (middles.empty()) return Json::array();
    if (middles.size() == 1) middles.push_back(middles.front() + glm::vec3(2.f * side, 0, 0));
    const glm::vec3 offset(side, height, -ahead);
    Json keys = Json::array();
    for (std::size_t i = 0; i < middles.size(); ++i) {
      const float t = middles.size() > 1 ? static_cast<float>(i) / (middles.size() - 1) : 0.f;
      const glm::vec3 target = middles[i] + glm::vec3(0, 1, 0);
      keys.push_back(Key(d_.overviewDuration * t, target + offset, target));
    }
    return keys;
  }

  static Json Key(float time, const glm::vec3& cam, const glm::vec3& target) {
    const glm::vec3 look = target - cam;
    const float yaw = glm::degrees(std::atan2(look.x, look.z));
    const float pitch =
        glm::degrees(std::atan2(-look.y, std::sqrt(look.x * look.x + look.z * look.z)));
    return {
        {"time", Rounded(time, 1000)},
        {"position",
         {{"x", Rounded(cam.x, 1000)}, {"y", Rounded(cam.y, 1000)}, {"z", Rounded(cam.z, 1000)}}},
        {"rotation", {{"x", Rounded(pitch, 100)}, {"y", Rounded(yaw, 100)}, {"z", 0}}}};
  }

  // A fly-over along the environment's main road, high to one side, looking down at the road
  // ahead. Where the scene's fog stays on during the overview the camera keeps the road it looks
  // at well inside the fog (there the fog hides no more than about a third of it).
  Json Overview() {
    const float duration = d_.overviewDuration;
    const PaletteDescription& p = d_.palette;
    const bool foggy = p.fog && !d_.turnOffFogOnCutscene && p.fogDensity > 0;
    constexpr float kSight = 0.7f;   // fog density x distance at the look point
    constexpr float kReach = 200.f;  // metres from the camera's road point to its look point
    constexpr float kLook = 0.7f;    // camera-to-look distance per metre of reach
    const float reach = foggy ? std::min(kReach, kSight / p.fogDensity / kLook) : kReach;
    const float ahead = 0.5f * reach, height = 0.35f * reach, side = 0.35f * reach;
    Json keys = Json::array();
    constexpr int kKeys = 9;
    const Line* line = OverviewLine();
    if (!line) keys = CourseKeys(ahead, height, side);
    // About half the road, at most what a fast fly-over covers.
    const float span = line ? std::min(0.5f * line->line.length(), 60.f * duration) : 0.f;
    const float step = span / (kKeys - 1);
    for (int i = 0; line && i < kKeys; ++i) {
      const CentreLine& c = line->line;
      const float t = static_cast<float>(i) / (kKeys - 1);
      // High enough over the road from the key before to the look point of the key after (a
      // loop or a rise between keys stays below the path).
      float top = -1e9f;
      for (float d = span * t - step; d <= span * t + step + ahead; d += 5.f)
        top = std::max(top, c.At(std::max(d, 0.f)).position.y);
      const CentreSample here = c.At(span * t);
      const CentreSample there = c.At(span * t + ahead);
      glm::vec3 flat(here.forward.x, 0, here.forward.z);
      flat = glm::length(flat) > 1e-3f ? glm::normalize(flat) : glm::vec3(0, 0, 1);
      const glm::vec3 right(flat.z, 0, -flat.x);
      const glm::vec3 target = there.position + glm::vec3(0, 1, 0);
      glm::vec3 cam = here.position + right * side;
      cam.y = std::max(top, here.position.y) + height;
      keys.push_back(Key(duration * t, cam, target));
    }
    if (keys.empty()) return Json{{"duration", Rounded(duration, 1000)}, {"tracks", Json::array()}};
    return Json{
        {"duration", Rounded(duration, 1000)},
        {"tracks",
         Json::array({{{"name", "OverviewCam"},
                       {"type", "Activation"},
                       {"clips", Json::array({{{"start", 0}, {"end", Rounded(duration, 1000)}}})},
                       {"postPlayback", "Inactive"}},
                      {{"name", "CamPath"},
                       {"type", "Transform"},
                       {"space", "World"},
                       {"interpolation", "Smooth"},
                       {"keys", keys}}})}};
  }

  // The line distance of the ramp a car posed here would stand on or against, if any.
  std::optional<float> RampUnder(const Line& l, float distance, float lateral) const {
    constexpr float kCarHalfLength = 2.5f, kCarHalfWidth = 1.2f;
    for (const SpeedWindow& z : l.zones) {
      if (!z.ramp) continue;
      const float foot = z.start + 40;  // the ramp's own start, where its window's approach ends
      const float along = l.line.Ahead(l.line.Wrap(foot - kCarHalfLength), l.line.Wrap(distance));
      const float length = l.line.Ahead(foot, z.lip) + 2 * kCarHalfLength;
      if (along >= 0 && along <= length && lateral + kCarHalfWidth > z.left &&
          lateral - kCarHalfWidth < z.right)
        return l.line.Wrap(foot);
    }
    return std::nullopt;
  }

  // A positive `lateral` is to the right of the driving direction. The pose faces along the road
  // and is tilted with it.
  Json Pose(const std::string& name, const CentreLine& c, float distance, float lateral) {
    const CentreSample s = c.At(distance);
    return ObjectJson(name, s.position + s.right * lateral + s.up * kCarLift,
                      LookRotation(s.forward, s.up));
  }

  // Returns the index within the line of the nearest checkpoint at least kStartAhead in front of
  // `distance`, or -1 if there is none. On an open road the list is in driving order, so the first
  // match is the nearest.
  int CheckpointAhead(const Line& l, float distance) const {
    for (std::size_t k = 0; k < l.checkpoints.size(); ++k) {
      const float ahead = l.line.Ahead(distance, l.checkpoints[k]);
      if (ahead >= kStartAhead && (l.line.closed() || ahead >= 0)) {
        // On a closed line take the nearest one ahead.
        if (!l.line.closed()) return static_cast<int>(k);
        // The first match may be far round the lap. With checkpoints every 50 m on a 1000 m lap
        // and a start at 898, number 0 matches first at 102 m, 900 is too near at 2 m, and the one
        // at 950 wins with 52 m.
        int best = static_cast<int>(k);
        for (std::size_t j = 0; j < l.checkpoints.size(); ++j) {
          const float a = l.line.Ahead(distance, l.checkpoints[j]);
          if (a >= kStartAhead &&
              a < l.line.Ahead(distance, l.checkpoints[static_cast<std::size_t>(best)]))
            best = static_cast<int>(j);
        }
        return best;
      }
    }
    return -1;
  }

  std::optional<Json> Layout(const LayoutDescription& d, std::string* error) {
    const std::string where = "layout \"" + d.name + "\"";
    Line* l = LineNamed(d.course ? d.name : d.road);
    if (!l) {
      Fail(error, where + ": no road");
      return std::nullopt;
    }
    const CentreLine& c = l->line;
    const float start =
        d.course ? std::max(2.f, c.DistanceOfDrawn(d.start)) : c.DistanceOfDrawn(d.start);
    const int first = CheckpointAhead(*l, start);
    if (first < 0 || !c.Drivable(start)) {
      Fail(error, where + ": the start is not on drivable road with a checkpoint ahead");
      return std::nullopt;
    }
    // A lap ends at the line just behind the grid's last row, so no car crosses it at the start
    // and every car's first lap is a whole one; a run (an open road, or `end` on a closed one)
    // ends at the last checkpoint before its end.
    int last = first;
    if (c.closed() && !d.end) {
      const float rear = d.grid == "ahead" ? start : start - kGridRow * (kGridSize / 2);
      float best = 1e9f;
      for (std::size_t k = 0; k < l->checkpoints.size(); ++k) {
        const float behind = c.Ahead(l->checkpoints[k], rear);
        if (static_cast<int>(k) != first && behind >= kLineBehindGrid && behind < best) {
          best = behind;
          last = static_cast<int>(k);
        }
      }
    } else {
      const float first_at = l->checkpoints[static_cast<std::size_t>(first)];
      const float span =
          d.end ? c.Ahead(first_at, c.DistanceOfDrawn(*d.end)) : c.length() - first_at;
      last = -1;
      float best = -1;
      for (std::size_t k = 0; k < l->checkpoints.size(); ++k) {
        const float ahead = c.Ahead(first_at, l->checkpoints[k]);
        if (static_cast<int>(k) != first && ahead > 0 && ahead <= span + 0.5f && ahead > best) {
          best = ahead;
          last = static_cast<int>(k);
        }
      }
      if (last < 0) {
        Fail(error, where + ": no checkpoint between the start and the end");
        return std::nullopt;
      }
    }
    const std::string root = d.name;
    Json o = ObjectJson(root, glm::vec3(0.f));
    const float lane = c.At(start).width / 4;

    const float player_lateral = d.opponents > 0 ? -lane : 0;
    if (std::optional<float> ramp = RampUnder(*l, start, player_lateral)) {
      Fail(error,
           fmt::format("{}: the player's start stands on the ramp at {:.0f} m", where, *ramp));
      return std::nullopt;
    }
    AddChild(o, Pose("PlayerStart", c, start, player_lateral));
    Json grid = ObjectJson("Opponents", glm::vec3(0.f));
    Json opponents = Json::array();
    for (int j = 1; j <= kGridSize; ++j) {
      const int row = j / 2;
      const float lateral = (j % 2 == 1 ? lane : -lane);
      float at = d.grid == "ahead" ? start + 25 + kGridRow * static_cast<float>(row)
                                   : start - kGridRow * static_cast<float>(row);
      if (!c.closed()) at = std::clamp(at, 1.f, c.length() - 1);
      if (j <= d.opponents && !c.Drivable(at)) {
        Fail(error, fmt::format("{}: opponent start {} is not on drivable road", where, j));
        return std::nullopt;
      }
      if (std::optional<float> ramp = RampUnder(*l, at, lateral); ramp && j <= d.opponents) {
        Fail(error,
             fmt::format("{}: opponent start {} stands on the ramp at {:.0f} m", where, j, *ramp));
        return std::nullopt;
      }
      AddChild(grid, Pose(fmt::format("Opponent{}", j - 1), c, at, lateral));
      opponents.push_back(
          {{"StartingPosition", fmt::format("{}/Opponents/Opponent{}", root, j - 1)}});
    }
    AddChild(o, grid);

    Json extra = Json::array();
    for (int i = 0; i < d.extraStarts; ++i) {
      const float at = c.Wrap(start + c.length() * static_cast<float>(i + 1) /
                                          static_cast<float>(d.extraStarts + 1));
      float spot = at;
      for (float step = 0; step < 60 && !c.Drivable(spot); step += 2) spot = c.Wrap(at + step);
      const std::string name = fmt::format("ExtraStart{}", i);
      AddChild(o, Pose(name, c, spot, 0));
      extra.push_back(root + "/" + name);
    }

    const float end_distance = l->checkpoints[static_cast<std::size_t>(last)];
    AddChild(o, EndWithConfetti(root, c, end_distance));
    AddChild(o, RespawnPoints(*l, first, last));
    Json end_props = Json::array();
    if (d.finishGate) {
      AddChild(o, FinishGate(c, end_distance));
      end_props.push_back(root + "/FinishGate");
    }

    // Opponents start at their route's waypoint nearest ahead of the grid's front row: a grid
    // ahead of the player otherwise had them turn round for a waypoint behind them.
    const float front = d.grid == "ahead"
                            ? c.Wrap(start + 25 + kGridRow * static_cast<float>(kGridSize / 2))
                            : start;
    Json route_starts = Json::array(), forced = Json::array();
    int ai_start = 0;
    for (std::size_t r = 0; r < routes_.size(); ++r) {
      const Line* line = routes_[r].first;
      int at = 0;
      if (line == l) {
        const auto& ds = l->routeDistances[routes_[r].second];
        float best = 1e9f;
        for (std::size_t i = 0; i < ds.size(); ++i) {
          const float ahead = c.Ahead(front, ds[i]);
          if (ahead >= 0 && ahead < best) {
            best = ahead;
            at = static_cast<int>(i);
          }
        }
        forced.push_back(static_cast<int>(r));
        ai_start = at;
      }
      route_starts.push_back(at);
    }
    int race_start = 0;
    if (l->firstRacePoint >= 0) {
      float best = 1e9f;
      for (std::size_t i = 0; i < l->racePoints.size(); ++i) {
        const float ahead = c.Ahead(start, l->racePoints[i]);
        if (ahead >= 0 && ahead < best) {
          best = ahead;
          race_start = static_cast<int>(i);  // within the road's ring (LayoutRoute narrows to it)
        }
      }
    }

    Json spots = Json::array();
    if (!d.stunts.empty()) {
      Json group = ObjectJson("StuntSpots", glm::vec3(0.f));
      const std::vector<float> at = StuntSpotDistances(*l);
      for (std::size_t i = 0; i < at.size(); ++i) {
        const std::string name = fmt::format("StuntSpot{}", i);
        AddChild(group, StuntSpot(name, root + "/StuntSpots/" + name, c, at[i]));
        spots.push_back(root + "/StuntSpots/" + name);
      }
      AddChild(o, group);
    }
    if (!d.markers.empty()) {
      Json rules = Markers(d, c);
      if (rules.contains("children")) AddChild(o, rules);
    }

    Json model = {{"type", "StartingPointModel"},
                  {"PlayerStartingPosition", root + "/PlayerStart"},
                  {"AdditionalPlayerStartingPosition", extra},
                  {"EndPositionProps", end_props},
                  {"PlayerStartingIndexOfWayPoint", l->firstCheckpoint + first},
                  {"PlayerEndingIndexOfWayPoint", l->firstCheckpoint + last},
                  {"RacingStartWaypointIndex", race_start},
                  {"AIStartingIndexOfWayPoint", ai_start},
                  {"OpponentsStartingPosition", opponents},
                  {"AiStartWaypointDictionaryIndex", route_starts},
                  {"EndingPosition", root + "/End"},
                  {"ForceAiPathNumber", !forced.empty()},
                  {"ForcedAIPathWayPointsIndex", forced}};
    if (!d.stunts.empty()) {
      model["Stunts"] = spots;
      model["YellowCheckpointMaterial"] = Material("CheckpointYellow");
      model["GreenCheckpointMaterial"] = Material("CheckpointGreen");
      model["GreenFinalCheckpointMaterial"] = Material("CheckpointFinal");
    }
    AddComponent(o, model);
    AddComponent(o, {{"type", "LayoutRoute"},
                     {"CheckPointIndex", l->firstCheckpoint + last},
                     {"RaceWayPointsFrom", std::max(l->firstRacePoint, 0)},
                     {"RaceWayPointsCount", static_cast<int>(l->racePoints.size())}});

    if (d.course) {
      Json course = ObjectJson("Course", glm::vec3(0.f));
      AddRoadObjects(*l, course);
      AddChild(o, course);
    }
    if (!d.features.empty()) {
      Json ramps = ObjectJson("Ramps", glm::vec3(0.f));
      int index = 0;
      for (const FeatureDescription& f : d.features) {
        if (f.at + f.length > c.drawnLength()) {
          Fail(error, where + ": a ramp runs past the end of its road");
          return std::nullopt;
        }
        const std::string name = fmt::format("{}Ramp{}", d.name, index++);
        engine::Mesh mesh = Ramp(c, f);
        AddChild(ramps, MeshObject(name, AddMesh(name, std::move(mesh)), Material("Ramp"), true));
      }
      AddChild(o, ramps);
    }
    if (!d.props.empty()) {
      Dice dice(d_.seed ^ std::hash<std::string>{}(d.name));
      Json props = ObjectJson("Props", glm::vec3(0.f));
      AddProps(d.props, props, dice, d.name);
      if (props.contains("children")) AddChild(o, props);
    }
    if (!d.markers.empty()) {
      std::string marker_error;
      Json objects = MarkerBuilder::Build({{&c, &d.markers}}, Markers(root), &marker_error);
      if (!marker_error.empty()) {
        Fail(error, where + ": " + marker_error);
        return std::nullopt;
      }
      if (!objects.is_null()) AddChild(o, objects);
    }
    return o;
  }

  // Respawn volumes (`CheckPointModel`) at every few checkpoints of the layout's lap, from its
  // start checkpoint to its end: the player's car crossing one is put back there, on the road
  // and facing along it, after a reset.
  Json RespawnPoints(const Line& l, int first, int last) {
    Json root = ObjectJson("RespawnPoints", glm::vec3(0.f));
    const int n = static_cast<int>(l.checkpoints.size());
    const int span = l.line.closed() ? (last - first + n) % n : last - first;
    int index = 0;
    for (int step = 0; step <= span; step += kRespawnEvery) {
      int k = (first + step) % n;
      // Never on a jump's run-up or a ramp: back to the last checkpoint before it.
      for (int back = 0; back < n && NoRespawn(l, l.checkpoints[static_cast<std::size_t>(k)]);
           ++back)
        k = (k - 1 + n) % n;
      const CentreSample s = l.line.At(l.checkpoints[static_cast<std::size_t>(k)]);
      Json o = ObjectJson(fmt::format("Respawn{:02d}", index++), s.position + s.up * kCarLift,
                          LookRotation(s.forward, s.up));
      // Out of the rays' way: the wrong-way ray looks for checkpoints, wheels for the road.
      o["layer"] = kIgnoreRaycastLayer;
      const float across = s.width + 2 * (l.road->kerbs ? l.road->kerbWidth : 0) + 16;
      AddComponent(o, {{"type", "BoxCollider"},
                       {"isTrigger", true},
                       {"center", {{"x", 0}, {"y", 3}, {"z", 0}}},
                       {"size", {{"x", Rounded(across, 1000)}, {"y", 8}, {"z", 3}}}});
      AddComponent(o, {{"type", "CheckPointModel"}});
      AddChild(root, o);
    }
    return root;
  }

  // The layout's ending pose carries the confetti the car's level end fires.
  Json EndWithConfetti(const std::string& root, const CentreLine& c, float distance) {
    Json end = Pose("End", c, distance, 0);
    const float half = c.At(distance).width / 2 + 1;
    Json confetti = Json::array();
    for (float side : {-1.f, 1.f}) {
      const std::string name = side < 0 ? "ConfettiLeft" : "ConfettiRight";
      Json burst = ObjectJson(name, glm::vec3(side * half, 0.5f, 0),
                              glm::angleAxis(glm::radians(-70.f), glm::vec3(1, 0, 0)));
      AddComponent(burst, {{"type", "ParticleSystem"},
                           {"main",
                            {{"duration", 2},
                             {"loop", false},
                             {"startLifetime", 2.5},
                             {"startSpeed", 12},
                             {"startSize", 0.25},
                             {"maxParticles", 200},
                             {"playOnAwake", false}}},
                           {"emission", {{"rateOverTime", 0}, {"bursts", {{{"count", 80}}}}}},
                           {"shape", {{"angle", 30}}}});
      AddChild(end, burst);
      confetti.push_back(root + "/End/" + name);
    }
    AddComponent(end, {{"type", "EndPointConfettiParticle"}, {"ConfettiParticles", confetti}});
    return end;
  }

  // Where the spots of a course's stunt features go: a little past each feature's end, on road.
  std::vector<float> StuntSpotDistances(const Line& l) const {
    const CentreLine& c = l.line;
    std::vector<float> out;
    std::size_t loop = 0, gap = 0;
    for (const FeatureDescription& f : l.road->features) {
      const bool is_loop = f.type == "loop", is_gap = f.type == "jump";
      float after = 0;
      if (is_loop && loop < c.loops().size())
        after = c.samples()[static_cast<std::size_t>(c.loops()[loop].last)].distance + 15;
      else if (is_gap && gap < c.gaps().size())
        after = c.samples()[static_cast<std::size_t>(c.gaps()[gap].landing)].distance +
                2 * f.length + 10;
      else
        after = c.DistanceOfDrawn(f.at + f.length) + 15;
      loop += is_loop;
      gap += is_gap;
      if (!f.stunt) continue;
      after = std::min(after, c.length() - 2);
      for (float step = 0; step < 40 && !c.Drivable(after); step += 2)
        after = std::min(after + 2, c.length() - 2);
      out.push_back(after);
    }
    return out;
  }

  // A stunt spot: a trigger across the road, its marker (with a second marker as the marker's
  // child), the beacon shown while it is the next spot, and its map and navigation items.
  Json StuntSpot(const std::string& name, const std::string& path, const CentreLine& c,
                 float distance) {
    const CentreSample s = c.At(distance);
    Json spot = ObjectJson(name, s.position, LookRotation(s.forward, s.up));
    const float width = s.width + 12;
    AddComponent(spot, {{"type", "BoxCollider"},
                        {"isTrigger", true},
                        {"center", FieldVec3(glm::vec3(0, 4, 0))},
                        {"size", FieldVec3(glm::vec3(width, 8, 4))}});
    AddComponent(spot, {{"type", "StuntModeModel"},
                        {"EndPointMeshRenderer", path + "/Marker"},
                        {"ConfettiParticles", Json::array()}});
    AddComponent(spot, {{"type", "MapIcon"}, {"icon", "Checkpoint"}, {"enabled", false}});
    AddComponent(spot, {{"type", "NavigationTarget"}, {"label", "Stunt"}, {"enabled", false}});
    const std::string yellow = Material("CheckpointYellow");
    Json marker = ObjectJson("Marker", glm::vec3(0, 0.05f, 0));
    marker["scale"] = Vec3(glm::vec3(width, 0.1f, 2.5f));
    AddComponent(marker, {{"type", "MeshFilter"}, {"sharedMesh", "Cube"}});
    AddComponent(marker, {{"type", "MeshRenderer"}, {"sharedMaterials", Json::array({yellow})}});
    // The second marker: a banner across the road, 5 m up (in the flat marker's scale).
    Json inner = ObjectJson("Inner", glm::vec3(0, 50, 0));
    inner["scale"] = Vec3(glm::vec3(1, 6, 0.2f));
    AddComponent(inner, {{"type", "MeshFilter"}, {"sharedMesh", "Cube"}});
    AddComponent(inner, {{"type", "MeshRenderer"}, {"sharedMaterials", Json::array({yellow})}});
    AddChild(marker, inner);
    AddChild(spot, marker);
    Json beacon = ObjectJson("Beacon", glm::vec3(0, 8, 0));
    beacon["active"] = false;
    beacon["scale"] = Vec3(glm::vec3(1.2f, 1.2f, 1.2f));
    AddComponent(beacon, {{"type", "MeshFilter"}, {"sharedMesh", "Sphere"}});
    AddComponent(beacon, {{"type", "MeshRenderer"},
                          {"sharedMaterials", Json::array({Material("CheckpointGreen")})}});
    AddChild(spot, beacon);
    return spot;
  }

  // A component field's vector ({"x", "y", "z"}), where poses write arrays.
  static Json FieldVec3(const glm::vec3& v) {
    return {{"x", Rounded(v.x, 1000)}, {"y", Rounded(v.y, 1000)}, {"z", Rounded(v.z, 1000)}};
  }

  Json Markers(const LayoutDescription& d, const CentreLine& c) {
    Json group = ObjectJson("Markers", glm::vec3(0.f));
    std::map<std::string, int> counts;
    for (const MarkerDescription& m : d.markers) {
      const MarkerKind* known = MarkerKindNamed(m.kind);
      if (!known) continue;  // a track object, built by MarkerBuilder
      const MarkerKind& kind = *known;
      const float first = m.fromEnd ? std::max(0.f, c.drawnLength() - m.at) : m.at;
      const float to = m.spacing > 0 ? (m.to > 0 ? m.to : c.drawnLength()) : first;
      for (float at = first; at <= to + 1e-3f; at += m.spacing > 0 ? m.spacing : 1e9f) {
        const int index = counts[m.kind]++;
        std::string name = m.name.empty() ? fmt::format("{}{}", m.kind, index) : m.name;
        if (!m.name.empty() && m.spacing > 0) name += std::to_string(index);
        const CentreSample s = c.At(c.DistanceOfDrawn(std::min(at, c.drawnLength())));
        glm::vec3 forward = s.forward, up = s.up;
        if (m.level) {
          forward.y = 0;
          forward = glm::length(forward) > 1e-3f ? glm::normalize(forward) : glm::vec3(0, 0, 1);
          up = glm::vec3(0, 1, 0);
        }
        const glm::vec3 right = glm::normalize(glm::cross(up, forward));
        Json o = ObjectJson(name, s.position + right * m.offset + up * m.height,
                            LookRotation(forward, up));
        const glm::vec3 size(m.size.v.x > 0 ? m.size.v.x : s.width + kind.size.x,
                             m.size.v.y > 0 ? m.size.v.y : kind.size.y,
                             m.size.v.z > 0 ? m.size.v.z : kind.size.z);
        AddComponent(o, {{"type", "BoxCollider"},
                         {"isTrigger", true},
                         {"center", FieldVec3(glm::vec3(0, kind.standing ? size.y / 2 : 0, 0))},
                         {"size", FieldVec3(size)}});
        Json component = {{"type", kind.component}};
        if (m.fields.is_object()) component.update(m.fields);
        AddComponent(o, component);
        AddChild(group, o);
      }
    }
    return group;
  }

  Json FinishGate(const CentreLine& c, float distance) {
    const CentreSample s = c.At(distance);
    Json gate = ObjectJson("FinishGate", s.position, LookRotation(s.forward, s.up));
    // The posts stand 2 m outside the road's edges, so on a 12 m road they are 8 m from the
    // centre.
    const float half = s.width / 2 + 2;
    for (float side : {-1.f, 1.f}) {
      // A unit cube scaled to 8 m and centred at 4 m stands with its foot on the road's level.
      Json post = ObjectJson(side < 0 ? "PostLeft" : "PostRight", glm::vec3(side * half, 4, 0));
      post["scale"] = Vec3(glm::vec3(0.8f, 8, 0.8f));
      AddComponent(post, {{"type", "MeshFilter"}, {"sharedMesh", "Cube"}});
      AddComponent(
          post, {{"type", "MeshRenderer"}, {"sharedMaterials", Json::array({Material("Gate")})}});
      AddComponent(post, {{"type", "BoxCollider"}});
      AddChild(gate, post);
    }
    Json banner = ObjectJson("Banner", glm::vec3(0, 8.5f, 0));
    // The extra 0.8 m is one post's width, so the banner ends flush with the outer faces of the
    // posts. It hangs from 7.7 to 9.3 m, overlapping the post tops, and has no collider.
    banner["scale"] = Vec3(glm::vec3(2 * half + 0.8f, 1.6f, 0.3f));
    AddComponent(banner, {{"type", "MeshFilter"}, {"sharedMesh", "Cube"}});
    AddComponent(
        banner, {{"type", "MeshRenderer"}, {"sharedMaterials", Json::array({Material("Banner")})}});
    AddChild(gate, banner);
    return gate;
  }

  engine::Color PaletteColour(const std::string& name) const {
    if (auto it = d_.palette.materials.find(name); it != d_.palette.materials.end())
      return it->second.value;
    return DefaultColour(name);
  }

  bool Glows(const std::string& material) const {
    return std::find(d_.palette.emissive.begin(), d_.palette.emissive.end(), material) !=
           d_.palette.emissive.end();
  }

  // The light of a glowing lamp head: a wide spot looking straight down, in the lamp's colour,
  // so the road under it is lit.
  Json LampLight(const PropPart& part, float scale) {
    Json glow = ObjectJson("Glow", glm::vec3(0.f), glm::quat(glm::radians(glm::vec3(90, 0, 0))));
    const engine::Color c = PaletteColour(part.material);
    AddComponent(glow, {{"type", "Light"},
                        {"lightType", "Spot"},
                        {"color", ColorJson(engine::Color{c.r, c.g, c.b, 1})},
                        {"intensity", 2.5},
                        {"range", Rounded(part.lightRange * scale, 100)},
                        {"spotAngle", 130}});
    return glow;
  }

  void WriteMaterials() {
    for (const std::string& name : materials_) {
      const engine::Color colour = PaletteColour(name);
      Json m = {{"shader", colour.a < 1 ? "Transparent" : "Standard"}};
      m["colors"] = {{"_Color", HexOf(colour)}};
      if (Glows(name)) {
        m["colors"]["_EmissionColor"] = HexOf(engine::Color{colour.r, colour.g, colour.b, 1});
        m["keywords"] = Json::array({"_EMISSION"});
      }
      out_.files["Materials/" + env_ + "/" + name + ".json"] = Dump(m);
    }
  }

  const TrackDescription& d_;
  std::string env_;
  BuiltTrack out_;
  std::vector<Line> lines_;
  std::vector<std::pair<Line*, std::size_t>> routes_;
  std::set<std::string> materials_;
  std::map<std::string, std::string> gate_meshes_;  // gate mesh name -> its resource
  Json ramps_ = Json::array();  // the environment roads' ramps, for the scene's ramp set
  std::string marker_error_;
};

}  // namespace

std::optional<BuiltTrack> TrackBuilder::Build(const TrackDescription& description,
                                              std::string* error) {
  if (!description.Validate(error)) return std::nullopt;
  // AddProps dereferences the looked-up kind without a test, so each name has to be checked before
  // a Builder runs, in the environment's groups and in those of every layout. The message gives
  // the place in the description, such as props[2].kind.
  auto known = [&](const std::vector<PropGroup>& groups, const std::string& where) {
    for (std::size_t i = 0; i < groups.size(); ++i)
      if (!PropKindNamed(groups[i].kind)) {
        if (error)
          *error = fmt::format("{}[{}].kind: unknown prop kind \"{}\"", where, i, groups[i].kind);
        return false;
      }
    return true;
  };
  if (!known(description.props, "props")) return std::nullopt;
  for (std::size_t i = 0; i < description.layouts.size(); ++i)
    if (!known(description.layouts[i].props, fmt::format("layouts[{}].props", i)))
      return std::nullopt;
  return Builder(description).Run(error);
}

}  // namespace track
