// Shared helpers: number labels, enumerator names, random names and line smoothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "data/enumerations.h"
#include "data/utility_class.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace stuntcar::test {
namespace {

TEST(UtilityClassTest, AbbreviateNumber) {
  struct Case {
    float number;
    const char* text;
  };
  // Below 1000 the fraction is cut, so 999.9 gives 999. Above that the number is scaled by powers
  // of 1000 and keeps at most one decimal, without a trailing zero: 12345 becomes 12.345 and
  // prints as 12.3K, while 1000 prints as 1K. Negative input prints as 0.
  const Case cases[] = {
      {999.9f, "999"},  {1000, "1K"},     {1050, "1K"},  // 1.05f lies just below 1.05
      {1500, "1.5K"},   {12345, "12.3K"}, {-5, "0"},
      {0, "0"},         {1250, "1.2K"},  // a tie goes to the even digit
      {2.5e6f, "2.5M"}, {3e9f, "3B"},     {1e36f, "1AD"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UtilityClass::AbbreviateNumber(c.number), c.text) << c.number;
  EXPECT_EQ(UtilityClass::AbbreviateNumber(10000), "10K");
}

TEST(UtilityClassTest, EnumNamesJoinIntoEventNames) {
  EXPECT_EQ(UtilityClass::GetEnumName(Mode::Racing), "Racing");
  // 42 is no enumerator of Mode, so its name is empty and the event name ends after the prefix.
  EXPECT_EQ("GamePlay:Mode_" + UtilityClass::GetEnumName(static_cast<Mode>(42)), "GamePlay:Mode_");
  EXPECT_EQ(UtilityClass::GetEnumName(RewardsType::None), "None");
  EXPECT_EQ(UtilityClass::GetEnumName(RewardsType::LevelUnlock), "LevelUnlock");
  EXPECT_EQ(UtilityClass::GetEnumName(LapLength::None), "None");
  EXPECT_EQ(UtilityClass::GetEnumName(Level::Arena), "Arena");
  // Pins the number behind the name, so inserting an enumerator ahead of it shows up here.
  EXPECT_EQ(static_cast<int>(Level::Arena), 16);
}

TEST(UtilityClassTest, RandomNamesComeFromTheListsAndRepeatWithTheSeed) {
  std::vector<std::string> first, second;
  for (std::vector<std::string>* out : {&first, &second}) {
    // Both passes start a new world from seed 11 and draw in the same order, five player names and
    // then one AI name, so the lists must match.
    engine::World world(11);
    for (int i = 0; i < 5; ++i) out->push_back(UtilityClass::GenerateRandomName());
    out->push_back(UtilityClass::GenerateRandomAIName());
  }
  EXPECT_EQ(first, second);
  const std::string& name = first[0];
  const size_t blank = name.find(' ');
  ASSERT_NE(blank, std::string::npos);
  const auto& lasts = UtilityClass::PlayerLastNames();
  // Everything after the first blank has to be a listed last name, so a last name that contains a
  // blank still matches.
  EXPECT_NE(std::find(lasts.begin(), lasts.end(), name.substr(blank + 1)), lasts.end());
  const auto& ai = UtilityClass::AINames();
  EXPECT_EQ(ai.size(), 30u);
  EXPECT_NE(std::find(ai.begin(), ai.end(), first.back()), ai.end());
}

TEST(UtilityClassTest, CatmullRomSmoothingRunsThroughEveryPoint) {
  std::vector<glm::vec3> line = {{0, 0, 0}, {10, 0, 0}};
  UtilityClass::SmoothLineRenderer(line, 20, false);
  // One segment cut into 20 steps gives 20 + 1 points, because the end point is added once.
  ASSERT_EQ(line.size(), 21u);
  EXPECT_EQ(line.front(), glm::vec3(0, 0, 0));
  EXPECT_EQ(line.back(), glm::vec3(10, 0, 0));
  // Strictly rising x shows that the curve neither doubles back nor repeats a point.
  for (size_t i = 1; i < line.size(); ++i) EXPECT_GT(line[i].x, line[i - 1].x) << i;

  std::vector<glm::vec3> bend = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
  // Smoothing replaces the points in place, so the corners are copied beforehand for comparison.
  const std::vector<glm::vec3> corners = bend;
  UtilityClass::SmoothLineRenderer(bend, 5, false);
  // Three segments of 5 steps plus the end point make 16, which puts corner k at index k * 5: 0,
  // 5, 10 and 15.
  ASSERT_EQ(bend.size(), 16u);
  for (size_t k = 0; k < corners.size(); ++k)
    EXPECT_LT(glm::distance(bend[k * 5], corners[k]), 1e-5f) << "corner " << k;
}

TEST(UtilityClassTest, SmoothingLeavesTooShortLinesAlone) {
  engine::LogCapture log;
  std::vector<glm::vec3> one = {{1, 2, 3}};
  UtilityClass::SmoothLineRenderer(one, 20, false);
  EXPECT_EQ(one.size(), 1u);
  EXPECT_TRUE(log.Contains("LineRenderer must have at least 2 positions."));
}

TEST(UtilityClassTest, BezierGroupsOfFour) {
  std::vector<glm::vec3> line;
  for (int i = 0; i < 7; ++i) line.push_back({float(i), 0, float(i % 2)});
  const std::vector<glm::vec3> original = line;
  UtilityClass::SmoothTrailRenderer3(line, 300);
  // Seven points form two groups, 0 to 3 and 3 to 6, that share point 3. Each yields 300 + 1
  // points, 602 together, so the first group ends at index 300 and the second begins at 301.
  ASSERT_EQ(line.size(), 602u);
  EXPECT_EQ(line[0], original[0]);
  EXPECT_EQ(line[300], original[3]);  // a joint appears twice
  EXPECT_EQ(line[301], original[3]);
  EXPECT_EQ(line.back(), original[6]);

  std::vector<glm::vec3> five(5, glm::vec3(1));
  UtilityClass::SmoothTrailRenderer3(five, 10);
  EXPECT_EQ(five.size(), 11u);  // the fifth point is past the last complete group
}

}  // namespace
}  // namespace stuntcar::test
