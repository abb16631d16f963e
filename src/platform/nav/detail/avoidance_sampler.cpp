// Written after Detour's dtObstacleAvoidanceQuery sampling, altered to score four candidates at
// once (zlib licence; see docs/third_party.md).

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

// A circle's terms that do not depend on the candidate, one in every lane.
struct Circle {
  __m128 vx, vz;    // its velocity
  __m128 dpx, dpz;  // toward it
  __m128 npx, npz;  // the side to pass it on
  __m128 sx, sz;    // centre - pos
  __m128 c;         // |s|^2 - (r0 + r1)^2
};

struct Segment {
  bool touch;     // right at the agent
  __m128 nx, nz;  // its normal, for a touching one
  __m128 vx, vz;  // q - p
  __m128 wx, wz;  // pos - p
  __m128 vw;      // perp(v, w): the ray's hit along the segment
};

struct Obstacles {
  int circles = 0, segments = 0;
  Circle circle[AvoidanceSampler::kMaxCircles];
  Segment segment[AvoidanceSampler::kMaxSegments];
};

void PrepareCircles(dtObstacleAvoidanceQuery& q, const float* pos, float rad, const float* dvel,
                    Obstacles& out) {
  out.circles = q.getObstacleCircleCount();
  for (int i = 0; i < out.circles; ++i) {
    const dtObstacleCircle* cir = q.getObstacleCircle(i);
    Circle& c = out.circle[i];
    float dp[3];
    dtVsub(dp, cir->p, pos);
    dtVnormalize(dp);
    const float dvx = cir->dvel[0] - dvel[0], dvz = cir->dvel[2] - dvel[2];
    const float area = dvx * dp[2] - dp[0] * dvz;
    c.dpx = _mm_set1_ps(dp[0]);
    c.dpz = _mm_set1_ps(dp[2]);
    if (area < 0.01f) {
      c.npx = _mm_set1_ps(-dp[2]);
      c.npz = _mm_set1_ps(dp[0]);
    } else {
      c.npx = _mm_set1_ps(dp[2]);
      c.npz = _mm_set1_ps(-dp[0]);
    }
    c.vx = _mm_set1_ps(cir->vel[0]);
    c.vz = _mm_set1_ps(cir->vel[2]);
    const float sx = cir->p[0] - pos[0], sz = cir->p[2] - pos[2];
    const float r = rad + cir->rad;
    c.sx = _mm_set1_ps(sx);
    c.sz = _mm_set1_ps(sz);
    c.c = _mm_set1_ps((sx * sx + sz * sz) - r * r);
  }
}

void PrepareSegments(dtObstacleAvoidanceQuery& q, const float* pos, Obstacles& out) {
  out.segments = q.getObstacleSegmentCount();
  for (int i = 0; i < out.segments; ++i) {
    const dtObstacleSegment* seg = q.getObstacleSegment(i);
    Segment& s = out.segment[i];
    float t;
    const float r = 0.01f;
    s.touch = dtDistancePtSegSqr2D(pos, seg->p, seg->q, t) < dtSqr(r);
    const float vx = seg->q[0] - seg->p[0], vz = seg->q[2] - seg->p[2];
    const float wx = pos[0] - seg->p[0], wz = pos[2] - seg->p[2];
    s.nx = _mm_set1_ps(-vz);
    s.nz = _mm_set1_ps(vx);
    s.vx = _mm_set1_ps(vx);
    s.vz = _mm_set1_ps(vz);
    s.wx = _mm_set1_ps(wx);
    s.wz = _mm_set1_ps(wz);
    s.vw = _mm_set1_ps(vz * wx - vx * wz);
  }
}

// Lanes where `mask` is set take `a`, the others `b`.
inline __m128 Select(__m128 mask, __m128 a, __m128 b) {
  return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}

// What every candidate of a call shares.
struct Agent {
  __m128 velx, velz, dvelx, dvelz;
  __m128 inv_vmax, inv_horiz;
  __m128 weight_des, weight_cur, weight_side, weight_toi, horiz;
};

// How far four candidates stray from the desired and from the current velocity.
void Straying(__m128 cx, __m128 cz, const Agent& ag, __m128& vpen, __m128& vcpen) {
  __m128 dx = _mm_sub_ps(ag.dvelx, cx), dz = _mm_sub_ps(ag.dvelz, cz);
  vpen = _mm_mul_ps(
      ag.weight_des,
      _mm_mul_ps(_mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dz, dz))), ag.inv_vmax));
  dx = _mm_sub_ps(ag.velx, cx);
  dz = _mm_sub_ps(ag.velz, cz);
  vcpen = _mm_mul_ps(
      ag.weight_cur,
      _mm_mul_ps(_mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dz, dz))), ag.inv_vmax));
}

