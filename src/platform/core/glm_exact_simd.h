#pragma once

// Engine internals: glm products worked out four lanes at a time with the same float operations
// in the same order as glm, so the same bits. Shared by the transform and the rigid body.

#include <emmintrin.h>

#include <glm/glm.hpp>

namespace engine::glm_exact {

// The lanes of `v` in the order `order` (_MM_SHUFFLE) picks, by the integer shuffle: it leaves `v`
// as it is, where the float one would need a copy first.
template <int order>
inline __m128 Shuffle(__m128 v) {
  return _mm_castsi128_ps(_mm_shuffle_epi32(_mm_castps_si128(v), order));
}
// Lane `i` of `v` in every lane.
template <int i>
inline __m128 Splat(__m128 v) {
  return Shuffle<_MM_SHUFFLE(i, i, i, i)>(v);
}

// a * b as glm works it out (each column ((a0 b.x + a1 b.y) + a2 b.z) + a3 b.w, in that order).
inline glm::mat4 Multiply(const glm::mat4& a, const glm::mat4& b) {
  const __m128 a0 = _mm_loadu_ps(&a[0][0]), a1 = _mm_loadu_ps(&a[1][0]),
               a2 = _mm_loadu_ps(&a[2][0]), a3 = _mm_loadu_ps(&a[3][0]);
  glm::mat4 out;
  for (int i = 0; i < 4; ++i) {
    const __m128 column = _mm_loadu_ps(&b[i][0]);
    const __m128 x = _mm_mul_ps(a0, Splat<0>(column));
    const __m128 y = _mm_mul_ps(a1, Splat<1>(column));
    const __m128 z = _mm_mul_ps(a2, Splat<2>(column));
    const __m128 w = _mm_mul_ps(a3, Splat<3>(column));
    _mm_storeu_ps(&out[i][0], _mm_add_ps(_mm_add_ps(_mm_add_ps(x, y), z), w));
  }
  return out;
}

// a * b as glm works it out (each column (a0 b.x + a1 b.y) + a2 b.z, in that order).
inline glm::mat3 Multiply(const glm::mat3& a, const glm::mat3& b) {
  const __m128 a0 = _mm_setr_ps(a[0][0], a[0][1], a[0][2], 0.f);
  const __m128 a1 = _mm_setr_ps(a[1][0], a[1][1], a[1][2], 0.f);
  const __m128 a2 = _mm_setr_ps(a[2][0], a[2][1], a[2][2], 0.f);
  alignas(16) float out[3][4];
  for (int i = 0; i < 3; ++i) {
    const __m128 x = _mm_mul_ps(a0, _mm_set1_ps(b[i][0]));
    const __m128 y = _mm_mul_ps(a1, _mm_set1_ps(b[i][1]));
    const __m128 z = _mm_mul_ps(a2, _mm_set1_ps(b[i][2]));
    _mm_store_ps(out[i], _mm_add_ps(_mm_add_ps(x, y), z));
  }
  return glm::mat3(out[0][0], out[0][1], out[0][2], out[1][0], out[1][1], out[1][2], out[2][0],
                   out[2][1], out[2][2]);
}

}  // namespace engine::glm_exact
