/*
 * Turns an authored road description into an ordered list of samples that carry position, frame,
 * width, bank, surface and walls. Build first samples the drawn curve, then turns the features
 * into a Profile of heights, sideways offsets and gaps, and inserts the loops as extra samples.
 * Tangents, curvature, banking and walls follow in that order, each needing the results before it.
 * Two measures run side by side: drawn distance, along the authored curve, places the features,
 * while final distance, along the finished line, serves the queries at the end.
 */
#include "level/track/centre_line.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>

#include "level/track/catmull_rom.h"

namespace track {

namespace {

constexpr float kStep = 1.f;  // metres between samples
constexpr glm::vec3 kUp{0, 1, 0};
constexpr float kRaisedEdge = 0.5f;  // metres above the ground from which an edge is walled

float Clamp01(float x) {
  return std::clamp(x, 0.f, 1.f);
}
// Eases from 0 to 1 with zero slope at both ends, so blended stretches join without a kink. Input
// outside 0 to 1 is clamped; 0.25 gives about 0.16.
float Smooth(float x) {
  x = Clamp01(x);
  return x * x * (3 - 2 * x);
}

glm::vec3 Flat(const glm::vec3& v) {
  return {v.x, 0.f, v.z};
}

// Height and sideways offsets the features add, and the stretches without road, all by drawn
// distance.
struct Profile {
  struct Range {
    float from, to;
  };
  // start and lip are drawn distances; gap and landing_length are lengths that follow on from the
  // lip.
  struct Jump {
    float start, lip, gap, kicker_height, landing_height, landing_length;
    std::optional<int> stunt;
  };
  // The line stays shifted sideways by the full shift for hold metres after the loop, then eases
  // back over blend metres.
  struct Loop {
    float at, radius, shift, hold, blend;
    std::optional<int> stunt;
  };
  // offsets runs parallel to blocks: entry k is the sideways shift of block k.
  struct Blocks {
    float from, to;
    std::vector<Range> blocks;
    std::vector<float> offsets;
  };
  std::vector<Jump> jumps;
  std::vector<Loop> loops;
  std::vector<Blocks> platforms;

