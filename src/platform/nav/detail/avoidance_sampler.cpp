#include "platform/nav/detail/avoidance_sampler.h"

#include <emmintrin.h>

#include <array>
#include <cfloat>
#include <cmath>

#include <DetourCommon.h>

namespace engine::detail {
namespace {

// Every expression below is written as the query evaluates it (no fused multiply-add on
// x86-64's baseline, no reassociation): a change of order changes the race.

constexpr float kPi = 3.14159265f;  // the pi of the query's pattern
constexpr int kMaxDivs = DT_MAX_PATTERN_DIVS;
constexpr int kMaxRings = DT_MAX_PATTERN_RINGS;
constexpr int kMaxPattern = kMaxDivs * kMaxRings + 1;
constexpr int kLanes = 4;

// The turn between two points of a ring, and half of it, for each number of divisions.
struct Turn {
  float ca = 0.f, sa = 0.f;  // one division
  float ch = 0.f, sh = 0.f;  // half a division
};

const Turn& TurnOf(int divs) {
  static const std::array<Turn, kMaxDivs + 1> turns = [] {
    std::array<Turn, kMaxDivs + 1> t{};
    for (int n = 1; n <= kMaxDivs; ++n) {
      const float da = (1.0f / static_cast<float>(n)) * kPi * 2;
      sincosf(da, &t[n].sa, &t[n].ca);
      sincosf(da * 0.5f, &t[n].sh, &t[n].ch);
    }
    return t;
  }();
  return turns[divs];
}

// The pattern around the desired direction: the centre, then each ring from the outermost in,
// every other ring turned by half a division. Returns the number of points.
int BuildPattern(const float* dvel, int divs, int rings, float* px, float* pz) {
  const Turn& turn = TurnOf(divs);
  float dx = dvel[0], dz = dvel[2];
  float d = std::sqrt(dx * dx + dz * dz);
  if (!(d == 0)) {
    d = 1.0f / d;
    dx *= d;
    dz *= d;
  }
  const float hx = dx * turn.ch - dz * turn.sh;
  const float hz = dx * turn.sh + dz * turn.ch;
  const float ca = turn.ca, sa = turn.sa;
  px[0] = 0;
  pz[0] = 0;
  int n = 1;
  for (int j = 0; j < rings; ++j) {
    const float r = static_cast<float>(rings - j) / static_cast<float>(rings);
    px[n] = (j % 2 ? hx : dx) * r;
    pz[n] = (j % 2 ? hz : dz) * r;
    int last1 = n, last2 = n;
    ++n;
    for (int i = 1; i < divs - 1; i += 2) {
      // The next point to the right (clockwise), and to the left.
      px[n] = px[last1] * ca + pz[last1] * sa;
      pz[n] = -px[last1] * sa + pz[last1] * ca;
      px[n + 1] = px[last2] * ca - pz[last2] * sa;
      pz[n + 1] = px[last2] * sa + pz[last2] * ca;
      last1 = n;
      last2 = n + 1;
      n += 2;
    }
  }
  return n;
}

// A circle's terms that do not depend on the candidate.
struct Circles {
  int count = 0;
  float vx[AvoidanceSampler::kMaxCircles], vz[AvoidanceSampler::kMaxCircles];    // its velocity
  float dpx[AvoidanceSampler::kMaxCircles], dpz[AvoidanceSampler::kMaxCircles];  // toward it
  float npx[AvoidanceSampler::kMaxCircles], npz[AvoidanceSampler::kMaxCircles];  // side to pass
  float sx[AvoidanceSampler::kMaxCircles], sz[AvoidanceSampler::kMaxCircles];    // centre - pos
  float c[AvoidanceSampler::kMaxCircles];  // |s|^2 - (r0 + r1)^2
};

struct Segments {
  int count = 0;
  bool touch[AvoidanceSampler::kMaxSegments];
  float vx[AvoidanceSampler::kMaxSegments], vz[AvoidanceSampler::kMaxSegments];  // q - p
  float wx[AvoidanceSampler::kMaxSegments], wz[AvoidanceSampler::kMaxSegments];  // pos - p
  float vw[AvoidanceSampler::kMaxSegments];  // perp(v, w): the ray's hit along the segment
};

void PrepareCircles(dtObstacleAvoidanceQuery& q, const float* pos, float rad, const float* dvel,
                    Circles& out) {
  out.count = q.getObstacleCircleCount();
  for (int i = 0; i < out.count; ++i) {
    const dtObstacleCircle* cir = q.getObstacleCircle(i);
    float dp[3];
    dtVsub(dp, cir->p, pos);
    dtVnormalize(dp);
    const float dvx = cir->dvel[0] - dvel[0], dvz = cir->dvel[2] - dvel[2];
    const float area = dvx * dp[2] - dp[0] * dvz;
    out.dpx[i] = dp[0];
    out.dpz[i] = dp[2];
    if (area < 0.01f) {
      out.npx[i] = -dp[2];
      out.npz[i] = dp[0];
    } else {
      out.npx[i] = dp[2];
      out.npz[i] = -dp[0];
    }
    out.vx[i] = cir->vel[0];
    out.vz[i] = cir->vel[2];
    const float sx = cir->p[0] - pos[0], sz = cir->p[2] - pos[2];
    const float r = rad + cir->rad;
    out.sx[i] = sx;
    out.sz[i] = sz;
    out.c[i] = (sx * sx + sz * sz) - r * r;
  }
}

void PrepareSegments(dtObstacleAvoidanceQuery& q, const float* pos, Segments& out) {
  out.count = q.getObstacleSegmentCount();
  for (int i = 0; i < out.count; ++i) {
    const dtObstacleSegment* seg = q.getObstacleSegment(i);
    float t;
    const float r = 0.01f;
    out.touch[i] = dtDistancePtSegSqr2D(pos, seg->p, seg->q, t) < dtSqr(r);
    const float vx = seg->q[0] - seg->p[0], vz = seg->q[2] - seg->p[2];
    const float wx = pos[0] - seg->p[0], wz = pos[2] - seg->p[2];
    out.vx[i] = vx;
    out.vz[i] = vz;
    out.wx[i] = wx;
    out.wz[i] = wz;
    out.vw[i] = vz * wx - vx * wz;
  }
}

// Lanes where `mask` is set take `a`, the others `b`.
inline __m128 Select(__m128 mask, __m128 a, __m128 b) {
  return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}

// The inputs every candidate shares.
struct Agent {
  float velx, velz, dvelx, dvelz;
  float inv_vmax, inv_horiz;
  const dtObstacleAvoidanceParams* params;
};

// The terms of four candidates' penalties, scored in full (the early outs are decided when
// the best is chosen): how far each strays from the desired and the current velocity, its
// nearest time of impact, and its whole penalty.
struct Scores {
  alignas(16) float vpen[kMaxPattern + kLanes];
  alignas(16) float vcpen[kMaxPattern + kLanes];
  alignas(16) float tmin[kMaxPattern + kLanes];
  alignas(16) float penalty[kMaxPattern + kLanes];
};

void ScoreFour(const float* cxs, const float* czs, const Agent& ag, const Circles& cir,
               const Segments& seg, Scores& out, int at) {
  const dtObstacleAvoidanceParams& p = *ag.params;
  const __m128 cx = _mm_loadu_ps(cxs), cz = _mm_loadu_ps(czs);
  const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f), half = _mm_set1_ps(0.5f),
               two = _mm_set1_ps(2.0f);
  const __m128 inv_vmax = _mm_set1_ps(ag.inv_vmax);
  // Straying from the desired and the current velocity.
  __m128 dx = _mm_sub_ps(_mm_set1_ps(ag.dvelx), cx), dz = _mm_sub_ps(_mm_set1_ps(ag.dvelz), cz);
  const __m128 vpen = _mm_mul_ps(
      _mm_set1_ps(p.weightDesVel),
      _mm_mul_ps(_mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dz, dz))), inv_vmax));
  dx = _mm_sub_ps(_mm_set1_ps(ag.velx), cx);
  dz = _mm_sub_ps(_mm_set1_ps(ag.velz), cz);
  const __m128 vcpen = _mm_mul_ps(
      _mm_set1_ps(p.weightCurVel),
      _mm_mul_ps(_mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dz, dz))), inv_vmax));

  __m128 tmin = _mm_set1_ps(p.horizTime);
  __m128 side = zero;
  // Relative to the agent's own velocity (vab = 2 vcand - vel - circle's vel).
  const __m128 ax = _mm_sub_ps(_mm_mul_ps(cx, two), _mm_set1_ps(ag.velx));
  const __m128 az = _mm_sub_ps(_mm_mul_ps(cz, two), _mm_set1_ps(ag.velz));
  const __m128 eps = _mm_set1_ps(0.0001f);
  for (int i = 0; i < cir.count; ++i) {
    const __m128 vx = _mm_sub_ps(ax, _mm_set1_ps(cir.vx[i]));
    const __m128 vz = _mm_sub_ps(az, _mm_set1_ps(cir.vz[i]));
    // The side to pass it on: clamp(min(dp.v * 0.5 + 0.5, np.v * 2), 0, 1).
    const __m128 toward = _mm_add_ps(_mm_mul_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(cir.dpx[i]), vx),
                                                           _mm_mul_ps(_mm_set1_ps(cir.dpz[i]), vz)),
                                                half),
                                     half);
    const __m128 across = _mm_mul_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(cir.npx[i]), vx),
                                                _mm_mul_ps(_mm_set1_ps(cir.npz[i]), vz)),
                                     two);
    const __m128 m = _mm_min_ps(toward, across);
    side = _mm_add_ps(side, _mm_max_ps(zero, _mm_min_ps(one, m)));
    // The sweep of the two circles.
    const __m128 a = _mm_add_ps(_mm_mul_ps(vx, vx), _mm_mul_ps(vz, vz));
    const __m128 b =
        _mm_add_ps(_mm_mul_ps(vx, _mm_set1_ps(cir.sx[i])), _mm_mul_ps(vz, _mm_set1_ps(cir.sz[i])));
    const __m128 d = _mm_sub_ps(_mm_mul_ps(b, b), _mm_mul_ps(a, _mm_set1_ps(cir.c[i])));
    const __m128 hits = _mm_and_ps(_mm_cmpnlt_ps(a, eps), _mm_cmpnlt_ps(d, zero));
    const __m128 inv_a = _mm_div_ps(one, a);
    const __m128 rd = _mm_sqrt_ps(d);
    __m128 t0 = _mm_mul_ps(_mm_sub_ps(b, rd), inv_a);
    const __m128 t1 = _mm_mul_ps(_mm_add_ps(b, rd), inv_a);
    // Overlapping: avoid more.
    const __m128 over = _mm_and_ps(_mm_cmplt_ps(t0, zero), _mm_cmpgt_ps(t1, zero));
    const __m128 neg = _mm_set1_ps(-0.0f);
    t0 = Select(over, _mm_mul_ps(_mm_xor_ps(t0, neg), half), t0);
    const __m128 take =
        _mm_and_ps(hits, _mm_and_ps(_mm_cmpge_ps(t0, zero), _mm_cmplt_ps(t0, tmin)));
    tmin = Select(take, t0, tmin);
  }
  const __m128 abs_mask = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
  const __m128 tiny = _mm_set1_ps(1e-6f);
  for (int i = 0; i < seg.count; ++i) {
    __m128 hit, t;
    if (seg.touch[i]) {
      // Right at the wall: a velocity away from it is free, any other hits at once.
      const __m128 into = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(-seg.vz[i]), cx),
                                     _mm_mul_ps(_mm_set1_ps(seg.vx[i]), cz));
      hit = _mm_cmpnlt_ps(into, zero);
      t = zero;
    } else {
      // The ray pos + vcand * t across the segment.
      const __m128 vx = _mm_set1_ps(seg.vx[i]), vz = _mm_set1_ps(seg.vz[i]);
      const __m128 wx = _mm_set1_ps(seg.wx[i]), wz = _mm_set1_ps(seg.wz[i]);
      __m128 d = _mm_sub_ps(_mm_mul_ps(cz, vx), _mm_mul_ps(cx, vz));
      hit = _mm_cmpnlt_ps(_mm_and_ps(d, abs_mask), tiny);
      d = _mm_div_ps(one, d);
      t = _mm_mul_ps(_mm_set1_ps(seg.vw[i]), d);
      hit = _mm_andnot_ps(_mm_or_ps(_mm_cmplt_ps(t, zero), _mm_cmpgt_ps(t, one)), hit);
      const __m128 s = _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(cz, wx), _mm_mul_ps(cx, wz)), d);
      hit = _mm_andnot_ps(_mm_or_ps(_mm_cmplt_ps(s, zero), _mm_cmpgt_ps(s, one)), hit);
    }
    // Avoid less when facing walls.
    t = _mm_mul_ps(t, two);
    tmin = Select(_mm_and_ps(hit, _mm_cmplt_ps(t, tmin)), t, tmin);
  }
  if (cir.count) side = _mm_div_ps(side, _mm_set1_ps(static_cast<float>(cir.count)));
  const __m128 spen = _mm_mul_ps(_mm_set1_ps(p.weightSide), side);
  const __m128 tpen = _mm_mul_ps(
      _mm_set1_ps(p.weightToi),
      _mm_div_ps(one, _mm_add_ps(_mm_set1_ps(0.1f), _mm_mul_ps(tmin, _mm_set1_ps(ag.inv_horiz)))));
  const __m128 penalty = _mm_add_ps(_mm_add_ps(_mm_add_ps(vpen, vcpen), spen), tpen);
  _mm_store_ps(out.vpen + at, vpen);
  _mm_store_ps(out.vcpen + at, vcpen);
  _mm_store_ps(out.tmin + at, tmin);
  _mm_store_ps(out.penalty + at, penalty);
}

}  // namespace

