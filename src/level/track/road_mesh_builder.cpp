#include "level/track/road_mesh_builder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "level/track/mesh_writer.h"

namespace track {

namespace {

constexpr float kKerbCurvature = 1.f / 150.f;  // bends tighter than this get kerbs
constexpr float kLoopShell = 0.6f;             // thickness of a loop seen from outside
constexpr float kNavMaxSlopeCos = 0.766f;      // 40 degrees
// The top of the cap where a road runs out into the air (a jump's lip) is only drawn: a car
// taking off drops its nose as the front wheels leave, and its underside caught the cap's edge.
constexpr float kLipEdge = 0.3f;

// The sign of the curvature is dropped, so left and right bends count alike: a 100 m radius gives
// 0.01 and gets kerbs, a 200 m radius gives 0.005 and does not.
bool KerbOn(const CentreSample& s, const RoadDescription& road) {
  return road.kerbs && road.kerbWidth > 0 && s.solid && !s.loop &&
         std::abs(s.curvature) > kKerbCurvature;
}

// Rounding can push the dot product of two unit vectors just past 1, where acos returns NaN and
// every comparison with the angle would fail.
float AngleBetween(const glm::vec3& a, const glm::vec3& b) {
  return std::acos(std::clamp(glm::dot(a, b), -1.f, 1.f));
}

// Left and right vertices of one strip, made once per section so neighbours share them.
class Strip {
 public:
  Strip(MeshWriter& writer) : writer_(writer) {}
  std::array<std::uint32_t, 2> At(int section, const glm::vec3& left, const glm::vec3& right,
                                  const glm::vec3& normal) {
    // The first call for a section decides its vertices; positions and normal passed later for the
    // same section are ignored.
    auto it = made_.find(section);
    if (it != made_.end()) return it->second;
    std::array<std::uint32_t, 2> v = {writer_.Vertex(left, normal), writer_.Vertex(right, normal)};
    made_.emplace(section, v);
    return v;
  }

