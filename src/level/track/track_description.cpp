/*
 * Turns JSON text into a checked TrackDescription, or into an error that says where the text is
 * wrong. The codecs at the top convert single values (colours, named maps, triples, control
 * points) and reject a bad form while the JSON is being read. The validators below them then check
 * ranges, names and cross references on the finished structure. Parse runs both stages in that
 * order, and Validate can also be called alone on a description built in code. Checking stops at
 * the first broken rule, so an error describes one problem.
 */
#include "level/track/track_description.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <fmt/format.h>

#include "level/track/marker_builder.h"
#include "level/track/marker_kinds.h"
#include "platform/assets/record_json.h"
#include "platform/assets/resource_path.h"
#include "platform/core/json_text.h"

namespace engine {

// Colours travel as hex text. Write emits eight digits, alpha included, while Read also takes six
// digits for a colour without alpha.
template <>
struct FieldCodec<track::HexColor> {
  static void Write(const track::HexColor& c, Json& j) {
    // Clamps before scaling so that a channel outside 0 to 1 still prints as two hex digits; wider
    // output would be refused by Read. For example 0.5 gives 127.5, which rounds to 128 and prints
    // as 80.
    auto byte = [](float v) {
      return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
    };
    j = fmt::format("#{:02X}{:02X}{:02X}{:02X}", byte(c.value.r), byte(c.value.g), byte(c.value.b),
                    byte(c.value.a));
  }
  static bool Read(const Json& j, track::HexColor& c, ReadContext& ctx) {
    if (!j.is_string())
      return ctx.Fail("expected a colour \"#RRGGBB\", got " + detail::DescribeJson(j));
    const std::string& s = j.get_ref<const std::string&>();
    // Length is tested before s[0], so an empty string never reaches the index. The cast to
    // unsigned char is needed because isxdigit is undefined for negative char values.
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#' ||
        !std::all_of(s.begin() + 1, s.end(),
                     [](char ch) { return std::isxdigit(static_cast<unsigned char>(ch)); }))
      return ctx.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + s + "\"");
    // stoul cannot throw here: the check above leaves six or eight hex digits, and eight digits
    // fit in 32 bits.
    const std::uint32_t hex = static_cast<std::uint32_t>(std::stoul(s.substr(1), nullptr, 16));
    c.value = s.size() == 9 ? Color::FromHex(hex, true) : Color::FromHex(hex, false);
    return true;
  }
};

// Named entries: a JSON object whose keys are the names.
template <class T>
struct FieldCodec<std::map<std::string, T>> {
  static void Write(const std::map<std::string, T>& m, Json& j) {
    j = Json::object();
    // j[key] creates the entry and hands it to the element codec by reference to fill in.
    for (const auto& [key, value] : m) FieldCodec<T>::Write(value, j[key]);
  }
  // Entries are added to whatever m already holds: a key that is present is replaced, others stay.
  // On failure the entries read before the bad one remain in m.
  static bool Read(const Json& j, std::map<std::string, T>& m, ReadContext& ctx) {
    if (!detail::ExpectObject(j, ctx)) return false;
    for (auto it = j.begin(); it != j.end(); ++it) {
      // The scope is a named local so that it lives until the element has been read; as a
      // temporary it would end before the Read call.
      auto scope = ctx.Field(it.key());
      T value{};
      if (!FieldCodec<T>::Read(it.value(), value, ctx)) return false;
      m[it.key()] = std::move(value);
    }
    return true;
  }
};

namespace {

// Reads a list of min to max numbers into out, which needs room for max floats. Slots beyond the
// list's length are not written, so callers zero their array first. A failure part way leaves the
// earlier slots filled.
bool ReadFloats(const Json& j, std::size_t min, std::size_t max, float* out, ReadContext& ctx) {
  if (!j.is_array() || j.size() < min || j.size() > max)
    return ctx.Fail(fmt::format("expected a list of {} to {} numbers, got {}", min, max,
                                detail::DescribeJson(j)));
  for (std::size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) {
      auto scope = ctx.Index(i);
      return ctx.Fail("expected a number, got " + detail::DescribeJson(j[i]));
    }
    const double v = j[i].get<double>();
    // The range is tested on the double, before narrowing to float. A magnitude of exactly 1e6
    // still passes.
    if (!std::isfinite(v) || std::abs(v) > 1e6) {
      auto scope = ctx.Index(i);
      return ctx.Fail("number out of range");
    }
    out[i] = static_cast<float>(v);
  }
  return true;
}

}  // namespace