  // Extra height at drawn distance s. For a kicker 2 m high with a 1 m landing, the road is 0.5 m
  // up halfway along the kicker, 1.5 m in mid-gap and 0.25 m halfway down the landing.
  float Elevation(float s) const {
    float e = 0;
    for (const Jump& j : jumps) {
      if (s >= j.start && s <= j.lip) {
        const float x = (s - j.start) / std::max(j.lip - j.start, 1e-3f);
        e += j.kicker_height * x * x;  // steepest at the lip: the launch angle
      } else if (s > j.lip && s < j.lip + j.gap) {
        // Only reached with a gap above 0, since the condition is empty otherwise, so the division
        // holds.
        const float x = (s - j.lip) / j.gap;
        e += j.kicker_height + (j.landing_height - j.kicker_height) * x;
      } else if (s >= j.lip + j.gap && s <= j.lip + j.gap + j.landing_length) {
        const float x = (s - j.lip - j.gap) / j.landing_length;
        e += j.landing_height * (1 - x) * (1 - x);  // sloped where the car lands, level below
      }
    }
    return e;
  }
  float Lateral(float s) const {
    float o = 0;
    for (const Loop& l : loops) {
      // The sample at the loop's own distance is still unshifted; the loop's inserted samples
      // carry the line across to the shifted side.
      if (s <= l.at) continue;
      if (s <= l.at + l.hold)
        o += l.shift;
      else
        o += l.shift * (1 - Smooth((s - l.at - l.hold) / l.blend));
    }
    for (const Blocks& p : platforms) {
      if (s < p.from || s > p.to) continue;
      for (std::size_t k = 0; k < p.blocks.size(); ++k) {
        // The first block ending at or after s decides: s is either on it or in the gap before it.
        // Block 0 starts at p.from, so the gap case always has a block k - 1.
        if (s <= p.blocks[k].to) {
          if (s >= p.blocks[k].from) {
            o += p.offsets[k];
          } else {  // in the gap before block k: the line crosses over
            const float x = (s - p.blocks[k - 1].to) / (p.blocks[k].from - p.blocks[k - 1].to);
            o += p.offsets[k - 1] + (p.offsets[k] - p.offsets[k - 1]) * x;
          }
          break;
        }
      }
    }
    return o;
  }
  bool OnKicker(float s) const {
    for (const Jump& j : jumps)
      if (s >= j.start && s <= j.lip) return true;
    return false;
  }
  // Both ends are exclusive: the lip and the touchdown point count as road.
  bool InGap(float s) const {
    for (const Jump& j : jumps)
      if (s > j.lip && s < j.lip + j.gap) return true;
    return false;
  }
};

// One sample of the authored curve, before features change it; drawn is its distance along that
// curve.
struct Base {
  glm::vec3 position;
  float drawn;
  float width;
  float bank;
};

// Bends gentler than this (1 / radius in metres) take a bank either way.
constexpr float kBankBendCurvature = 1.f / 2000.f;

// Returns false so that a caller can report and leave in one statement; a null error pointer drops
// the message.
bool Fail(std::string* error, const std::string& message) {
  if (error) *error = message;
  return false;
}

// Features to profile pieces; false with an error for one that does not fit the road.
bool BuildProfile(const RoadDescription& road, float drawn_length, const std::string& where,
                  Profile& profile, std::string* error) {
  struct Span {
    float from, to;
    std::size_t index;
  };
  std::vector<Span> spans;
  for (std::size_t i = 0; i < road.features.size(); ++i) {
    const FeatureDescription& f = road.features[i];
    const std::string at = fmt::format("{}.features[{}]", where, i);
    float from = f.at, to = f.at;
    if (f.type == "jump") {
      // The jump's position is its lip. With at = 100, length 10 and gap 15, the kicker starts at
      // 90, the landing at 115, and the road is level again at 135.
      Profile::Jump j{f.at - f.length, f.at,         f.gap,  f.height,
                      f.height * 0.5f, f.length * 2, f.stunt};
      profile.jumps.push_back(j);
      from = j.start;
      to = j.lip + j.gap + j.landing_length;
    } else if (f.type == "loop") {
      // Without an authored offset the exit lands 3 m more than a road width to the side.
      const float shift = f.offset > 0 ? f.offset : road.width + 3;
      if (shift < road.width + 1)
        return Fail(
            error,
            at + ".offset: the loop's exit must clear its entry (at least the road width + 1)");
      // A 10 m wide road with a radius of 6 and no offset gets a shift of 13, held for 14 m and
      // eased back over 104 m.
      Profile::Loop l{f.at, f.radius, shift, f.radius + 8, std::max(60.f, 8 * shift), f.stunt};
      profile.loops.push_back(l);
      from = f.at - 10;
      to = f.at + l.hold + l.blend;
    } else if (f.type == "platforms") {
      Profile::Blocks b{f.at, f.at + f.length, {}, {}};
      // The last block needs no gap after it, hence the extra gap in the numerator. Length 100
      // with blocks of 20 and gaps of 5 gives floor(105 / 25) = 4 blocks.
      const int count = static_cast<int>(std::floor((f.length + f.gap) / (f.size + f.gap)));
      if (count < 2) return Fail(error, at + ".length: platforms need room for two blocks");
      // At most 0.35 of a block is used at each end, so a landing and the next kicker never meet
      // on one block.
      const float kick_length = std::min(0.35f * f.size, 10.f);
      for (int k = 0; k < count; ++k) {
        const float s0 = f.at + static_cast<float>(k) * (f.size + f.gap);
        b.blocks.push_back({s0, s0 + f.size});
        // centre, right, centre, left, ...; the first and last meet the road, so they stay.
        const float pattern[4] = {0.f, 1.f, 0.f, -1.f};
        b.offsets.push_back(k == 0 || k == count - 1 ? 0.f : f.offset * pattern[k % 4]);
        // Each gap between blocks becomes a small jump: the kicker lies on the end of the block
        // before and the landing on the start of this one.
        if (k > 0 && f.gap > 0)
          profile.jumps.push_back({s0 - f.gap - kick_length, s0 - f.gap, f.gap, f.kick,
                                   f.kick * 0.5f, kick_length, std::nullopt});
      }
      // The blocks may not fill the authored length, so the stretch ends with the last block: at
      // 95 m in the example of 4 blocks.
      b.to = b.blocks.back().to;
      profile.platforms.push_back(b);
      from = b.from;
      to = b.to;
    } else if (f.type == "ramp") {
      to = f.at + f.length;
    } else {
      to = f.at + f.length;
    }
    if (from < 0 || to > drawn_length)
      return Fail(
          error, fmt::format("{}: runs from {:.0f} m to {:.0f} m, outside the road (0 to {:.0f} m)",
                             at, from, to, drawn_length));
    // Surface, wall and bank features may overlap others; only those that reshape the line claim a
    // stretch for themselves.
    if (f.type == "jump" || f.type == "loop" || f.type == "platforms")
      spans.push_back({from, to, i});
  }
  // Once sorted by start, comparing neighbours is enough to find an overlap. Stretches that merely
  // touch are allowed.
  std::sort(spans.begin(), spans.end(),
            [](const Span& a, const Span& b) { return a.from < b.from; });
  for (std::size_t i = 1; i < spans.size(); ++i)
    if (spans[i].from < spans[i - 1].to)
      return Fail(
          error,
          fmt::format("{}.features[{}]: overlaps features[{}] (jumps, loops and platforms need "
                      "their own stretch of road)",
                      where, spans[i].index, spans[i - 1].index));
  return true;
}

// Resamples the curve at even distances. The spline's own points are uneven in distance, so it is
// sampled densely first and then walked by accumulated length.
std::vector<Base> SampleCurve(const RoadDescription& road, const glm::vec3& origin,
                              float& drawn_length) {
  std::vector<glm::vec3> points;
  for (const ControlPoint& p : road.points) points.push_back(p.position + origin);
  const int n = static_cast<int>(points.size());
  const std::vector<CatmullRom::Point> dense = CatmullRom::Sample(points, road.closed, 48);
  // The extra entry holds the length with the closing stretch, so along[k + 1] is valid for the
  // last point too.
  std::vector<float> along(dense.size() + 1, 0.f);
  for (std::size_t i = 1; i < dense.size(); ++i)
    along[i] = along[i - 1] + glm::length(dense[i].position - dense[i - 1].position);
  along[dense.size()] =
      along[dense.size() - 1] +
      (road.closed ? glm::length(dense.front().position - dense.back().position) : 0.f);
  drawn_length = road.closed ? along[dense.size()] : along[dense.size() - 1];

  auto point = [&](int i) -> const ControlPoint& {
    // Reading one past the last control point gives the first on a closed road and stays on the
    // last of an open one.
    return road.points[static_cast<std::size_t>(road.closed ? i % n : std::min(i, n - 1))];
  };
  auto width_of = [&](int i) { return point(i).width.value_or(road.width); };
  auto bank_of = [&](int i) { return point(i).bank.value_or(road.bank); };

  // The step is stretched to fit a whole number of samples. A length of 250.4 gives 250 steps of
  // about 1.0016 m, and a very short road still gets 16.
  const int count = std::max(16, static_cast<int>(std::lround(drawn_length / kStep)));
  const float step = drawn_length / static_cast<float>(count);
  std::vector<Base> out;
  std::size_t k = 0;
  // A closed road leaves out the end sample, which would repeat the first.
  const int last = road.closed ? count - 1 : count;
  for (int i = 0; i <= last; ++i) {
    const float s = std::min(static_cast<float>(i) * step, drawn_length);
    while (k + 1 < dense.size() && along[k + 1] < s) ++k;
    const std::size_t k1 = (k + 1) % dense.size();
    const float seg = std::max(along[k + 1] - along[k], 1e-6f);
    const float u = std::clamp((s - along[k]) / seg, 0.f, 1.f);
    const glm::vec3 p = k + 1 < dense.size() || road.closed
                            ? dense[k].position + (dense[k1].position - dense[k].position) * u
                            : dense[k].position;
    const int segment = dense[k].segment;
    // The 48 here must match the number of points per segment asked of CatmullRom::Sample, or
    // width and bank would jump at its points.
    const float t = Smooth(dense[k].t + (1.f / 48.f) * u);
    const float w = width_of(segment) + (width_of(segment + 1) - width_of(segment)) * t;
    const float b = bank_of(segment) + (bank_of(segment + 1) - bank_of(segment)) * t;
    out.push_back({p, s, w, b});
  }
  return out;
}

}  // namespace

// Returns nullopt, with the message in error, when a feature does not fit or a bank leans the
// wrong way. A given floor lifts the drawn curve above it and enables the raised-edge barriers.
std::optional<CentreLine> CentreLine::Build(const RoadDescription& road, const glm::vec3& origin,
                                            const std::string& where, std::string* error,
                                            std::optional<float> floor) {
  CentreLine line;
  line.name_ = road.name;
  line.closed_ = road.closed;
  std::vector<Base> base = SampleCurve(road, origin, line.drawn_length_);
  if (floor)
    for (Base& b : base) b.position.y = std::max(b.position.y, *floor + 0.02f);
  Profile profile;
  if (!BuildProfile(road, line.drawn_length_, where, profile, error)) return std::nullopt;
  const std::size_t n = base.size();
  // C++ gives a negative remainder for a negative index, hence the second modulo: -1 of 250
  // samples becomes 249. An open road clamps, so differences at its ends become one-sided.
  auto wrap = [&](std::ptrdiff_t i) {
    const auto m = static_cast<std::ptrdiff_t>(n);
    if (line.closed_) return static_cast<std::size_t>(((i % m) + m) % m);
    return static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(i, 0, m - 1));
  };