// Four candidates' nearest time of impact among all the obstacles, and their whole penalties.
void Score(__m128 cx, __m128 cz, __m128 vpen, __m128 vcpen, const Agent& ag, const Obstacles& ob,
           __m128& tmin_out, __m128& penalty_out) {
  const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f), half = _mm_set1_ps(0.5f),
               two = _mm_set1_ps(2.0f);
  __m128 tmin = ag.horiz;
  __m128 side = zero;
  // Relative to the agent's own velocity (vab = 2 vcand - vel - circle's vel).
  const __m128 ax = _mm_sub_ps(_mm_mul_ps(cx, two), ag.velx);
  const __m128 az = _mm_sub_ps(_mm_mul_ps(cz, two), ag.velz);
  const __m128 eps = _mm_set1_ps(0.0001f);
  const __m128 neg = _mm_set1_ps(-0.0f);
  for (int i = 0; i < ob.circles; ++i) {
    const Circle& c = ob.circle[i];
    const __m128 vx = _mm_sub_ps(ax, c.vx);
    const __m128 vz = _mm_sub_ps(az, c.vz);
    // The side to pass it on: clamp(min(dp.v * 0.5 + 0.5, np.v * 2), 0, 1).
    const __m128 toward = _mm_add_ps(
        _mm_mul_ps(_mm_add_ps(_mm_mul_ps(c.dpx, vx), _mm_mul_ps(c.dpz, vz)), half), half);
    const __m128 across = _mm_mul_ps(_mm_add_ps(_mm_mul_ps(c.npx, vx), _mm_mul_ps(c.npz, vz)), two);
    const __m128 m = _mm_min_ps(toward, across);
    side = _mm_add_ps(side, _mm_max_ps(zero, _mm_min_ps(one, m)));
    // The sweep of the two circles.
    const __m128 a = _mm_add_ps(_mm_mul_ps(vx, vx), _mm_mul_ps(vz, vz));
    const __m128 b = _mm_add_ps(_mm_mul_ps(vx, c.sx), _mm_mul_ps(vz, c.sz));
    const __m128 d = _mm_sub_ps(_mm_mul_ps(b, b), _mm_mul_ps(a, c.c));
    const __m128 hits = _mm_and_ps(_mm_cmpnlt_ps(a, eps), _mm_cmpnlt_ps(d, zero));
    const __m128 inv_a = _mm_div_ps(one, a);
    const __m128 rd = _mm_sqrt_ps(d);
    __m128 t0 = _mm_mul_ps(_mm_sub_ps(b, rd), inv_a);
    const __m128 t1 = _mm_mul_ps(_mm_add_ps(b, rd), inv_a);
    // Overlapping: avoid more.
    const __m128 over = _mm_and_ps(_mm_cmplt_ps(t0, zero), _mm_cmpgt_ps(t1, zero));
    t0 = Select(over, _mm_mul_ps(_mm_xor_ps(t0, neg), half), t0);
    const __m128 take =
        _mm_and_ps(hits, _mm_and_ps(_mm_cmpge_ps(t0, zero), _mm_cmplt_ps(t0, tmin)));
    tmin = Select(take, t0, tmin);
  }
  const __m128 abs_mask = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
  const __m128 tiny = _mm_set1_ps(1e-6f);
  for (int i = 0; i < ob.segments; ++i) {
    const Segment& s = ob.segment[i];
    __m128 hit, t;
    if (s.touch) {
      // Right at the wall: a velocity away from it is free, any other hits at once.
      const __m128 into = _mm_add_ps(_mm_mul_ps(s.nx, cx), _mm_mul_ps(s.nz, cz));
      hit = _mm_cmpnlt_ps(into, zero);
      t = zero;
    } else {
      // The ray pos + vcand * t across the segment.
      __m128 d = _mm_sub_ps(_mm_mul_ps(cz, s.vx), _mm_mul_ps(cx, s.vz));
      hit = _mm_cmpnlt_ps(_mm_and_ps(d, abs_mask), tiny);
      d = _mm_div_ps(one, d);
      t = _mm_mul_ps(s.vw, d);
      hit = _mm_andnot_ps(_mm_or_ps(_mm_cmplt_ps(t, zero), _mm_cmpgt_ps(t, one)), hit);
      const __m128 along = _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(cz, s.wx), _mm_mul_ps(cx, s.wz)), d);
      hit = _mm_andnot_ps(_mm_or_ps(_mm_cmplt_ps(along, zero), _mm_cmpgt_ps(along, one)), hit);
    }
    // Avoid less when facing walls.
    t = _mm_mul_ps(t, two);
    tmin = Select(_mm_and_ps(hit, _mm_cmplt_ps(t, tmin)), t, tmin);
  }
  if (ob.circles) side = _mm_div_ps(side, _mm_set1_ps(static_cast<float>(ob.circles)));
  const __m128 spen = _mm_mul_ps(ag.weight_side, side);
  const __m128 tpen =
      _mm_mul_ps(ag.weight_toi,
                 _mm_div_ps(one, _mm_add_ps(_mm_set1_ps(0.1f), _mm_mul_ps(tmin, ag.inv_horiz))));
  tmin_out = tmin;
  penalty_out = _mm_add_ps(_mm_add_ps(_mm_add_ps(vpen, vcpen), spen), tpen);
}

