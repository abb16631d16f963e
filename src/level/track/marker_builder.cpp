/*
 * Turns marker descriptions on centre lines into a JSON tree of scene objects, and makes the
 * portals' skies and tunnel template as separate JSON. Build() passes the markers to Add(), which
 * poses them on the road, gives them components by kind and files them in named groups, noting the
 * paths the managers will need. Finish() then joins the groups under one root and writes those
 * paths into the managers' components. Objects refer to one another by path text, so a renamed
 * object or group has to be renamed wherever its path is spelled out.
 */
#include "level/track/marker_builder.h"

#include <array>
#include <map>

#include <fmt/format.h>

#include "level/track/marker_kinds.h"
#include "level/track/scene_json.h"

namespace track {

namespace {

using Json = nlohmann::ordered_json;

const std::array<const char*, 16> kKinds = {"BlueNitro", "OrangeNitro",  "Coin",       "Star",
                                            "Water",     "Mud",          "Stone",      "Crate",
                                            "Tunnel",    "CircularRamp", "SideWayCam", "Wings",
                                            "FanPad",    "SpringPad",    "Portal",     "Skittles"};

// The length of this list sets the range of a portal marker's `type` as well as the number of
// portal skies, tunnel surfaces and particle wraps, so adding a colour calls for those materials
// too.
const std::array<const char*, 5> kPortalColours = {"#2F7BFF", "#2FD36B", "#FF3B3B", "#FFD23C",
                                                   "#FF6BD2"};

Json Box(const glm::vec3& size, const glm::vec3& centre, bool trigger) {
  Json box = {
      {"type", "BoxCollider"},
      {"center",
       {{"x", Rounded(centre.x, 1000)},
        {"y", Rounded(centre.y, 1000)},
        {"z", Rounded(centre.z, 1000)}}},
      {"size",
       {{"x", Rounded(size.x, 1000)}, {"y", Rounded(size.y, 1000)}, {"z", Rounded(size.z, 1000)}}}};
  if (trigger) box["isTrigger"] = true;
  return box;
}

// A primitive shape child.
Json Shape(const std::string& name, const std::string& mesh, const std::string& material,
           const glm::vec3& at, const glm::vec3& scale,
           const glm::quat& rotation = glm::quat(1, 0, 0, 0)) {
  Json o = ObjectJson(name, at, rotation);
  // Cubes and spheres are 1 m at scale 1 but cylinders are 2 m tall, so a cylinder's y scale is
  // half its height.
  o["scale"] = Vec3(scale);
  AddComponent(o, {{"type", "MeshFilter"}, {"sharedMesh", mesh}});
  AddComponent(o, {{"type", "MeshRenderer"}, {"sharedMaterials", Json::array({material})}});
  return o;
}

// A component field's vector ({"x", "y", "z"}), where poses write arrays.
Json FieldVec3(const glm::vec3& v) {
  return {{"x", Rounded(v.x, 1000)}, {"y", Rounded(v.y, 1000)}, {"z", Rounded(v.z, 1000)}};
}

// A kinematic body for a marker that hides or switches its collider during play, so it stays
// out of the still geometry the wheels' ray index is built from (switching a still collider off
// mid-race slowed the cars that drove over the spot).
Json StillBody() {
  return {{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}};
}

// The variance is a tenth of the speed: 540 degrees per second gives 54.
Json Spin(float degrees_per_second) {
  return {{"type", "Q_Rotator"},
          {"rotSpeed", FieldVec3(glm::vec3(0, degrees_per_second, 0))},
          {"randVariance", FieldVec3(glm::vec3(0, degrees_per_second * 0.1f, 0))}};
}

Json Fog(const engine::Color& colour, float density) {
  return {{"FogColor", ColorJson(colour)},
          {"Mode", 2},
          {"StartDistance", 0},
          {"EndDistance", 300},
          {"Density", Rounded(density, 100000)}};
}

class Build {
 public:
  Build(const MarkerContext& c) : c_(c), root_(c.rootPath + "/TrackObjects") {}

