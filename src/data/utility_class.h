#pragma once
// Shared helpers: enumerator names for analytics texts and resource paths, short number labels
// for currency displays, random names for the player and the opponents, and two line smoothers.

#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "data/game_enum.h"

class UtilityClass {
 public:
  // "Racing" for Mode 1; empty for a value without a name ("GamePlay:Mode_" + name stays as is).
  template <class E>
  static std::string GetEnumName(E value) {
    return std::string(EnumName(value));
  }

  // 999.9 -> "999", 1000 -> "1K", 1500 -> "1.5K", 12345 -> "12.3K", 2.5e6 -> "2.5M", -5 -> "0".
  // Suffixes K, M, B, T, P, E, Z, Y, AA, AB, AC, AD by powers of 1000; one decimal at most.
  static std::string AbbreviateNumber(float number);
  static std::string AbbreviateNumber(int number);

  // A first and a last name joined by a blank ("Blaze Rush"), from the world's seeded random
  // source so runs repeat.
  static std::string GenerateRandomName();
  // One of the 30 opponent first names.
  static std::string GenerateRandomAIName();

  // Catmull-Rom smoothing through every point: s x (n - 1) + 1 points from the first point to
  // the last. With `useBezier` the points are taken as cubic Bezier groups instead (as
  // SmoothTrailRenderer3). Fewer than 2 points: a warning and the line is left as it is.
  static void SmoothLineRenderer(std::vector<glm::vec3>& line, int subdivisions, bool useBezier);
  // Cubic Bezier segments over groups of four points (p0..p3, p3..p6, ...), s + 1 points each;
  // points after the last complete group are dropped.
  static void SmoothTrailRenderer3(std::vector<glm::vec3>& line, int subdivisions);

  static const std::vector<std::string_view>& PlayerFirstNames();
  static const std::vector<std::string_view>& PlayerLastNames();
  static const std::vector<std::string_view>& AINames();
};