  // Sideways direction of the drawn curve, for the features' offsets.
  std::vector<glm::vec3> flat_right(n);
  for (std::size_t i = 0; i < n; ++i) {
    const glm::vec3 d = Flat(base[wrap(static_cast<std::ptrdiff_t>(i) + 1)].position -
                             base[wrap(static_cast<std::ptrdiff_t>(i) - 1)].position);
    // Up crossed with forward points right: driving along +z gives +x. Where the curve has no
    // horizontal direction the previous sample's is kept.
    flat_right[i] = glm::length(d) > 1e-4f ? glm::normalize(glm::cross(kUp, d))
                                           : (i > 0 ? flat_right[i - 1] : glm::vec3(1, 0, 0));
  }

  std::vector<CentreSample>& out = line.samples_;
  out.reserve(n + 256);
  std::size_t next_loop = 0;
  std::vector<Profile::Loop> loops = profile.loops;
  // The insertion below takes the loops one by one as the samples pass them, so they must be in
  // road order.
  std::sort(loops.begin(), loops.end(), [](const auto& a, const auto& b) { return a.at < b.at; });
  for (std::size_t i = 0; i < n; ++i) {
    CentreSample s;
    const float d = base[i].drawn;
    s.position = base[i].position + kUp * profile.Elevation(d) + flat_right[i] * profile.Lateral(d);
    s.drawn = d;
    s.width = base[i].width;
    s.bank = base[i].bank;
    out.push_back(s);
    // A loop starts at the last sample before its distance.
    while (next_loop < loops.size() && (i + 1 == n || base[i + 1].drawn > loops[next_loop].at)) {
      const Profile::Loop& l = loops[next_loop++];
      LoopPiece piece;
      // Taken after the entry sample was added, so the piece covers only the inserted loop
      // samples.
      piece.first = static_cast<int>(out.size());
      const glm::vec3 start = s.position;
      glm::vec3 fwd =
          Flat(base[wrap(static_cast<std::ptrdiff_t>(i) + 1)].position - base[i].position);
      fwd = glm::length(fwd) > 1e-4f ? glm::normalize(fwd) : glm::vec3(0, 0, 1);
      const glm::vec3 right = glm::normalize(glm::cross(kUp, fwd));
      // One sample for about every 0.75 m of the circle and at least 24: a radius of 6 gives 51
      // steps.
      const int m =
          std::max(24, static_cast<int>(std::ceil(2 * glm::pi<float>() * l.radius / 0.75f)));
      // Both ends of the circle are left out. The entry sample already stands at j = 0, and the
      // shifted road carries on from j = m.
      for (int j = 1; j < m; ++j) {
        const float a = 2 * glm::pi<float>() * static_cast<float>(j) / static_cast<float>(m);
        // The copy keeps the entry's drawn distance, so all samples of a loop share one value and
        // drawn lookups have to skip them.
        CentreSample ls = s;
        ls.position = start + fwd * (l.radius * std::sin(a)) +
                      kUp * (l.radius * (1 - std::cos(a))) +
                      right * (l.shift * Smooth(static_cast<float>(j) / static_cast<float>(m)));
        ls.loop = true;
        ls.bank = 0;
        out.push_back(ls);
      }
      piece.last = static_cast<int>(out.size()) - 1;
      piece.centre = start + kUp * l.radius + right * (l.shift * 0.5f);
      piece.forward = fwd;
      piece.right = right;
      piece.radius = l.radius;
      piece.shift = l.shift;
      piece.stunt = l.stunt;
      line.loops_.push_back(piece);
    }
  }