 private:
  MeshWriter& writer_;
  std::map<int, std::array<std::uint32_t, 2>> made_;
};

}  // namespace

std::vector<int> RoadMeshBuilder::Sections(const CentreLine& line, const RoadDescription& road) {
  const std::vector<CentreSample>& s = line.samples();
  std::vector<int> out = {0};
  const float max_turn = glm::radians(4.f);
  for (std::size_t i = 1; i < s.size(); ++i) {
    const CentreSample& p = s[i - 1];
    const CentreSample& c = s[i];
    const CentreSample& last = s[static_cast<std::size_t>(out.back())];
    // Compared with the previous sample, not the last kept one, so the section lands on the very
    // first sample that has the new property.
    const bool change = c.solid != p.solid || c.surface != p.surface || c.loop != p.loop ||
                        c.wallHeight != p.wallHeight || c.wallLeft != p.wallLeft ||
                        c.wallRight != p.wallRight || KerbOn(c, road) != KerbOn(p, road);
    // The longest step follows the last kept section: 3 m with kerbs, which also sets the stripe
    // length, 2.5 m in a loop and 12 m elsewhere.
    const float max_step = KerbOn(last, road) ? 3.f : (last.loop ? 2.5f : 12.f);
    const bool far = c.distance - last.distance >= max_step;
    const bool turned = AngleBetween(last.forward, c.forward) > max_turn ||
                        AngleBetween(last.up, c.up) > max_turn ||
                        std::abs(c.width - last.width) > 0.5f;
    if (change || far || turned) out.push_back(static_cast<int>(i));
  }
  // An open road must reach its last sample even if nothing changed there; a closed one runs from
  // its last section back to section 0.
  if (!line.closed() && out.back() != static_cast<int>(s.size()) - 1)
    out.push_back(static_cast<int>(s.size()) - 1);
  return out;
}

RoadMeshes RoadMeshBuilder::Build(const CentreLine& line, const RoadDescription& road,
                                  std::optional<float> ground,
                                  const std::vector<std::pair<float, float>>& narrow,
                                  float narrow_half_width) {
  const std::vector<CentreSample>& s = line.samples();
  const std::vector<int> sections = Sections(line, road);
  const std::string base = road.name;

  std::map<RoadType, MeshWriter> surface_writers;
  std::map<RoadType, Strip> surface_strips;
  MeshWriter nav(base + "NavInput");
  Strip nav_strip(nav);
  MeshWriter kerb_a(base + "KerbA"), kerb_b(base + "KerbB"), walls(base + "Walls"),
      sides(base + "Sides"), lip_edges(base + "LipEdges");
  std::map<std::array<int, 3>, std::array<std::uint32_t, 6>> wall_vertices;

  const float kerb = road.kerbs ? road.kerbWidth : 0.f;
  auto edge_of = [&](const CentreSample& c) { return c.width / 2 + kerb; };
  auto deck_of = [&](const CentreSample& c) {
    return c.loop ? std::max(road.deck, kLoopShell) : road.deck;
  };
  // Bottom of a raised edge point: the deck's underside or the ground; nullopt when the road
  // sits on the ground there.
  auto bottom_of = [&](const CentreSample& c, const glm::vec3& top) -> std::optional<glm::vec3> {
    const float deck = deck_of(c);
    if (deck > 0) return top - c.up * deck;
    if (ground && top.y - *ground > 0.15f) return glm::vec3(top.x, *ground, top.z);
    return std::nullopt;
  };

  auto wall_at = [&](int section, int side, float height) {
    const std::array<int, 3> key = {section, side, static_cast<int>(std::lround(height * 1000))};
    if (auto it = wall_vertices.find(key); it != wall_vertices.end()) return it->second;
    const CentreSample& c = s[static_cast<std::size_t>(section)];
    const float sign = static_cast<float>(side);
    const float lateral = edge_of(c) + 0.4f;
    const glm::vec3 in_base = c.position + c.right * (sign * lateral) - c.up * 0.2f;
    const glm::vec3 in_top = in_base + c.up * (height + 0.2f);
    const glm::vec3 out_base = in_base + c.right * (sign * 0.5f);
    const glm::vec3 out_top = in_top + c.right * (sign * 0.5f);
    const glm::vec3 inward = -c.right * sign;
    std::array<std::uint32_t, 6> v = {
        walls.Vertex(in_base, inward),  walls.Vertex(in_top, inward),
        walls.Vertex(in_top, c.up),     walls.Vertex(out_top, c.up),
        walls.Vertex(out_top, -inward), walls.Vertex(out_base, -inward)};
    wall_vertices.emplace(key, v);
    return v;
  };

  const std::size_t count = sections.size();
  const std::size_t segments = line.closed() ? count : count - 1;
  int kerb_index = 0;
  std::vector<bool> solid_after(count, false), solid_before(count, false);
  for (std::size_t k = 0; k < segments; ++k) {
    const int ia = sections[k];
    const int ib = sections[(k + 1) % count];
    const CentreSample& a = s[static_cast<std::size_t>(ia)];
    const CentreSample& b = s[static_cast<std::size_t>(ib)];
    const glm::vec3 facing = a.up + b.up;
    const float ha = a.width / 2, hb = b.width / 2;
    auto nav_half = [&](const CentreSample& c) {
      for (const auto& [from, to] : narrow)
        if (const float in = line.Ahead(from, c.distance); in >= 0 && in <= line.Ahead(from, to))
          return std::min(c.width / 2, narrow_half_width);
      return c.width / 2;
    };
    // The navmesh bridges a jump's gap: drivers plan straight over it, as a car flies, instead
    // of around the hole.
    if (!a.loop && a.up.y > kNavMaxSlopeCos && b.up.y > kNavMaxSlopeCos) {
      const float na_half = nav_half(a), nb_half = nav_half(b);
      const auto na =
          nav_strip.At(ia, a.position - a.right * na_half, a.position + a.right * na_half, a.up);
      const auto nb =
          nav_strip.At(ib, b.position - b.right * nb_half, b.position + b.right * nb_half, b.up);
      nav.Quad(na[0], nb[0], nb[1], na[1], facing);
    }
    if (!a.solid) continue;
    solid_after[k] = true;
    solid_before[(k + 1) % count] = true;

    auto [wit, fresh] = surface_writers.try_emplace(a.surface, base + RoadTypeName(a.surface));
    auto sit = surface_strips.try_emplace(a.surface, wit->second).first;
    const auto va = sit->second.At(ia, a.position - a.right * ha, a.position + a.right * ha, a.up);
    const auto vb = sit->second.At(ib, b.position - b.right * hb, b.position + b.right * hb, b.up);
    wit->second.Quad(va[0], vb[0], vb[1], va[1], facing);

    if (kerb > 0) {
      // Where no kerb is drawn the road's own surface runs out to the sides, so no slot opens
      // between the road's edge and its sides for a wheel to drop through. Under a kerb (only
      // drawn, a few centimetres above) it does so too where a barrier marks a raised edge: a car
      // running wide in a raised bend fell through the kerb to the ground.
      for (float side : {-1.f, 1.f})
        if (!KerbOn(a, road) || (a.wallHeight > 0 && (side < 0 ? a.wallLeft : a.wallRight)))
          wit->second.FlatQuad(a.position + a.right * (side * ha),
                               b.position + b.right * (side * hb),
                               b.position + b.right * (side * (hb + kerb)),
                               a.position + a.right * (side * (ha + kerb)), facing);
    }
    if (KerbOn(a, road)) {
      MeshWriter& w = (kerb_index++ % 2 == 0) ? kerb_a : kerb_b;
      const glm::vec3 lift_a = a.up * 0.03f, lift_b = b.up * 0.03f;
      for (float side : {-1.f, 1.f}) {
        w.FlatQuad(a.position + a.right * (side * ha) + lift_a,
                   b.position + b.right * (side * hb) + lift_b,
                   b.position + b.right * (side * (hb + kerb)) + lift_b,
                   a.position + a.right * (side * (ha + kerb)) + lift_a, facing);
      }
    }

    if (a.wallHeight > 0) {
      for (int side : {-1, 1}) {
        if ((side < 0 && !a.wallLeft) || (side > 0 && !a.wallRight)) continue;
        // The far end takes this segment's height even where the next one changes it.
        const auto wa = wall_at(ia, side, a.wallHeight);
        const auto wb = wall_at(ib, side, a.wallHeight);
        const glm::vec3 inward = -(a.right + b.right) * static_cast<float>(side);
        walls.Quad(wa[0], wb[0], wb[1], wa[1], inward);
        walls.Quad(wa[2], wb[2], wb[3], wa[3], facing);
        walls.Quad(wa[4], wb[4], wb[5], wa[5], -inward);
      }
    }

    for (float side : {-1.f, 1.f}) {
      const glm::vec3 ta = a.position + a.right * (side * edge_of(a));
      const glm::vec3 tb = b.position + b.right * (side * edge_of(b));
      const auto ba = bottom_of(a, ta), bb = bottom_of(b, tb);
      if (!ba && !bb) continue;
      sides.FlatQuad(ta, tb, bb.value_or(tb), ba.value_or(ta), (a.right + b.right) * side);
    }
    if (deck_of(a) > 0) {
      const glm::vec3 la = a.position - a.right * edge_of(a) - a.up * deck_of(a);
      const glm::vec3 ra = a.position + a.right * edge_of(a) - a.up * deck_of(a);
      const glm::vec3 lb = b.position - b.right * edge_of(b) - b.up * deck_of(a);
      const glm::vec3 rb = b.position + b.right * edge_of(b) - b.up * deck_of(a);
      sides.FlatQuad(la, lb, rb, ra, -facing);
    }
  }
  // Caps where a raised road ends (an open end, a jump's lip or landing).
  for (std::size_t k = 0; k < count; ++k) {
    if (solid_before[k] == solid_after[k]) continue;
    const CentreSample& c = s[static_cast<std::size_t>(sections[k])];
    const glm::vec3 l = c.position - c.right * edge_of(c), r = c.position + c.right * edge_of(c);
    const auto bl = bottom_of(c, l), br = bottom_of(c, r);
    if (!bl || !br) continue;
    if (solid_after[k]) {
      sides.FlatQuad(l, r, *br, *bl, -c.forward);
      continue;
    }
    const float depth = std::min(glm::length(*bl - l), glm::length(*br - r));
    const float edge = std::min(kLipEdge, depth);
    const glm::vec3 el = l + (*bl - l) * (edge / std::max(glm::length(*bl - l), 1e-3f));
    const glm::vec3 er = r + (*br - r) * (edge / std::max(glm::length(*br - r), 1e-3f));
    lip_edges.FlatQuad(l, r, er, el, c.forward);
    if (depth > edge) sides.FlatQuad(el, er, *br, *bl, c.forward);
  }

  RoadMeshes out;
  for (auto& [type, writer] : surface_writers) out.surfaces.emplace_back(type, writer.Take());
  out.kerbA = kerb_a.Take();
  out.kerbB = kerb_b.Take();
  out.walls = walls.Take();
  out.sides = sides.Take();
  out.lipEdges = lip_edges.Take();
  out.navInput = nav.Take();
  return out;
}

}  // namespace track