// A triple is a list of exactly three numbers; unlike a control point it has no two-number form.
template <>
struct FieldCodec<track::Triple> {
  static void Write(const track::Triple& t, Json& j) { j = Json::array({t.v.x, t.v.y, t.v.z}); }
  static bool Read(const Json& j, track::Triple& t, ReadContext& ctx) {
    float f[3] = {0, 0, 0};
    if (!ReadFloats(j, 3, 3, f, ctx)) return false;
    t.v = {f[0], f[1], f[2]};
    return true;
  }
};

// A control point has two spellings: a bare list of coordinates, or an object with "at" and
// optional "width" and "bank". Write uses the object form with all three coordinates, so a point
// read from [5, 7] is written back as "at": [5, 0, 7].
template <>
struct FieldCodec<track::ControlPoint> {
  static void Write(const track::ControlPoint& p, Json& j) {
    j = Json::object();
    j["at"] = Json::array({p.position.x, p.position.y, p.position.z});
    if (p.width) j["width"] = *p.width;
    if (p.bank) j["bank"] = *p.bank;
  }
  static bool Read(const Json& j, track::ControlPoint& p, ReadContext& ctx) {
    // Points at the coordinate list in either spelling: j itself for the bare list, or the "at"
    // member once the object has been checked.
    const Json* at = &j;
    if (j.is_object()) {
      // Keys are checked before anything is read, so a misspelt "widht" is an error instead of a
      // width that silently goes missing.
      for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "at" && it.key() != "width" && it.key() != "bank") {
          auto scope = ctx.Field(it.key());
          return ctx.Fail("unknown key (a point has \"at\", \"width\", \"bank\")");
        }
      if (!j.contains("at")) return ctx.Fail("a point needs \"at\"");
      at = &j["at"];
      // A key that is absent leaves its optional untouched. Each scope sits in its own block so
      // that it ends before the next field opens one.
      if (j.contains("width")) {
        auto scope = ctx.Field("width");
        if (!FieldCodec<std::optional<float>>::Read(j["width"], p.width, ctx)) return false;
      }
      if (j.contains("bank")) {
        auto scope = ctx.Field("bank");
        if (!FieldCodec<std::optional<float>>::Read(j["bank"], p.bank, ctx)) return false;
      }
    }
    float f[3] = {0, 0, 0};
    // Both branches read the same list; they differ only in that the object form reports errors
    // under "at".
    if (j.is_object()) {
      auto scope = ctx.Field("at");
      if (!ReadFloats(*at, 2, 3, f, ctx)) return false;
    } else if (!ReadFloats(*at, 2, 3, f, ctx)) {
      return false;
    }
    // [x, z] lies on the ground; [x, y, z] gives the height.
    p.position = at->size() == 2 ? glm::vec3(f[0], 0.f, f[1]) : glm::vec3(f[0], f[1], f[2]);
    return true;
  }
};

}  // namespace engine