  const std::size_t count = out.size();
  // The same indexing as wrap, but over the final samples, which the loops have made more
  // numerous.
  auto at = [&](std::ptrdiff_t i) -> CentreSample& {
    const auto m = static_cast<std::ptrdiff_t>(count);
    if (line.closed_) return out[static_cast<std::size_t>(((i % m) + m) % m)];
    return out[static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(i, 0, m - 1))];
  };
  // Tangents and distances of the final line.
  for (std::size_t i = 0; i < count; ++i) {
    const auto ii = static_cast<std::ptrdiff_t>(i);
    // The direction runs from the sample before to the one after, which needs all positions in
    // place.
    const glm::vec3 d = at(ii + 1).position - at(ii - 1).position;
    out[i].forward = glm::length(d) > 1e-5f ? glm::normalize(d)
                                            : (i > 0 ? out[i - 1].forward : glm::vec3(0, 0, 1));
    if (i > 0)
      out[i].distance = out[i - 1].distance + glm::length(out[i].position - out[i - 1].position);
  }
  // A closed line's length includes the stretch from the last sample back to the first.
  line.length_ = out.back().distance +
                 (line.closed_ ? glm::length(out.front().position - out.back().position) : 0.f);

  // Horizontal curvature, smoothed so the banking and the speeds do not jitter.
  std::vector<float> raw(count, 0.f);
  for (std::size_t i = 0; i < count; ++i) {
    const auto ii = static_cast<std::ptrdiff_t>(i);
    // Headings inside a loop turn over vertically and say nothing about a bend, so a loop and its
    // immediate neighbours count as straight.
    if (out[i].loop || at(ii - 1).loop || at(ii + 1).loop) continue;
    const glm::vec3 f0 = Flat(at(ii - 1).forward), f1 = Flat(at(ii + 1).forward),
                    fi = Flat(out[i].forward);
    if (glm::length(f0) < 1e-3f || glm::length(f1) < 1e-3f || glm::length(fi) < 1e-3f) continue;
    const glm::vec3 r = glm::normalize(glm::cross(kUp, fi));
    float span = at(ii + 1).distance - at(ii - 1).distance;
    // Across the start of a closed line the difference is negative: on 250 m, 1 - 249 = -248
    // becomes 2.
    if (span <= 0) span += line.length_;
    // The change of heading towards the right, per metre: about 1 / radius and positive in a
    // right-hand bend. A radius of 50 m gives about 0.02.
    raw[i] = glm::dot(glm::normalize(f1) - glm::normalize(f0), r) / std::max(span, 1e-3f);
  }
  constexpr int kWindow = 8;
  for (std::size_t i = 0; i < count; ++i) {
    if (out[i].loop) continue;
    float sum = 0;
    int used = 0;
    for (int k = -kWindow; k <= kWindow; ++k) {
      const auto j = static_cast<std::ptrdiff_t>(i) + k;
      // Near the ends of an open road the mean uses only the samples that exist, instead of
      // counting the end one repeatedly.
      if (!line.closed_ && (j < 0 || j >= static_cast<std::ptrdiff_t>(count))) continue;
      // The index is recovered from the element's address, because at may have wrapped it.
      sum += raw[&at(j) - out.data()];
      ++used;
    }
    out[i].curvature = sum / static_cast<float>(std::max(used, 1));
  }

  // An authored bank leans into its bend (positive leans right, into a right-hand bend, as the
  // curvature's sign says): one leaning out tips cars off the road's outer edge.
  for (std::size_t k = 0; k < road.features.size(); ++k) {
    const FeatureDescription& f = road.features[k];
    if (f.type != "bank" || f.bank == 0) continue;
    float sum = 0;
    int used = 0;
    for (const CentreSample& s : out)
      if (!s.loop && s.drawn >= f.at && s.drawn <= f.at + f.length) {
        sum += s.curvature;
        ++used;
      }
    // The mean over the whole feature decides, so a short wiggle inside the bend does not fail it.
    const float mean = used ? sum / static_cast<float>(used) : 0.f;
    if (std::abs(mean) > kBankBendCurvature && (mean > 0) != (f.bank > 0)) {
      Fail(error, fmt::format("{}.features[{}]: the bank of {} degrees leans out of its bend "
                              "(the bend turns {})",
                              where, k, f.bank, mean > 0 ? "right" : "left"));
      return std::nullopt;
    }
  }

  // Banking, then the frame of every sample.
  for (std::size_t i = 0; i < count; ++i) {
    CentreSample& s = out[i];
    if (s.loop) continue;
    // The automatic bank grows with curvature and is full from a radius of 25 m down; a radius of
    // 50 m gets half of it.
    float bank = s.bank + road.autoBank * std::clamp(s.curvature * 25.f, -1.f, 1.f);
    for (const FeatureDescription& f : road.features) {
      if (f.type != "bank") continue;
      const float ease = std::min(20.f, f.length / 3);
      // The weight rises and falls over at most 20 m at each end. A 90 m feature is in full effect
      // from 20 to 70 m, and outside the feature the weight is 0.
      const float w = Smooth((s.drawn - f.at) / ease) * Smooth((f.at + f.length - s.drawn) / ease);
      // Blends towards the authored bank instead of adding to it, so at full weight the automatic
      // bank is gone.
      bank += (f.bank - bank) * w;
    }
    s.bank = bank;
  }
  std::size_t loop_index = 0;
  for (std::size_t i = 0; i < count; ++i) {
    CentreSample& s = out[i];
    glm::vec3 right;
    if (s.loop) {
      while (loop_index + 1 < line.loops_.size() &&
             static_cast<int>(i) > line.loops_[loop_index].last)
        ++loop_index;
      // Inside a loop the sideways direction is fixed. Deriving it from world up would fail on the
      // vertical parts and flip it overhead.
      right = line.loops_[loop_index].right;
    } else {
      const glm::vec3 r = glm::cross(kUp, s.forward);
      right = glm::length(r) > 1e-3f ? glm::normalize(r)
                                     : (i > 0 ? out[i - 1].right : glm::vec3(1, 0, 0));
    }
    const glm::vec3 up = glm::normalize(glm::cross(s.forward, right));
    // Right is rebuilt from up and forward, so the three axes are perpendicular even where the
    // loop's sideways shift tilts forward.
    right = glm::normalize(glm::cross(up, s.forward));
    const float b = glm::radians(s.bank);
    // A positive bank lowers the right side and tips up towards the right.
    s.right = std::cos(b) * right - std::sin(b) * up;
    s.up = std::cos(b) * up + std::sin(b) * right;
    // Banking turns the road about its lower edge, which stays at the drawn height: a banked
    // road on the ground never dips into it.
    if (!s.loop) s.position += up * (std::abs(std::sin(b)) * (s.width / 2 + 1.5f));
  }

  // Surfaces, gaps and walls by drawn distance.
  const RoadType default_surface = RoadTypeNamed(road.surface).value_or(RoadType::Road);
  for (std::size_t i = 0; i < count; ++i) {
    CentreSample& s = out[i];
    const CentreSample& next = at(static_cast<std::ptrdiff_t>(i) + 1);
    float next_drawn = next.drawn;
    // The next sample of a closed line's last one is the first, whose drawn distance is 0, so the
    // full length stands in.
    if (line.closed_ && i + 1 == count) next_drawn = line.drawn_length_;
    // Sample i describes the stretch up to the next sample, so features are tested at its
    // midpoint.
    const float mid = (s.drawn + next_drawn) / 2;
    s.surface = default_surface;
    s.wallHeight = s.loop ? 0 : road.wallHeight;
    s.wallLeft = s.wallRight = s.wallHeight > 0;
    for (const FeatureDescription& f : road.features) {
      const bool inside = mid >= f.at && mid < f.at + f.length;
      if (f.type == "surface" && inside)
        s.surface = RoadTypeNamed(f.surface).value_or(default_surface);
      if (f.type == "walls" && inside && !s.loop) {
        s.wallHeight = f.height;
        // Any side other than "left" or "right" puts walls on both.
        s.wallLeft = f.side != "right";
        s.wallRight = f.side != "left";
      }
    }
    s.solid = !(profile.InGap(mid) && !s.loop && !next.loop);
    // Nothing follows the last sample of an open road, so it carries no surface.
    if (!line.closed_ && i + 1 == count) s.solid = false;
    if (!s.solid) s.wallHeight = 0;
    // A raised edge gets a barrier: off it a car drops beside a sheer side it cannot climb.
    // Not along a jump's kicker: a barrier's end at the lip would stand in the way of a car
    // taking off near the edge. The landing keeps its barriers, for a car landing wide.
    if (floor && road.edgeBarrier > 0 && s.solid && !s.loop && !profile.OnKicker(mid)) {
      const float half = s.width / 2;
      const bool left = (s.position - s.right * half).y - *floor > kRaisedEdge;
      const bool right = (s.position + s.right * half).y - *floor > kRaisedEdge;
      // One height serves both sides. Without walls, only the raised sides get the barrier; with
      // walls, the greater height wins and the raised sides are added.
      if (s.wallHeight <= 0 && (left || right)) {
        s.wallHeight = road.edgeBarrier;
        s.wallLeft = left;
        s.wallRight = right;
      } else if (s.wallHeight > 0 && (left || right)) {
        s.wallHeight = std::max(s.wallHeight, road.edgeBarrier);
        s.wallLeft = s.wallLeft || left;
        s.wallRight = s.wallRight || right;
      }
    }
  }
  for (const Profile::Jump& j : profile.jumps) {
    GapPiece g;
    g.stunt = j.stunt;
    // Features are placed by drawn distance, but samples are looked up by final distance, hence
    // the conversion.
    g.kicker = line.IndexAt(line.DistanceOfDrawn(j.start));
    g.lip = -1;
    for (std::size_t i = 0; i < count; ++i)
      if (!out[i].solid && out[i].drawn >= j.lip - 1.5f && out[i].drawn <= j.lip + j.gap) {
        if (g.lip < 0) g.lip = static_cast<int>(i);
        g.landing = static_cast<int>(i) + 1;
      }
    // A gap too short to contain any stretch's midpoint leaves no open sample and is not listed.
    if (g.lip >= 0) line.gaps_.push_back(g);
  }
  return line;
}