  // Places one marker, or a row of them when `count` is above one. On false the copies placed
  // before the broken one stay in the groups, so the caller has to drop the whole build. `error`
  // may be null.
  bool Add(const CentreLine& line, const MarkerDescription& m, std::size_t index,
           std::string* error) {
    if (MarkerKindNamed(m.kind)) return true;  // a rule trigger, built with the layout
    const float spacing = m.spacing > 0 ? m.spacing : 10;
    // A count of zero or less still places one. With `at` 20, count 3 and no spacing the copies
    // stand at 20, 30 and 40, and each is checked against the road's end by itself.
    for (int k = 0; k < std::max(1, m.count); ++k) {
      const float at = m.at + spacing * static_cast<float>(k);
      if (at < 0 || at > line.drawnLength()) {
        if (error)
          *error = fmt::format("markers[{}]: \"{}\" at {} is off its road", index, m.kind, at);
        return false;
      }
      const CentreSample s = line.At(line.DistanceOfDrawn(at));
      // Offset and height follow the road's own axes, so on a banked stretch the marker leans with
      // the surface instead of rising straight up.
      const glm::vec3 p = s.position + s.right * m.offset + s.up * m.height;
      const glm::quat r = LookRotation(s.forward, s.up);
      // A given name is used only for a single marker, since a row would repeat it. Otherwise the
      // kind is numbered, as in Coin000 and Coin001, and the count runs on across all the sets of
      // one build.
      const std::string name = !m.name.empty() && m.count <= 1
                                   ? m.name
                                   : fmt::format("{}{:03d}", m.kind, counts_[m.kind]++);
      const float width = m.width > 0 ? m.width : s.width;
      Json o = ObjectJson(name, p, r);
      if (m.group == "next") o["active"] = false;
      std::string group = "Zones";
      if (m.kind == "BlueNitro" || m.kind == "OrangeNitro" || m.kind == "Coin" ||
          m.kind == "Star") {
        Pickup(o, m.kind);
        group = "Pickups/BoosterParent";
        // This path has to match the tree Finish() puts together, where BoosterParent hangs under
        // Pickups.
        pickups_.push_back(root_ + "/" + group + "/" + name);
        if (m.group == "air") air_.push_back(pickups_.back());
        if (m.group == "ramp") ramp_.push_back(pickups_.back());
      } else if (m.kind == "Water" || m.kind == "Mud") {
        const float len = m.length > 0 ? m.length : 8;
        // The puddle covers 80% of the width, so 8 m of a 10 m road. The box is 2 m high and
        // centred 1 m up, which stands it on the road.
        AddComponent(o, Box({width * 0.8f, 2, len}, {0, 1, 0}, true));
        AddComponent(o, {{"type", "Puddle"}, {"Type", m.kind == "Water" ? 0 : 1}});
        // The slab spans 0.01 to 0.05 m above the road, clear of the surface so the two do not
        // share a plane.
        AddChild(o, Shape("Surface", "Cube", c_.material(m.kind), {0, 0.03f, 0},
                          {width * 0.8f, 0.04f, len}));
      } else if (m.kind == "Stone") {
        AddComponent(o, Box({2.4f, 1.6f, 2.4f}, {0, 1.4f, 0}, true));
        AddComponent(o, {{"type", "DestructableObject"},
                         {"Type", 1},
                         {"ParticlesOffset", FieldVec3(glm::vec3(0, 1, 0))}});
        AddChild(o, Shape("Rock", "Sphere", c_.material("Rock"), {0, 0.5f, 0}, {1.6f, 1.1f, 1.4f}));
        group = "Breakables";
      } else if (m.kind == "Crate") {
        Crate(o, name);
        group = "Breakables";
      } else if (m.kind == "Tunnel") {
        Tunnel(o, width, m.length > 0 ? m.length : 40, m.height > 0 ? 7.f : 7.f);
      } else if (m.kind == "CircularRamp") {
        const float len = m.length > 0 ? m.length : 30;
        // Here the marker's `width` is the height of the box, and the distance across comes from
        // the road alone.
        const float h = m.width > 0 ? m.width : 24;
        AddComponent(o, Box({s.width + 4, h, len}, {0, h / 2, len / 2}, true));
        AddComponent(o, {{"type", "CircularRamp"}});
      } else if (m.kind == "SideWayCam" || m.kind == "Wings") {
        const float len = m.length > 0 ? m.length : 20;
        // The box starts at the marker and runs forward for its length. Being 12 m high and
        // centred at 4, it reaches from 2 m below the road to 10 m above.
        AddComponent(o, Box({width + 6, 12, len}, {0, 4, len / 2}, true));
        if (m.kind == "SideWayCam")
          AddComponent(o, {{"type", "SideWayCamTrigger"}, {"IsForceSet", m.type != 0}});
        else {
          AddComponent(o, StillBody());
          AddComponent(o, {{"type", "CarTriggers"}, {"IsOneTime", true}, {"IsWingsOpen", true}});
        }
      } else if (m.kind == "FanPad") {
        AddComponent(o, Box({4, 4, 4}, {0, 2, 0}, true));
        AddComponent(o, {{"type", "FanJump"}, {"upwardForce", 9000}});
        AddChild(o, Shape("Base", "Cylinder", c_.material("Metal"), {0, 0.1f, 0}, {4, 0.1f, 4}));
        // The blades hang under an unscaled object of their own, so one rotator turns both while
        // the base keeps still. At 0.3 m they clear the base, whose top is at 0.2.
        Json blades = ObjectJson("Blades", {0, 0.3f, 0});
        AddComponent(blades, Spin(540));
        AddChild(blades,
                 Shape("BladeA", "Cube", c_.material("Fan"), {0, 0, 0}, {3.6f, 0.08f, 0.5f}));
        AddChild(blades,
                 Shape("BladeB", "Cube", c_.material("Fan"), {0, 0, 0}, {0.5f, 0.08f, 3.6f}));
        AddChild(o, blades);
      } else if (m.kind == "SpringPad") {
        // Knee high, so a car's body meets it (a car's wheels would ride over a flat pad).
        AddComponent(o, Box({4, 0.9f, 4}, {0, 0.45f, 0}, false));
        AddComponent(o, {{"type", "SprintJump"}, {"upwardForce", 9000}, {"forwardForce", 4000}});
        AddChild(o, Shape("Pad", "Cube", c_.material("Spring"), {0, 0.45f, 0}, {4, 0.9f, 4}));
      } else if (m.kind == "Skittles") {
        AddComponent(o, Box({width, 3, 4}, {0, 1.5f, 0}, true));
        AddComponent(o, {{"type", "OnTriggerSoundGenerator"}, {"SoundName", 44}});
        // The pins stand at -1.5, 0 and 1.5 m across the road, each 1.2 m tall with its foot on
        // the surface.
        for (int i = 0; i < 3; ++i)
          AddChild(o, Shape(fmt::format("Pin{}", i), "Cylinder", c_.material("KerbB"),
                            {(static_cast<float>(i) - 1) * 1.5f, 0.6f, 0}, {0.4f, 0.6f, 0.4f}));
      } else if (m.kind == "Portal") {
        // `type` picks the materials by number, so with five colours only 0 to 4 are accepted. The
        // check comes before anything of this portal is filed.
        if (m.type < 0 || m.type >= static_cast<int>(kPortalColours.size())) {
          if (error) *error = fmt::format("markers[{}].type: no portal colour {}", index, m.type);
          return false;
        }
        const CentreSample out = line.At(line.DistanceOfDrawn(m.out));
        // The exit is a sibling of the portal, not a child, and the portal finds it by the path in
        // OutPosition. The "Out" ending also keeps it from matching the portal's name in Finish().
        Json exit = ObjectJson(name + "Out", out.position + out.up * 0.6f,
                               LookRotation(out.forward, out.up));
        AddComponent(o, Box({width, 8, 3}, {0, 4, 0}, true));
        AddComponent(o, {{"type", "PortalModel"},
                         {"Type", m.type},
                         {"OutPosition", root_ + "/Portals/" + name + "Out"}});
        const std::string mat = c_.material(fmt::format("Portal{}", m.type));
        // For a 10 m opening the posts are centred at 5.5 m, so their inner faces meet its edges
        // at 5. The 12 m top piece then ends flush with their outer faces.
        for (int side : {-1, 1})
          AddChild(o, Shape(fmt::format("Post{}", side > 0 ? "R" : "L"), "Cube", mat,
                            {side * (width / 2 + 0.5f), 4, 0}, {1, 8, 1}));
        AddChild(o, Shape("Top", "Cube", mat, {0, 8.5f, 0}, {width + 2, 1, 1}));
        AddChild(o, Shape("Veil", "Cube", mat, {0, 4, 0}, {width, 8, 0.1f}));
        portals_.push_back(name);
        group = "Portals";
        AddTo(group, exit);
      } else {
        if (error)
          *error = fmt::format("markers[{}].kind: unknown marker kind \"{}\"", index, m.kind);
        return false;
      }
      // Noted only here because the path needs the group, which the branches above decide.
      if (m.group == "next") next_.push_back(root_ + "/" + group + "/" + name);
      AddTo(group, o);
    }
    return true;
  }

