#pragma once
// Engine-internal: whether two values are the same to the bit (a zero's sign and a NaN's payload
// included), for the caches that must hand back exactly what working a value out again would.
// For plain values without padding (floats, vectors, transforms, arrays of them): compared by
// their bytes.

#include <cstring>
#include <type_traits>

namespace engine {

template <class T>
bool SameBits(const T& a, const T& b) {
  static_assert(std::is_standard_layout_v<T>, "compared by its bytes");
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace engine
