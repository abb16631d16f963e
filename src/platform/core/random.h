#pragma once
// Seeded random source (xoshiro128**). Each world has one, seeded from --seed, so runs repeat.

#include <cstdint>

#include <glm/vec3.hpp>

namespace engine {

class Random {
 public:
  explicit Random(std::uint64_t seed = 0) { Seed(seed); }
  void Seed(std::uint64_t seed);

  std::uint32_t NextU32();
  // [0, 1]
  float Value();
  // [min, max] for floats; [min, max) for integers (max <= min gives min).
  float Range(float min, float max);
  int Range(int min, int max);
  // A uniform point inside the unit sphere (rejection sampling: draws until one falls inside).
  glm::vec3 InsideUnitSphere();

  // The current world's source, for game code.
  static Random& Global();

 private:
  std::uint32_t s_[4];
};

}  // namespace engine