  // Joins the groups into the final tree. It adds the manager and overlay to the stored Portals
  // group in place, so call it once, after the last Add().
  Json Finish() {
    Json root = ObjectJson("TrackObjects", glm::vec3(0.f));
    // The group exists only once a pickup has been filed, so the manager is never written with an
    // empty list.
    if (groups_.count("Pickups/BoosterParent")) {
      Json pickups = ObjectJson("Pickups", glm::vec3(0.f));
      AddComponent(pickups, {{"type", "CollectiblesManager"},
                             {"BoostersCollectibles", pickups_},
                             {"BoosterParent", root_ + "/Pickups/BoosterParent"}});
      if (!air_.empty() || !ramp_.empty())
        AddComponent(pickups,
                     {{"type", "RampNosUtitlity"}, {"InAirNos", air_}, {"RampNos", ramp_}});
      AddChild(pickups, groups_["Pickups/BoosterParent"]);
      AddChild(root, pickups);
    }
    for (const char* g : {"Breakables", "Zones"})
      if (groups_.count(g)) AddChild(root, groups_[g]);
    if (groups_.count("Portals")) {
      Json& portals = groups_["Portals"];
      Json skies = Json::array();
      // Sky and tunnel names end in the colour's index, the same number a portal carries as its
      // `type`.
      for (std::size_t i = 0; i < kPortalColours.size(); ++i)
        skies.push_back(fmt::format("Materials/Portal/Sky{}", i));
      Json surfaces = Json::array();
      for (std::size_t i = 0; i < kPortalColours.size(); ++i)
        surfaces.push_back(fmt::format("Materials/Portal/Tunnel{}", i));
      Json normal = Json::array();
      for (const std::string& sky : MarkerBuilder::SkyNames())
        normal.push_back("Materials/" + c_.environment + "/" + sky);
      AddComponent(portals, {{"type", "PortalManager"},
                             {"PortalSkybox", skies},
                             {"NormalSkybox", normal},
                             {"PortalMaterials", surfaces},
                             {"Environment", nullptr},
                             {"PortalPrefab", MarkerBuilder::kPortalTunnel},
                             {"FadeImg", root_ + "/Portals/PortalFade/FadeImg"}});
      // The hidden markers are handed out in this later pass because one may be listed after the
      // portal, or on another road. Every portal gets the same full list.
      for (const std::string& p : portals_)
        for (Json& child : portals["children"])
          if (child["name"] == p)
            for (Json& comp : child["components"])
              if (comp["type"] == "PortalModel") comp["ThingsToTurnOnEnter"] = next_;
      AddChild(portals, FadeOverlay());
      AddChild(root, portals);
    }
    return root;
  }