// Brings any distance onto the line. On a closed line of 250 m, -10 becomes 240; an open one
// clamps to its ends.
float CentreLine::Wrap(float distance) const {
  if (!closed_) return std::clamp(distance, 0.f, length_);
  float d = std::fmod(distance, length_);
  if (d < 0) d += length_;
  return d;
}

// On a closed line this is the way forward, never backward: from 240 to 10 on 250 m is 20. On an
// open one it is negative when the target lies behind.
float CentreLine::Ahead(float from, float to) const {
  if (!closed_) return to - from;
  return Wrap(to - from);
}

// Finds the last sample at or before the distance by binary search, which relies on the distances
// rising along the list.
int CentreLine::IndexAt(float distance) const {
  const float d = Wrap(distance);
  auto it = std::upper_bound(samples_.begin(), samples_.end(), d,
                             [](float v, const CentreSample& s) { return v < s.distance; });
  return std::max(0, static_cast<int>(it - samples_.begin()) - 1);
}

// Position, frame, width, bank and curvature are interpolated; surface, walls and the solid and
// loop marks come from the sample before, since they describe the stretch that follows it.
CentreSample CentreLine::At(float distance) const {
  const float d = Wrap(distance);
  const int i = IndexAt(d);
  const std::size_t a = static_cast<std::size_t>(i);
  const bool last = a + 1 == samples_.size();
  if (last && !closed_) return samples_[a];
  const CentreSample& s0 = samples_[a];
  const CentreSample& s1 = samples_[last ? 0 : a + 1];
  // The closing stretch ends at sample 0, whose distance is 0, so the line's length takes its
  // place.
  const float d1 = last ? length_ : s1.distance;
  const float u = std::clamp((d - s0.distance) / std::max(d1 - s0.distance, 1e-6f), 0.f, 1.f);
  CentreSample s = s0;
  s.position = s0.position + (s1.position - s0.position) * u;
  auto blend = [u](const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 v = a + (b - a) * u;
    return glm::length(v) > 1e-6f ? glm::normalize(v) : a;
  };
  s.forward = blend(s0.forward, s1.forward);
  s.up = blend(s0.up, s1.up);
  // Derived from the two blended axes so that it stays perpendicular to both.
  s.right = glm::normalize(glm::cross(s.up, s.forward));
  s.distance = d;
  s.width = s0.width + (s1.width - s0.width) * u;
  s.bank = s0.bank + (s1.bank - s0.bank) * u;
  s.curvature = s0.curvature + (s1.curvature - s0.curvature) * u;
  return s;
}

