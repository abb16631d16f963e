// The easing curves: their ends, their midpoints against the curves' formulas, and no jump where
// the in-out curves change halves.

#include <gtest/gtest.h>

#include "platform/tween/ease.h"

namespace engine {
namespace {

// Checks the easing curves against one table that pairs each curve with its value half way. One
// test compares exact ends, midpoints and clamping; the other samples just beside the ends and the
// middle to catch jumps. Both walk the same table, so a new curve needs only a new row.
struct EaseCase {
  Ease ease;
  float half;
};

constexpr EaseCase kCases[] = {
    {Ease::Linear, 0.5f},       {Ease::InSine, 0.29289322f},   {Ease::OutSine, 0.70710678f},
    {Ease::InOutSine, 0.5f},    {Ease::InQuad, 0.25f},         {Ease::OutQuad, 0.75f},
    {Ease::InOutQuad, 0.5f},    {Ease::InCubic, 0.125f},       {Ease::OutCubic, 0.875f},
    {Ease::InOutCubic, 0.5f},   {Ease::InQuart, 0.0625f},      {Ease::OutQuart, 0.9375f},
    {Ease::InOutQuart, 0.5f},   {Ease::InQuint, 0.03125f},     {Ease::OutQuint, 0.96875f},
    {Ease::InOutQuint, 0.5f},   {Ease::InExpo, 0.03125f},      {Ease::OutExpo, 0.96875f},
    {Ease::InOutExpo, 0.5f},    {Ease::InCirc, 0.13397460f},   {Ease::OutCirc, 0.86602540f},
    {Ease::InOutCirc, 0.5f},    {Ease::InElastic, -0.015625f}, {Ease::OutElastic, 1.015625f},
    {Ease::InOutElastic, 0.5f}, {Ease::InBack, -0.0876975f},   {Ease::OutBack, 1.0876975f},
    {Ease::InOutBack, 0.5f},    {Ease::InBounce, 0.234375f},   {Ease::OutBounce, 0.765625f},
    {Ease::InOutBounce, 0.5f},
};

TEST(Ease, ValuesAtZeroHalfAndOne) {
  // Counts up to the last enumerator, so a curve added before it without a row stops the build.
  static_assert(std::size(kCases) == static_cast<std::size_t>(Ease::InOutBounce) + 1,
                "every curve is in the table");
  for (const EaseCase& c : kCases) {
    SCOPED_TRACE(EaseName(c.ease));
    EXPECT_EQ(EaseValue(c.ease, 0.f), 0.f);
    EXPECT_NEAR(EaseValue(c.ease, 0.5f), c.half, 1e-5f);
    EXPECT_EQ(EaseValue(c.ease, 1.f), 1.f);
    EXPECT_EQ(EaseValue(c.ease, -2.f), 0.f) << "progress is clamped";
    EXPECT_EQ(EaseValue(c.ease, 3.f), 1.f);
  }
}

TEST(Ease, CurvesAreContinuousAtTheirEndsAndHalves) {
  for (const EaseCase& c : kCases) {
    SCOPED_TRACE(EaseName(c.ease));
    // Circular curves are steep at their ends, hence the small step.
    EXPECT_NEAR(EaseValue(c.ease, 1e-6f), 0.f, 1e-2f);
    EXPECT_NEAR(EaseValue(c.ease, 1 - 1e-6f), 1.f, 1e-2f);
    // In-out curves switch formula at 0.5, so both sides must meet there.
    EXPECT_NEAR(EaseValue(c.ease, 0.5f - 1e-6f), EaseValue(c.ease, 0.5f + 1e-6f), 1e-2f);
  }
}

}  // namespace
}  // namespace engine