  bool Empty() const { return groups_.empty(); }

 private:
  // Makes the group on first use, named by the last part of its path: "Pickups/BoosterParent"
  // gives "BoosterParent". For "Zones" rfind finds no slash and returns npos, and adding one wraps
  // to 0, so the whole name is kept.
  void AddTo(const std::string& group, Json o) {
    if (!groups_.count(group)) {
      const std::string leaf = group.substr(group.rfind('/') + 1);
      groups_[group] = ObjectJson(leaf, glm::vec3(0.f));
    }
    AddChild(groups_[group], std::move(o));
  }

  void Pickup(Json& o, const std::string& kind) {
    const int type = kind == "BlueNitro" ? 0 : kind == "OrangeNitro" ? 1 : kind == "Coin" ? 2 : 3;
    // The trigger is well above the road and larger than the model: centred at 2.1 with radius
    // 1.5, it reaches from 0.6 to 3.6 m.
    AddComponent(o, {{"type", "SphereCollider"},
                     {"isTrigger", true},
                     {"center", {{"x", 0}, {"y", 2.1}, {"z", 0}}},
                     {"radius", 1.5}});
    AddComponent(o, {{"type", "Collectible"}, {"Type", type}});
    Json model = ObjectJson("Model", {0, 1.2f, 0});
    if (type <= 1) {
      AddChild(model, Shape("Can", "Cylinder", c_.material(kind), {0, 0, 0}, {0.7f, 0.55f, 0.7f}));
      AddChild(model,
               Shape("Cap", "Cylinder", c_.material("Metal"), {0, 0.6f, 0}, {0.3f, 0.1f, 0.3f}));
    } else if (type == 2) {
      // The quarter turn about x stands the flat disc on its edge, so it shows its face along the
      // road.
      AddChild(model, Shape("Disc", "Cylinder", c_.material("Coin"), {0, 0, 0}, {1.1f, 0.08f, 1.1f},
                            glm::quat(glm::radians(glm::vec3(90, 0, 0)))));
    } else {
      // Two square slabs, the second turned by 45 degrees, overlap into an eight-pointed star.
      for (int i = 0; i < 2; ++i)
        AddChild(model,
                 Shape(fmt::format("Point{}", i), "Cube", c_.material("Star"), {0, 0, 0},
                       {1.1f, 1.1f, 0.25f},
                       glm::quat(glm::radians(glm::vec3(0, 0, 45.f * static_cast<float>(i))))));
    }
    AddChild(o, model);
  }