// Whether the query passes a candidate over before looking at the obstacles: with the penalty
// it would need to beat the best so far, no time of impact would do. `threshold`: an impact
// sooner than it passes the candidate over too.
inline bool PassedOver(float best, float vpen, float vcpen, float weight_toi, float horiz,
                       float& threshold) {
  const float min_pen = best - vpen - vcpen;
  threshold = (weight_toi / min_pen - 0.1f) * horiz;
  return threshold - horiz > -FLT_EPSILON;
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
  Obstacles ob;
  PrepareCircles(obstacles, pos, rad, dvel, ob);
  PrepareSegments(obstacles, pos, ob);

  const int divs = dtClamp(static_cast<int>(params.adaptiveDivs), 1, kMaxDivs);
  const int rings = dtClamp(static_cast<int>(params.adaptiveRings), 1, kMaxRings);
  const int depth = static_cast<int>(params.adaptiveDepth);
  alignas(16) float px[kMaxPattern + kLanes], pz[kMaxPattern + kLanes];
  const int npat = BuildPattern(dvel, divs, rings, px, pz);

  const Agent ag{_mm_set1_ps(vel[0]),
                 _mm_set1_ps(vel[2]),
                 _mm_set1_ps(dvel[0]),
                 _mm_set1_ps(dvel[2]),
                 _mm_set1_ps(vmax > 0 ? 1.0f / vmax : FLT_MAX),
                 _mm_set1_ps(1.0f / params.horizTime),
                 _mm_set1_ps(params.weightDesVel),
                 _mm_set1_ps(params.weightCurVel),
                 _mm_set1_ps(params.weightSide),
                 _mm_set1_ps(params.weightToi),
                 _mm_set1_ps(params.horizTime)};
  const float horiz = params.horizTime, weight_toi = params.weightToi;
  const float reach = dtSqr(vmax + 0.001f);
  float cr = vmax * (1.0f - params.velBias);
  float resx = dvel[0] * params.velBias, resz = dvel[2] * params.velBias;
  for (int i = npat; i < npat + kLanes; ++i) px[i] = pz[i] = 0.f;
  const __m128 vreach = _mm_set1_ps(reach);
  for (int level = 0; level < depth; ++level) {
    // Four candidates at a time, in the pattern's order. The query passes a candidate over
    // before looking at the obstacles when the best so far leaves it no chance: while none of
    // the four has one, none of them can change the best either, and the four are passed over
    // without being scored. Otherwise all four are scored in full, and the best is chosen one by
    // one with the query's early outs.
    const __m128 vresx = _mm_set1_ps(resx), vresz = _mm_set1_ps(resz), vcr = _mm_set1_ps(cr);
    float best = FLT_MAX;
    float bx = 0, bz = 0;
    for (int i = 0; i < npat; i += kLanes) {
      const __m128 cx = _mm_add_ps(vresx, _mm_mul_ps(_mm_load_ps(px + i), vcr));
      const __m128 cz = _mm_add_ps(vresz, _mm_mul_ps(_mm_load_ps(pz + i), vcr));
      const __m128 far = _mm_cmpgt_ps(_mm_add_ps(_mm_mul_ps(cx, cx), _mm_mul_ps(cz, cz)), vreach);
      int in_reach = ~_mm_movemask_ps(far) & 0xF;
      if (npat - i < kLanes) in_reach &= (1 << (npat - i)) - 1;
      if (!in_reach) continue;
      __m128 vpen4, vcpen4;
      Straying(cx, cz, ag, vpen4, vcpen4);
      alignas(16) float vpen[kLanes], vcpen[kLanes], threshold[kLanes];
      _mm_store_ps(vpen, vpen4);
      _mm_store_ps(vcpen, vcpen4);
      int open = 0;  // the lanes the best so far leaves a chance
      for (int bits = in_reach; bits; bits &= bits - 1) {
        const int l = __builtin_ctz(static_cast<unsigned>(bits));
        if (!PassedOver(best, vpen[l], vcpen[l], weight_toi, horiz, threshold[l])) open |= 1 << l;
      }
      if (!open) continue;
      __m128 tmin4, penalty4;
      Score(cx, cz, vpen4, vcpen4, ag, ob, tmin4, penalty4);
      alignas(16) float tmin[kLanes], penalty[kLanes], x[kLanes], z[kLanes];
      _mm_store_ps(tmin, tmin4);
      _mm_store_ps(penalty, penalty4);
      _mm_store_ps(x, cx);
      _mm_store_ps(z, cz);
      bool changed = false;  // the best moved within the four: the rest are checked anew
      for (int bits = in_reach; bits; bits &= bits - 1) {
        const int l = __builtin_ctz(static_cast<unsigned>(bits));
        if (changed) {
          if (PassedOver(best, vpen[l], vcpen[l], weight_toi, horiz, threshold[l])) continue;
        } else if (!(open & (1 << l))) {
          continue;
        }
        // An impact sooner than the threshold: the query leaves off at it.
        if (tmin[l] < threshold[l]) continue;
        if (penalty[l] < best) {
          best = penalty[l];
          bx = x[l];
          bz = z[l];
          changed = true;
        }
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
