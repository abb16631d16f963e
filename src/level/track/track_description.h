#pragma once
// The compact description of an environment's tracks, as authored in
// tools/track/<Environment>.json and read strictly (an unknown key is an error naming
// its place, "roads[0].features[2].radius"). Distances are metres along a road's centre line,
// angles degrees, colours "#RRGGBB" or "#RRGGBBAA".
//
//   {"environment": "Desert", "ambiance": 3, "seed": 11,
//    "palette": {"materials": {"Road": "#4A4A4F", ...}, "fog": "#E8C48F", ...},
//    "ground": {"size": 1600, "material": "Ground"},
//    "roads": [{"name": "Main", "closed": true, "width": 14,
//               "points": [[0, 0], [200, 0, 4], {"at": [300, 2, 150], "width": 16, "bank": 6}],
//               "features": [{"type": "surface", "at": 400, "length": 300, "surface": "Dirt"}]}],
//    "props": [{"kind": "Cactus", "count": 60, "near": 6, "far": 60}],
//    "layouts": [{"name": "Full", "road": "Main", "start": 0}, {"name": "Small1", ...}]}

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/assets/field_codec.h"
#include "platform/assets/fields.h"
#include "platform/core/color.h"

namespace track {

// A colour written as "#RRGGBB" or "#RRGGBBAA".
struct HexColor {
  engine::Color value = engine::Color::White();
};

// A point or angle triple written as [x, y, z].
struct Triple {
  glm::vec3 v{0.f};
};

// A centre-line control point: [x, z], [x, y, z] or {"at": [x, y, z], "width": w, "bank": deg}.
struct ControlPoint {
  glm::vec3 position{0.f};
  std::optional<float> width;
  std::optional<float> bank;
};

// Something placed along a road. Which fields count depends on `type`:
//   "ramp"      a wedge on the road at `at`: `length`, `height`, `width` (0: the road's),
//               `offset` (sideways), `roll` (tilt); a separate solid object, so it can be hidden.
//   "jump"      a kicker rising `height` over `length` up to `at`, then no road for `gap` metres,
//               then a landing slope.
//   "loop"      a vertical loop of `radius` starting at `at`; the exit is `offset` to the side
//               (0: road width plus a margin), and the road eases back over the next stretch.
//   "platforms" from `at` for `length`: floating blocks of `size` metres with `gap` between, each
//               `height` above the last, `offset` alternating sideways, a kicker of `kick` at
//               each block's end.
//   "surface"   `surface` ("Road", "Dirt", "Snow", "WinterRoad") from `at` for `length`.
//   "bank"      banking of `bank` degrees from `at` for `length` (eased in and out).
//   "walls"     barriers of `height` from `at` for `length` on `side` ("both", "left", "right").
// `stunt` (0..7) notes the stunt type a loop, jump or ramp is built for; a course layout lists
// these types in its `stunts` and gets a stunt spot just after each such feature.
struct FeatureDescription {
  std::string type;
  float at = 0;
  float length = 0;
  float height = 0;
  float width = 0;
  float radius = 0;
  float gap = 0;
  float offset = 0;
  float size = 0;
  float kick = 0;
  float roll = 0;
  float bank = 0;
  std::string surface;
  std::string side = "both";
  std::optional<int> stunt;
  bool set = false;  // "ramp": one of the level's ramp set, shown by the level's place
  RECORD_FIELDS(type, at, length, height, width, radius, gap, offset, size, kick, roll, bank,
                surface, side, stunt, set)
};

// A trigger placed on a course for the level's rules, or a track object, posed at drawn distance
// `at` along the layout's road (`fromEnd`: back from the road's end), `offset` metres to the right
// and `height` metres along the road's up. With `spacing` above 0 one is placed every `spacing`
// metres from `at` up to `to` (0: the road's end). `size` is the trigger box (0 on an axis: the
// kind's default; the kind's default width counts from the road's edges). `level` keeps the box
// upright (heading only) instead of following the road's slope and banking. `fields` are written
// into a rule trigger's component as they stand. Kinds (marker_kinds.h): "FinishPoint",
// "GroundReset", "TutorialTrigger".
struct MarkerDescription {
  std::string kind;
  std::string name;  // "" -> kind + index within the layout
  float at = 0;
  bool fromEnd = false;
  float to = 0;
  float spacing = 0;
  float offset = 0;
  float height = 0;
  Triple size;
  bool level = false;
  // Track objects (the kinds of marker_builder.h: pickups, puddles, breakables, zones, pads,
  // portals): `count` of them `spacing` (10 when 0) metres apart, zones `length` along and
  // `width` across (0: the kind's own size or the road's width), `type` the kind's variant (a
  // portal's colour, a side-way zone's force flag), `out` a portal's exit distance along the same
  // road, `group` "air" or "ramp" for the two nitro layouts that take turns between levels, or
  // "next" for what a portal switches on.
  int count = 1;
  float length = 0;
  float width = 0;
  int type = 0;
  float out = 0;
  std::string group;
  engine::Json fields = engine::Json::object();
  RECORD_FIELDS(kind, name, at, fromEnd, to, spacing, offset, height, size, level, count, length,
                width, type, out, group, fields)
};

struct RoadDescription {
  std::string name;
  bool closed = true;
  float width = 12;
  float bank = 0;      // banking of points without their own
  float autoBank = 0;  // most degrees added from curvature (leaning into bends)
  std::vector<ControlPoint> points;
  std::string surface = "Road";
  float kerbWidth = 1.2f;
  bool kerbs = true;     // striped kerbs where the road bends
  float wallHeight = 0;  // barriers along the whole road (0: none)
  // Barriers of this height wherever a road edge stands half a metre or more above the ground (a
  // car running wide there would drop off beside a sheer side); 0: none. Taller than a car's body
  // sits, so its wheels cannot ride up onto the barrier's top.
  float edgeBarrier = 1.6f;
  float deck = 0;  // thickness of an elevated deck drawn with sides and underside
  float checkpointSpacing = 25;
  float aiSpacing = 30;
  std::vector<float> aiLines;  // sideways offsets of the opponents' routes (none: no routes)
  bool race = false;           // race waypoints go on this road (default: the first closed road)
  float raceSpacing = 60;
  std::vector<FeatureDescription> features;
  std::vector<MarkerDescription> markers;  // placed in the environment's scene
  RECORD_FIELDS(name, closed, width, bank, autoBank, points, surface, kerbWidth, kerbs, wallHeight,
                edgeBarrier, deck, checkpointSpacing, aiSpacing, aiLines, race, raceSpacing,
                features, markers)
};

// Props: `count` of `kind` scattered beside the roads between `near` and `far` metres from the
// road edge, or one every `spacing` metres along `road` ("along"), or at fixed `at` positions.
struct PropGroup {
  std::string kind;
  std::string placement = "scatter";  // "scatter", "along", "at"
  int count = 0;
  float near = 4;
  float far = 40;
  float spacing = 40;
  std::string road;  // "along": the road; "scatter": only near this road ("" any)
  std::string side = "both";
  float scale = 1;
  std::vector<Triple> at;  // "at": positions (y is added to the ground height)
  RECORD_FIELDS(kind, placement, count, near, far, spacing, road, side, scale, at)
};

struct PaletteDescription {
  // Named colours; every material the roads, props and ground use must be here or built in.
  std::map<std::string, HexColor> materials;
  std::vector<std::string> emissive;  // material names that glow (lamps, night kerbs)
  bool fog = true;
  HexColor fogColor;
  float fogDensity = 0.004f;
  HexColor ambientSky;
  HexColor ambientEquator;
  HexColor ambientGround;
  float ambientIntensity = 1;
  HexColor sunColor;
  float sunIntensity = 1;
  Triple sunRotation{{50.f, -30.f, 0.f}};
  HexColor background;  // what the overview camera clears to
  RECORD_FIELDS(materials, emissive, fog, fogColor, fogDensity, ambientSky, ambientEquator,
                ambientGround, ambientIntensity, sunColor, sunIntensity, sunRotation, background)
};

struct GroundDescription {
  float size = 0;  // side of the square ground (0: none)
  float height = 0;
  std::string material = "Ground";
  float seaSize = 0;  // a sea plane around (0: none)
  Triple seaCenter;
  RECORD_FIELDS(size, height, material, seaSize, seaCenter)
};

struct LayoutDescription {
  std::string name;
  std::string resource;                   // template path ("" -> "Levels/<environment>/<name>")
  std::string road;                       // the environment road it runs on, or empty with `course`
  std::optional<RoadDescription> course;  // a road of this layout only (stunt arena, air course)
  Triple origin;                          // where the course sits in the world
  float start = 0;                        // distance of the start line
  std::optional<float> end;     // distance of the end line (closed: the start; open: the road end)
  std::string grid = "behind";  // opponents "behind" the player or "ahead" (a chase)
  int opponents = 7;
  int extraStarts = 0;  // alternative player start poses
  // Stunt spots: the stunt types of the course's `stunt` features, in course order; a spot is
  // placed just after each such feature.
  std::vector<int> stunts;
  bool finishGate = false;                   // a finish gate at the end line
  std::vector<FeatureDescription> features;  // ramps on the shared road for this layout only
  std::vector<PropGroup> props;
  std::vector<MarkerDescription> markers;  // rule triggers and track objects
  RECORD_FIELDS(name, resource, road, course, origin, start, end, grid, opponents, extraStarts,
                stunts, finishGate, features, props, markers)
};

struct TrackDescription {
  std::string environment;
  int ambiance = 0;  // EnvAmbianceType of the overview: 0 None, 1 Beach, 2 Winter, 3 Desert
  std::uint64_t seed = 1;
  bool turnOffFogOnCutscene = false;
  float overviewDuration = 8;
  PaletteDescription palette;
  GroundDescription ground;
  std::vector<RoadDescription> roads;
  std::vector<PropGroup> props;
  std::vector<LayoutDescription> layouts;
  bool boundaries = true;  // boundary walls around the whole environment
  // Templates placed at the scene's root after the environment (the level's gameplay objects:
  // its controller, cameras, HUD), so a rebuilt scene keeps them.
  std::vector<std::string> templates;
  // Ambient traffic ("AITraffic", off until the level switches it on): two lanes along every
  // closed environment road, driven by vehicles made from these templates.
  std::vector<std::string> trafficTemplates;
  float trafficSpeed = 70;  // km/h
  bool dynamicSky = false;  // a sky that turns and follows the player
  RECORD_FIELDS(environment, ambiance, seed, turnOffFogOnCutscene, overviewDuration, palette,
                ground, roads, props, layouts, boundaries, templates, trafficTemplates,
                trafficSpeed, dynamicSky)

  // Parses and checks; nullopt with an error naming `source` and the field.
  static std::optional<TrackDescription> Parse(const std::string& json_text,
                                               const std::string& source, std::string* error);
  // Rules the types cannot say (names, counts, ranges); the first broken one in `error`.
  bool Validate(std::string* error) const;
};

}  // namespace track