  // Builds a crate in two states: the visible Whole and the inactive Broken. CrashCrate points at
  // both by path, so the child names below and the Breakables group in Add() must agree with it.
  void Crate(Json& o, const std::string& name) {
    const std::string path = root_ + "/Breakables/" + name;
    AddComponent(o, StillBody());
    // The trigger reaches 0.4 m past each side of the 2 m cube, so a car enters it before it
    // touches the solid box on Whole.
    AddComponent(o, Box({2.8f, 2.4f, 2.8f}, {0, 1.1f, 0}, true));
    AddComponent(o, {{"type", "AudioSource"},
                     {"clip", "Sounds/Effects/PropsHitCollisionSound"},
                     {"volume", 0.8},
                     {"playOnAwake", false}});
    AddComponent(o, {{"type", "CrashCrate"},
                     {"wholeCrate", path + "/Whole"},
                     {"boxCollider", path + "/Whole"},
                     {"fracturedCrate", path + "/Broken"},
                     {"crashAudioClip", path}});
    Json whole = Shape("Whole", "Cube", c_.material("Wood"), {0, 1, 0}, {2, 2, 2});
    AddComponent(whole, Box({1, 1, 1}, {0, 0, 0}, false));
    AddChild(o, whole);
    Json broken = ObjectJson("Broken", glm::vec3(0.f));
    broken["active"] = false;
    const glm::vec3 bits[] = {{-0.6f, 0.3f, -0.5f}, {0.5f, 0.25f, 0.6f}, {0.7f, 0.3f, -0.6f},
                              {-0.5f, 0.2f, 0.7f},  {0.f, 0.5f, 0.f},    {0.9f, 0.15f, 0.1f}};
    // Each piece is turned 37 degrees further than the last, so the pile does not look lined up:
    // piece 3 is at 111 degrees.
    for (int i = 0; const glm::vec3& b : bits) {
      const float turn = 37.f * static_cast<float>(i);
      AddChild(broken, Shape(fmt::format("Piece{}", i), "Cube", c_.material("Wood"), b,
                             {0.8f, 0.3f, 0.6f}, glm::quat(glm::radians(glm::vec3(0, turn, 20)))));
      ++i;
    }
    AddChild(o, broken);
  }