namespace track {

namespace {

// Shared by a road's own surface and by "surface" features, so a name added here is accepted in
// both. The error text in ValidateFeature spells the names out separately.
const std::set<std::string> kSurfaces = {"Road", "Dirt", "Snow", "WinterRoad", "None"};
// ValidateFeature tests each of these types in turn and treats what remains as "walls". A new type
// therefore needs its own branch there as well, or it will be held to the wall rules.
const std::set<std::string> kFeatureTypes = {"ramp",    "jump", "loop", "platforms",
                                             "surface", "bank", "walls"};
const std::set<std::string> kSides = {"both", "left", "right"};

// Returns false so that a validator can report and reject in one return statement. A null error is
// allowed and drops the message.
bool Fail(std::string* error, const std::string& message) {
  if (error) *error = message;
  return false;
}

// Plain segments joined by "/", checked without touching the file system.
bool IsResourcePath(const std::string& path) {
  // Walks one segment per turn: "Waypoints/Tutorial" checks "Waypoints" with the slash at 9, then
  // moves begin to 10 and checks "Tutorial".
  std::size_t begin = 0;
  while (true) {
    const std::size_t slash = path.find('/', begin);
    // For the last segment slash is npos; the count is then larger than what remains and substr
    // cuts it at the end. A trailing slash leaves begin equal to the size, which substr accepts
    // and answers with an empty segment.
    if (!engine::IsSafeName(path.substr(begin, slash - begin))) return false;
    if (slash == std::string::npos) return true;
    begin = slash + 1;
  }
}

// The finite test also turns away infinity, which the comparison alone would let through.
bool Positive(float v) {
  return std::isfinite(v) && v > 0;
}
bool NonNegative(float v) {
  return std::isfinite(v) && v >= 0;
}

// Checks the rules common to every feature, then those of its type. Fields that a type does not
// use are not looked at, so a stray radius on a ramp is no error.
bool ValidateFeature(const FeatureDescription& f, const std::string& where, std::string* error) {
  if (!kFeatureTypes.count(f.type))
    return Fail(error, where + ".type: unknown feature type \"" + f.type +
                           "\" (ramp, jump, loop, platforms, surface, bank, walls)");
  if (!NonNegative(f.at)) return Fail(error, where + ".at: must be 0 or more");
  if (f.stunt && (*f.stunt < 0 || *f.stunt > 7))
    return Fail(error, where + ".stunt: a stunt type is 0 to 7");
  // Passes ok through and writes the message only when it is false. The callers chain these with
  // &&, so the first broken rule ends the chain and its message is not overwritten.
  const auto need = [&](bool ok, const char* field, const char* rule) {
    return ok ? true : Fail(error, where + "." + field + ": " + rule);
  };
  if (f.type == "ramp")
    return need(Positive(f.length), "length", "must be above 0") &&
           need(Positive(f.height) && f.height < f.length, "height",
                "must be above 0 and below the length") &&
           need(NonNegative(f.width), "width", "must be 0 or more") &&
           need(std::abs(f.roll) <= 45, "roll", "must be within 45 degrees");
  if (f.type == "jump")
    return need(Positive(f.length), "length", "must be above 0") &&
           need(Positive(f.height) && f.height < f.length, "height",
                "must be above 0 and below the length") &&
           need(Positive(f.gap) && f.gap <= 60, "gap", "must be above 0 and at most 60");
  if (f.type == "loop")
    return need(f.radius >= 4 && f.radius <= 40, "radius", "must be 4 to 40") &&
           need(NonNegative(f.offset), "offset", "must be 0 or more");
  // The length must cover one block: size 8 with length 6 fails, while length 8 passes. The height
  // may be negative, down to -10.
  if (f.type == "platforms")
    return need(Positive(f.size), "size", "must be above 0") &&
           need(NonNegative(f.gap) && f.gap <= 40, "gap", "must be 0 to 40") &&
           need(f.length >= f.size, "length", "must hold at least one block") &&
           need(NonNegative(f.kick), "kick", "must be 0 or more") &&
           need(std::abs(f.height) <= 10, "height", "must be within 10 per block");
  if (f.type == "surface")
    return need(Positive(f.length), "length", "must be above 0") &&
           need(kSurfaces.count(f.surface) > 0, "surface",
                "must be Road, Dirt, Snow, WinterRoad or None");
  if (f.type == "bank")
    return need(Positive(f.length), "length", "must be above 0") &&
           need(std::abs(f.bank) <= 60, "bank", "must be within 60 degrees");
  // walls
  return need(Positive(f.length), "length", "must be above 0") &&
         need(Positive(f.height), "height", "must be above 0") &&
         need(kSides.count(f.side) > 0, "side", "must be both, left or right");
}

// Serves both the environment's roads and a layout's own course; where is the prefix that tells
// them apart in messages, such as "roads[0]" or "layouts[1].course".
bool ValidateRoad(const RoadDescription& r, const std::string& where, std::string* error) {
  if (!engine::IsSafeName(r.name)) return Fail(error, where + ".name: must be a plain name");
  const std::size_t min_points = r.closed ? 4 : 2;
  if (r.points.size() < min_points)
    return Fail(error, fmt::format("{}.points: a {} road needs at least {} points", where,
                                   r.closed ? "closed" : "open", min_points));
  for (std::size_t i = 0; i < r.points.size(); ++i) {
    const ControlPoint& p = r.points[i];
    // The index wraps so that a closed road also compares its last point with the first. On an
    // open road the wrapped pair is formed but skipped by the condition below. The distance
    // includes height, so points stacked above each other pass when they are 1 m or more apart.
    const ControlPoint& q = r.points[(i + 1) % r.points.size()];
    if ((i + 1 < r.points.size() || r.closed) && glm::length(q.position - p.position) < 1.f)
      return Fail(error, fmt::format("{}.points[{}]: closer than 1 m to the next point", where,
                                     (i + 1) % r.points.size()));
    // Width and bank are checked only on points that set them; the road's own values are checked
    // after the loop.
    if (p.width && (*p.width < 4 || *p.width > 60))
      return Fail(error, fmt::format("{}.points[{}].width: must be 4 to 60", where, i));
    if (p.bank && std::abs(*p.bank) > 60)
      return Fail(error, fmt::format("{}.points[{}].bank: must be within 60 degrees", where, i));
  }
  if (r.width < 4 || r.width > 60) return Fail(error, where + ".width: must be 4 to 60");
  if (std::abs(r.bank) > 60) return Fail(error, where + ".bank: must be within 60 degrees");
  if (r.autoBank < 0 || r.autoBank > 45) return Fail(error, where + ".autoBank: must be 0 to 45");
  if (!kSurfaces.count(r.surface)) return Fail(error, where + ".surface: unknown surface");
  if (!NonNegative(r.kerbWidth) || r.kerbWidth > 5)
    return Fail(error, where + ".kerbWidth: must be 0 to 5");
  if (!NonNegative(r.wallHeight) || r.wallHeight > 10)
    return Fail(error, where + ".wallHeight: must be 0 to 10");
  if (!NonNegative(r.edgeBarrier) || r.edgeBarrier > 10)
    return Fail(error, where + ".edgeBarrier: must be 0 to 10");
  if (!NonNegative(r.deck) || r.deck > 20) return Fail(error, where + ".deck: must be 0 to 20");
  if (r.checkpointSpacing < 8) return Fail(error, where + ".checkpointSpacing: must be 8 or more");
  if (r.aiSpacing < 10) return Fail(error, where + ".aiSpacing: must be 10 or more");
  if (r.raceSpacing < 20) return Fail(error, where + ".raceSpacing: must be 20 or more");
  // Lines are offsets to either side, measured against the road's own width: on a road 10 wide, -5
  // and 5 pass and 5.1 fails.
  for (std::size_t i = 0; i < r.aiLines.size(); ++i)
    if (std::abs(r.aiLines[i]) > r.width / 2)
      return Fail(error, fmt::format("{}.aiLines[{}]: must lie on the road (within half its width)",
                                     where, i));
  // The index is built into the prefix, so a bad jump reads like "roads[0].features[2].gap: must
  // be above 0 and at most 60".
  for (std::size_t i = 0; i < r.features.size(); ++i)
    if (!ValidateFeature(r.features[i], fmt::format("{}.features[{}]", where, i), error))
      return false;
  return true;
}

// Apart from the road name, which only "along" needs, the rules hold for every placement. A
// "scatter" group must still carry a valid spacing and side.
bool ValidateProps(const std::vector<PropGroup>& props, const std::string& where,
                   std::string* error) {
  for (std::size_t i = 0; i < props.size(); ++i) {
    const PropGroup& g = props[i];
    const std::string at = fmt::format("{}[{}]", where, i);
    if (g.kind.empty()) return Fail(error, at + ".kind: must name a prop kind");
    if (g.placement != "scatter" && g.placement != "along" && g.placement != "at")
      return Fail(error, at + ".placement: must be scatter, along or at");
    if (g.count < 0 || g.count > 2000) return Fail(error, at + ".count: must be 0 to 2000");
    // Writing the test as a negated comparison also rejects NaN, for which far > near is false.
    // Equal values fail too.
    if (!NonNegative(g.near) || !(g.far > g.near))
      return Fail(error, at + ".far: must be above near");
    if (!(g.spacing >= 2)) return Fail(error, at + ".spacing: must be 2 or more");
    if (!Positive(g.scale)) return Fail(error, at + ".scale: must be above 0");
    if (!kSides.count(g.side)) return Fail(error, at + ".side: must be both, left or right");
    if (g.placement == "along" && g.road.empty())
      return Fail(error, at + ".road: \"along\" needs a road");
  }
  return true;
}

bool ValidateMarkers(const std::vector<MarkerDescription>& markers, const std::string& where,
                     std::string* error) {
  for (std::size_t i = 0; i < markers.size(); ++i) {
    const MarkerDescription& m = markers[i];
    const std::string at = fmt::format("{}[{}]", where, i);
    // A kind is accepted when either the kind table or MarkerBuilder knows it.
    if (!MarkerKindNamed(m.kind) && !MarkerBuilder::Known(m.kind))
      return Fail(error, at + ".kind: unknown marker kind \"" + m.kind + "\"");
    if (!m.name.empty() && !engine::IsSafeName(m.name))
      return Fail(error, at + ".name: must be a plain name");
    if (!NonNegative(m.at)) return Fail(error, at + ".at: must be 0 or more");
    // Zero is a value of its own here, so the minimum of 2 applies only above it: 0 and 2 pass,
    // 1.5 fails.
    if (!NonNegative(m.spacing) || (m.spacing > 0 && m.spacing < 2))
      return Fail(error, at + ".spacing: must be 0 (one marker) or 2 or more");
    if (!NonNegative(m.to)) return Fail(error, at + ".to: must be 0 or more");
    if (m.count < 1 || m.count > 200) return Fail(error, at + ".count: must be 1 to 200");
    // A to of 0 counts as not set and is exempt: at 50 with to 0 passes, with to 40 fails, and
    // with to 50 passes.
    if (m.to > 0 && m.to < m.at) return Fail(error, at + ".to: must not lie before at");
    if (!std::isfinite(m.offset) || !std::isfinite(m.height) || std::abs(m.height) > 200)
      return Fail(error, at + ".height: must be within 200 m");
    for (int k = 0; k < 3; ++k)
      if (!NonNegative(m.size.v[k]) || m.size.v[k] > 2000)
        return Fail(error, at + ".size: each side must be 0 to 2000");
  }
  return true;
}

}  // namespace

// Each stage runs only if the one before gave a result, so why holds the message of the stage that
// failed. The returned value is therefore either fully validated or nullopt. On success error is
// left as it was.
std::optional<TrackDescription> TrackDescription::Parse(const std::string& json_text,
                                                        const std::string& source,
                                                        std::string* error) {
  std::string why;
  std::optional<engine::Json> json = engine::ParseJsonText(json_text, &why);
  std::optional<TrackDescription> d;
  if (json) d = engine::FromJson<TrackDescription>(*json, &why, true);
  if (d && !d->Validate(&why)) d.reset();
  if (!d && error) *error = source + ": " + why;
  return d;
}

// Roads come before layouts because the layout checks look up the road names collected on the way.
bool TrackDescription::Validate(std::string* error) const {
  if (!engine::IsSafeName(environment)) return Fail(error, "environment: must be a plain name");
  if (ambiance < 0 || ambiance > 3) return Fail(error, "ambiance: must be 0 to 3");
  if (!Positive(overviewDuration) || overviewDuration > 60)
    return Fail(error, "overviewDuration: must be above 0 and at most 60");
  for (const auto& [name, colour] : palette.materials)
    if (!engine::IsSafeName(name))
      return Fail(error, "palette.materials." + name + ": must be a plain name");
  if (!NonNegative(palette.fogDensity)) return Fail(error, "palette.fogDensity: must be 0 or more");
  if (!NonNegative(ground.size) || !NonNegative(ground.seaSize))
    return Fail(error, "ground: sizes must be 0 or more");
  // Filled as the roads are checked; it catches duplicates and later resolves each layout's
  // "road".
  std::set<std::string> road_names;
  for (std::size_t i = 0; i < roads.size(); ++i) {
    const std::string where = fmt::format("roads[{}]", i);
    if (!ValidateRoad(roads[i], where, error)) return false;
    if (!ValidateMarkers(roads[i].markers, where + ".markers", error)) return false;
    if (!road_names.insert(roads[i].name).second)
      return Fail(error, where + ".name: \"" + roads[i].name + "\" is used twice");
  }
  if (!ValidateProps(props, "props", error)) return false;
  for (std::size_t i = 0; i < templates.size(); ++i)
    if (!IsResourcePath(templates[i]))
      return Fail(error, fmt::format("templates[{}]: must be a resource path of plain names", i));
  for (std::size_t i = 0; i < trafficTemplates.size(); ++i)
    if (!IsResourcePath(trafficTemplates[i]))
      return Fail(error,
                  fmt::format("trafficTemplates[{}]: must be a resource path of plain names", i));
  if (!(trafficSpeed > 0 && trafficSpeed <= 200))
    return Fail(error, "trafficSpeed: must be above 0 and at most 200");
  if (layouts.empty()) return Fail(error, "layouts: at least one layout");
  std::set<std::string> layout_names;
  for (std::size_t i = 0; i < layouts.size(); ++i) {
    const LayoutDescription& l = layouts[i];
    const std::string where = fmt::format("layouts[{}]", i);
    if (!engine::IsSafeName(l.name)) return Fail(error, where + ".name: must be a plain name");
    if (!layout_names.insert(l.name).second)
      return Fail(error, where + ".name: \"" + l.name + "\" is used twice");
    if (!l.resource.empty() && !IsResourcePath(l.resource))
      return Fail(
          error,
          where + ".resource: must be a resource path of plain names (\"Waypoints/Tutorial\")");
    // The two sides are equal exactly when both or neither are given: a course plus a road
    // compares true with true, and nothing at all compares false with false. Only one of the two
    // gets past.
    if (l.course.has_value() == !l.road.empty())
      return Fail(error, where + ": give either \"road\" (an environment road) or \"course\"");
    if (l.course && !ValidateRoad(*l.course, where + ".course", error)) return false;
    if (!l.road.empty() && !road_names.count(l.road))
      return Fail(error, where + ".road: no road named \"" + l.road + "\"");
    if (!NonNegative(l.start)) return Fail(error, where + ".start: must be 0 or more");
    if (l.end && !NonNegative(*l.end)) return Fail(error, where + ".end: must be 0 or more");
    if (l.grid != "behind" && l.grid != "ahead")
      return Fail(error, where + ".grid: must be behind or ahead");
    if (l.opponents < 0 || l.opponents > 7)
      return Fail(error, where + ".opponents: must be 0 to 7");
    if (l.extraStarts < 0 || l.extraStarts > 8)
      return Fail(error, where + ".extraStarts: must be 0 to 8");
    // This limit concerns the layout's own list. Features inside a course go through ValidateRoad
    // and may be of any known type.
    for (std::size_t f = 0; f < l.features.size(); ++f) {
      const std::string fwhere = fmt::format("{}.features[{}]", where, f);
      if (l.features[f].type != "ramp")
        return Fail(error, fwhere + ".type: a layout adds only ramps to a shared road");
      if (!ValidateFeature(l.features[f], fwhere, error)) return false;
    }
    if (!ValidateProps(l.props, where + ".props", error)) return false;
    if (!ValidateMarkers(l.markers, where + ".markers", error)) return false;
    // Every stunt feature of the course gets a spot; the list names their types in order.
    std::vector<int> stunt_features;
    // A layout that uses an environment road collects nothing here, so a non-empty stunts list on
    // it fails the comparison below.
    if (l.course)
      for (const FeatureDescription& f : l.course->features)
        if (f.stunt) stunt_features.push_back(*f.stunt);
    // Order and repeats count: features with stunts 3, none and 1 require the list [3, 1], and [1,
    // 3] fails. An empty list skips the check, even when the course has stunts.
    if (!l.stunts.empty() && l.stunts != stunt_features)
      return Fail(error, where +
                             ".stunts: must list the stunt types of the course's features, "
                             "in course order");
  }
  return true;
}

}  // namespace track
