#pragma once
// Sums and conversions that stop at the bounds of their type instead of wrapping around (which
// for int is undefined behaviour). Balances and counters read from the store can sit at any
// value, 2147483647 included, and a prize or one more win must not turn them negative.

#include <cmath>
#include <limits>

namespace engine {

inline int SaturatingAdd(int a, int b) {
  int sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

// a + b kept within [lo, hi] (lo <= hi).
inline int ClampedAdd(int a, int b, int lo, int hi) {
  const int sum = SaturatingAdd(a, b);
  return sum < lo ? lo : (sum > hi ? hi : sum);
}

// Truncates toward zero like a cast; NaN gives 0 and values beyond int's range give its bounds.
inline int SaturatingToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  if (value <= static_cast<double>(std::numeric_limits<int>::min()))
    return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

}  // namespace engine