  // One straight length running forward from the marker's pose; it does not bend with the road.
  void Tunnel(Json& o, float width, float length, float height) {
    // A 10 m road gives 6.5, the distance from the middle to a wall's inner face. The 1 m walls
    // are centred at 7, and the 15 m roof reaches their outer faces at 7.5.
    const float half = width / 2 + 1.5f;
    const std::string wall = c_.material("Tunnel");
    for (int side : {-1, 1})
      AddChild(o, Shape(side < 0 ? "WallL" : "WallR", "Cube", wall,
                        {side * (half + 0.5f), height / 2, length / 2}, {1, height, length}));
    Json roof = Shape("Roof", "Cube", c_.material("TunnelRoof"), {0, height + 0.5f, length / 2},
                      {2 * half + 2, 1, length});
    // The path is spelled out here while the roof's own material comes from material(), so the two
    // have to be kept in step.
    AddComponent(roof, {{"type", "OffsetMove"},
                        {"mymat", "Materials/" + c_.environment + "/TunnelRoof"},
                        {"speed", 1}});
    AddChild(o, roof);
    engine::Color dark = c_.fogColor;
    // Blue is dimmed a little less than red and green, which leaves the dark fog slightly bluish.
    dark = engine::Color{dark.r * 0.25f, dark.g * 0.25f, dark.b * 0.3f, 1};
    AddComponent(o, Box({2 * half, height, length}, {0, height / 2, length / 2}, true));
    // The fog inside is eight times as dense but at least 0.02: 0.004 becomes 0.032, while 0.001
    // would give 0.008 and is raised to 0.02.
    AddComponent(o, {{"type", "TunnelEntranceEffect"},
                     {"OriginalFogDetails", Fog(c_.fogColor, c_.fogDensity)},
                     {"DarkerFogDetails", Fog(dark, std::max(0.02f, c_.fogDensity * 8))},
                     {"EnterChangeSpeed", 5},
                     {"ExitChangeSpeed", 5}});
  }

  // A full-screen white image, clear until a portal flashes it.
  Json FadeOverlay() {
    // PortalFade and FadeImg are part of the FadeImg path written in Finish(), so the names must
    // match it. The anchors run from 0 to 1 with no extra size, which stretches the image over its
    // parent.
    Json canvas = ObjectJson("PortalFade", glm::vec3(0.f));
    AddComponent(canvas, {{"type", "Canvas"}, {"sortingOrder", 40}});
    Json img = ObjectJson("FadeImg", glm::vec3(0.f));
    AddComponent(img, {{"type", "RectTransform"},
                       {"anchorMin", {{"x", 0}, {"y", 0}}},
                       {"anchorMax", {{"x", 1}, {"y", 1}}},
                       {"sizeDelta", {{"x", 0}, {"y", 0}}}});
    AddComponent(img, {{"type", "Image"},
                       {"color", ColorJson(engine::Color{1, 1, 1, 0})},
                       {"raycastTarget", false}});
    AddChild(canvas, img);
    return canvas;
  }

