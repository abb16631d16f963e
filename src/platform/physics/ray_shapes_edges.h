#pragma once
// Engine-internal: whether a point of a triangle's plane lies within its three edges, for the ray
// triangle tests. The three edges are worked out side by side, a lane each, with the very
// operations (and their order) of the one-at-a-time forms written out beside them, so every
// answer is the same to the bit.

#include <btBulletCollisionCommon.h>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace engine::physics_detail {

#if defined(__SSE__)
namespace edges_detail {

// The three corners' coordinates, a lane per corner (the fourth lane is left over).
struct Corners {
  __m128 x, y, z;
};

inline Corners Columns(const btVector3* t) {
  const __m128 a = _mm_loadu_ps(&t[0].x()), b = _mm_loadu_ps(&t[1].x());
  const __m128 c = _mm_loadu_ps(&t[2].x());
  const __m128 ab_low = _mm_unpacklo_ps(a, b);   // a.x b.x a.y b.y
  const __m128 ab_high = _mm_unpackhi_ps(a, b);  // a.z b.z a.w b.w
  return {_mm_movelh_ps(ab_low, c), _mm_shuffle_ps(ab_low, c, _MM_SHUFFLE(1, 1, 3, 2)),
          _mm_shuffle_ps(ab_high, c, _MM_SHUFFLE(2, 2, 1, 0))};
}

// Lane i takes lane i + 1's value (lane 2 lane 0's): each corner's next one round the triangle.
inline __m128 Next(__m128 v) {
  return _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 0, 2, 1));
}

inline Corners Next(const Corners& c) {
  return {Next(c.x), Next(c.y), Next(c.z)};
}

inline Corners Minus(const Corners& a, const Corners& b) {
  return {_mm_sub_ps(a.x, b.x), _mm_sub_ps(a.y, b.y), _mm_sub_ps(a.z, b.z)};
}

inline Corners Broadcast(const btVector3& p) {
  return {_mm_set1_ps(p.x()), _mm_set1_ps(p.y()), _mm_set1_ps(p.z())};
}

// Lane by lane u.cross(v).dot(n), as btVector3 works them out.
inline __m128 CrossDot(const Corners& u, const Corners& v, const btVector3& n) {
  const __m128 cx = _mm_sub_ps(_mm_mul_ps(u.y, v.z), _mm_mul_ps(u.z, v.y));
  const __m128 cy = _mm_sub_ps(_mm_mul_ps(u.z, v.x), _mm_mul_ps(u.x, v.z));
  const __m128 cz = _mm_sub_ps(_mm_mul_ps(u.x, v.y), _mm_mul_ps(u.y, v.x));
  return _mm_add_ps(
      _mm_add_ps(_mm_mul_ps(cx, _mm_set1_ps(n.x())), _mm_mul_ps(cy, _mm_set1_ps(n.y()))),
      _mm_mul_ps(cz, _mm_set1_ps(n.z())));
}

}  // namespace edges_detail
#endif

// Our segment test's form: no edge has (t[i + 1] - t[i]).cross(p - t[i]).dot(n) < tolerance.
inline bool WithinEdges(const btVector3* t, const btVector3& p, const btVector3& n,
                        btScalar tolerance) {
#if defined(__SSE__)
  using namespace edges_detail;
  const Corners corners = Columns(t);
  const __m128 s = CrossDot(Minus(Next(corners), corners), Minus(Broadcast(p), corners), n);
  return (_mm_movemask_ps(_mm_cmplt_ps(s, _mm_set1_ps(tolerance))) & 7) == 0;
#else
  return !((t[1] - t[0]).cross(p - t[0]).dot(n) < tolerance) &&
         !((t[2] - t[1]).cross(p - t[1]).dot(n) < tolerance) &&
         !((t[0] - t[2]).cross(p - t[2]).dot(n) < tolerance);
#endif
}

// Bullet's triangle ray callback's form: every edge has
// (t[i] - p).cross(t[i + 1] - p).dot(n) >= tolerance.
inline bool WithinEdgesAround(const btVector3* t, const btVector3& p, const btVector3& n,
                              btScalar tolerance) {
#if defined(__SSE__)
  using namespace edges_detail;
  const Corners from_p = Minus(Columns(t), Broadcast(p));
  const __m128 s = CrossDot(from_p, Next(from_p), n);
  return (_mm_movemask_ps(_mm_cmpge_ps(s, _mm_set1_ps(tolerance))) & 7) == 7;
#else
  const btVector3 v0p = t[0] - p, v1p = t[1] - p, v2p = t[2] - p;
  return btScalar(v0p.cross(v1p).dot(n)) >= tolerance &&
         btScalar(v1p.cross(v2p).dot(n)) >= tolerance &&
         btScalar(v2p.cross(v0p).dot(n)) >= tolerance;
#endif
}

}  // namespace engine::physics_detail