// Converts a distance on the authored curve to one on the finished line, which is longer where
// loops and offsets were added. Between samples at drawn 100 and 101, 100.5 lands halfway between
// their final distances.
float CentreLine::DistanceOfDrawn(float drawn) const {
  const float target = std::clamp(drawn, 0.f, drawn_length_);
  int best = 0;
  for (std::size_t i = 0; i < samples_.size(); ++i) {
    // Loop samples repeat their entry's drawn distance, so they are passed over to find the road
    // after them.
    if (samples_[i].loop) continue;
    if (samples_[i].drawn > target) break;
    best = static_cast<int>(i);
  }
  const CentreSample& s = samples_[static_cast<std::size_t>(best)];
  std::size_t next = static_cast<std::size_t>(best) + 1;
  // Just before a loop there is no plain stretch to interpolate over, so the entry sample's
  // distance is returned.
  if (next >= samples_.size() || samples_[next].loop) return s.distance;
  const CentreSample& t = samples_[next];
  const float span = t.drawn - s.drawn;
  const float u = span > 1e-6f ? (target - s.drawn) / span : 0.f;
  return s.distance + (t.distance - s.distance) * std::clamp(u, 0.f, 1.f);
}

// False in gaps and loops, and at or past the end of an open road, where the last sample is never
// solid.
bool CentreLine::Drivable(float distance) const {
  const CentreSample& s = samples_[static_cast<std::size_t>(IndexAt(distance))];
  return s.solid && !s.loop;
}

}  // namespace track