  // Held by reference, so the context has to outlive this object.
  const MarkerContext& c_;
  std::string root_;
  std::map<std::string, Json> groups_;
  std::map<std::string, int> counts_;
  // Started as arrays because a default Json is null, and an empty list should be written as [].
  Json pickups_ = Json::array(), air_ = Json::array(), ramp_ = Json::array(), next_ = Json::array();
  std::vector<std::string> portals_;
};

}  // namespace

// Covers only the kinds built here. The rule triggers of MarkerKindNamed(), such as "FinishPoint",
// give false, although Add() lets them pass.
bool MarkerBuilder::Known(const std::string& kind) {
  for (const char* k : kKinds)
    if (kind == k) return true;
  return false;
}

// Stops at the first broken marker. The index in its message counts within that marker's own set.
// Both pointers of a set must be filled in, as they are followed without a check.
Json MarkerBuilder::Build(const std::vector<MarkerSet>& sets, const MarkerContext& context,
                          std::string* error) {
  // The word `class` is needed because inside this method the plain name Build means the method
  // itself.
  class Build b(context);
  for (const MarkerSet& set : sets)
    for (std::size_t i = 0; i < set.markers->size(); ++i)
      if (!b.Add(*set.line, (*set.markers)[i], i, error)) return nullptr;
  // Null with no error text means there was nothing to build, for instance only rule triggers. A
  // broken marker also gives null, so callers tell the two apart by `error`.
  if (b.Empty()) return nullptr;
  return b.Finish();
}

// Finish() lists these under the environment's material folder. Sky() has a tint for indexes 0 to
// 2; a further name would look like the first until it gets its own case.
std::vector<std::string> MarkerBuilder::SkyNames() {
  return {"Sky0", "Sky1", "Sky2"};
}

// Three skies around the environment's own background: as it is, warmer, and cooler.
Json MarkerBuilder::Sky(int index, const engine::Color& base) {
  // Warmth is added to red and taken from blue. For a 0.5 grey the horizon at index 1 is 0.63,
  // 0.55, 0.47, and at index 2 it is 0.49, 0.55, 0.61. The clamp keeps very bright or dark bases
  // in range.
  const float warm = index == 1 ? 0.08f : index == 2 ? -0.06f : 0.f;
  auto tint = [&](float k, float lift) {
    return engine::Color{std::clamp(base.r * k + lift + warm, 0.f, 1.f),
                         std::clamp(base.g * k + lift, 0.f, 1.f),
                         std::clamp(base.b * k + lift - warm, 0.f, 1.f), 1};
  };
  return {{"shader", "Skybox"},
          {"colors",
           {{"_SkyTint", HexOf(tint(0.75f, 0.f))},
            {"_HorizonColor", HexOf(tint(1.f, 0.05f))},
            {"_GroundColor", HexOf(tint(0.55f, 0.f))}}}};
}

// The portal's tunnel: an eight-sided tube the camera looks down, a stand-in car, a particle
// spray of each portal colour and the scrolling tunnel surface. It is made at the world origin;
// its parts sit far below it, away from any course laid out around the origin.
Json MarkerBuilder::PortalTunnel() {
  Json root = ObjectJson("PortalTunnel", glm::vec3(0.f));
  Json below = ObjectJson("Below", glm::vec3(0, -600, 0));
  root["active"] = false;
  const std::string base = "PortalTunnel";
  AddComponent(root, {{"type", "PlayableDirector"}, {"playOnAwake", false}});
  Json wraps = Json::array();
  // These paths must match the Wrap objects made further down; both loops run over the colour
  // list.
  for (std::size_t i = 0; i < kPortalColours.size(); ++i)
    wraps.push_back(fmt::format("{}/Below/Particles/Wrap{}", base, i));
  AddComponent(root, {{"type", "PortalTimeLine"},
                      {"_timelineDirector", base},
                      {"TimelinePlayerCar", base + "/Below/Ride/StandInCar"},
                      {"Camera", base + "/Below/Ride/Camera"},
                      {"ParticlesWrap", wraps},
                      {"PortalEffectMesh", base + "/Below/Tube/Surface"}});
  Json tube = ObjectJson("Tube", glm::vec3(0.f));
  Json surface = ObjectJson("Surface", glm::vec3(0.f));
  AddComponent(surface, {{"type", "MeshFilter"}, {"sharedMesh", "Cube"}});
  AddComponent(surface, {{"type", "MeshRenderer"},
                         {"sharedMaterials", Json::array({"Materials/Portal/Tunnel0"})}});
  AddComponent(surface,
               {{"type", "OffsetMove"}, {"mymat", "Materials/Portal/Tunnel0"}, {"speed", 6}});
  // This is the floor, the side at angle 0, so the loop below starts at 1. It has its own name
  // because PortalEffectMesh points to it. Its 160 m are centred at 60, so the tube starts 20 m
  // behind the camera.
  surface["position"] = Vec3({0, -3.5f, 60});
  surface["scale"] = Vec3({9, 0.2f, 160});
  AddChild(tube, surface);
  for (int k = 1; k < 8; ++k) {
    // Side 2 is at 90 degrees: its centre is at x 3.5 and y 0, and the same turn stands the slab
    // upright. An octagon 3.5 m from middle to side has sides of about 2.9 m, so 3 m slabs leave
    // no gaps.
    const float a = glm::radians(45.f * static_cast<float>(k));
    const glm::vec3 at(std::sin(a) * 3.5f, -std::cos(a) * 3.5f, 60);
    Json side = ObjectJson(fmt::format("Side{}", k), at, glm::quat(glm::vec3(0, 0, a)));
    side["scale"] = Vec3({3, 0.2f, 160});
    AddComponent(side, {{"type", "MeshFilter"}, {"sharedMesh", "Cube"}});
    AddComponent(side, {{"type", "MeshRenderer"},
                        {"sharedMaterials", Json::array({"Materials/Portal/Tunnel0"})}});
    AddChild(tube, side);
  }
  AddChild(below, tube);
  Json ride = ObjectJson("Ride", glm::vec3(0.f));
  // The car is 1.2 m high and centred at -2.8, so its underside rests on the floor's top at -3.4.
  Json car = ObjectJson("StandInCar", {0, -2.8f, 8});
  car["active"] = false;
  car["scale"] = Vec3({1.8f, 1.2f, 4.2f});
  AddComponent(car, {{"type", "MeshFilter"}, {"sharedMesh", "Cube"}});
  AddComponent(
      car, {{"type", "MeshRenderer"}, {"sharedMaterials", Json::array({"Materials/Portal/Car"})}});
  AddChild(ride, car);
  Json cam = ObjectJson("Camera", {0, -1.2f, 0});
  // Drawn over the level's cameras, which stay where the car went in.
  AddComponent(cam,
               {{"type", "Camera"}, {"fieldOfView", 70}, {"farClipPlane", 400}, {"depth", 50}});
  AddChild(ride, cam);
  AddChild(below, ride);
  Json particles = ObjectJson("Particles", glm::vec3(0.f));
  // All the sprays start inactive at the same spot ahead of the camera, one for each portal
  // colour.
  for (std::size_t i = 0; i < kPortalColours.size(); ++i) {
    Json w = ObjectJson(fmt::format("Wrap{}", i), {0, 0, 40});
    w["active"] = false;
    AddComponent(w, {{"type", "ParticleSystem"}});
    AddChild(particles, w);
  }
  AddChild(below, particles);
  AddChild(root, below);
  return root;
}

}  // namespace track