bool AvoidanceSampler::Takes(const dtObstacleAvoidanceParams& params) {
  const int divs = dtClamp(static_cast<int>(params.adaptiveDivs), 1, kMaxDivs);
  return divs % 2 == 1;
}

bool AvoidanceSampler::Sample(dtObstacleAvoidanceQuery& obstacles, const float* pos, float rad,
                              float vmax, const float* vel, const float* dvel,
                              const dtObstacleAvoidanceParams& params, float* nvel) {
  if (!Takes(params) || obstacles.getObstacleCircleCount() > kMaxCircles ||
      obstacles.getObstacleSegmentCount() > kMaxSegments)
    return false;
  Circles circles;
  PrepareCircles(obstacles, pos, rad, dvel, circles);
  Segments segments;
  PrepareSegments(obstacles, pos, segments);

  const int divs = dtClamp(static_cast<int>(params.adaptiveDivs), 1, kMaxDivs);
  const int rings = dtClamp(static_cast<int>(params.adaptiveRings), 1, kMaxRings);
  const int depth = static_cast<int>(params.adaptiveDepth);
  alignas(16) float px[kMaxPattern + kLanes], pz[kMaxPattern + kLanes];
  const int npat = BuildPattern(dvel, divs, rings, px, pz);

  const Agent agent{
      vel[0], vel[2], dvel[0], dvel[2], vmax > 0 ? 1.0f / vmax : FLT_MAX, 1.0f / params.horizTime,
      &params};
  const float horiz = params.horizTime, weight_toi = params.weightToi;
  const float reach = dtSqr(vmax + 0.001f);
  float cr = vmax * (1.0f - params.velBias);
  float resx = dvel[0] * params.velBias, resz = dvel[2] * params.velBias;
  alignas(16) float cx[kMaxPattern + kLanes] = {}, cz[kMaxPattern + kLanes] = {};
  Scores scores;
  for (int k = 0; k < depth; ++k) {
    for (int i = 0; i < npat; ++i) {
      cx[i] = resx + px[i] * cr;
      cz[i] = resz + pz[i] * cr;
    }
    for (int i = 0; i < npat; i += kLanes)
      ScoreFour(cx + i, cz + i, agent, circles, segments, scores, i);
    // The best in the pattern's order. A candidate is passed over as the query passes it: when
    // the penalty it would need to beat the best so far leaves it no time of impact, or its
    // nearest impact comes sooner than that.
    float min_penalty = FLT_MAX;
    float bx = 0, bz = 0;
    for (int i = 0; i < npat; ++i) {
      if (dtSqr(cx[i]) + dtSqr(cz[i]) > reach) continue;
      const float min_pen = min_penalty - scores.vpen[i] - scores.vcpen[i];
      const float threshold = (weight_toi / min_pen - 0.1f) * horiz;
      if (threshold - horiz > -FLT_EPSILON) continue;
      if (scores.tmin[i] < threshold) continue;
      if (scores.penalty[i] < min_penalty) {
        min_penalty = scores.penalty[i];
        bx = cx[i];
        bz = cz[i];
      }
    }
    resx = bx;
    resz = bz;
    cr *= 0.5f;
  }
  nvel[0] = resx;
  nvel[1] = 0;
  nvel[2] = resz;
  return true;
}

}  // namespace engine::detail
