#pragma once
// The sampled centre line of one road: positions about a metre apart with their frame (forward,
// up with banking, right), distance, width, surface and what the road does there (a gap, a loop).
//
// Feature distances in a description are measured along the drawn curve; a loop adds its own
// length after its `at`, so later samples sit further along than their drawn distance
// (`drawn` keeps it). On a closed road the last sample joins the first.

#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "level/track/road_type.h"
#include "level/track/track_description.h"

namespace track {

struct CentreSample {
  glm::vec3 position{0.f};  // centre of the road surface
  glm::vec3 forward{0, 0, 1};
  glm::vec3 up{0, 1, 0};     // the road's normal, banking included
  glm::vec3 right{1, 0, 0};  // across the road
  float distance = 0;        // along the centre line from the first sample
  float drawn = 0;           // along the drawn curve (features and layouts are placed by it)
  float width = 12;
  float bank = 0;       // degrees; positive lowers the right edge
  float curvature = 0;  // 1/m in the horizontal plane; positive bends right
  RoadType surface = RoadType::Road;
  bool solid = true;     // road from here to the next sample (false over a gap)
  bool loop = false;     // inside a loop
  float wallHeight = 0;  // barriers from here to the next sample (0: none)
  bool wallLeft = false, wallRight = false;
};

struct LoopPiece {
  int first = 0, last = 0;  // sample range of the loop
  glm::vec3 centre{0.f};
  glm::vec3 forward{0.f}, right{0.f};
  float radius = 0, shift = 0;
  std::optional<int> stunt;
};

struct GapPiece {
  int lip = 0, landing = 0;  // last solid sample before and first after
  int kicker = 0;            // where the kicker starts rising
  std::optional<int> stunt;
};

class CentreLine {
 public:
  // nullopt with an error naming `where` (the road's place in the description) when a feature
  // does not fit the road.
  // `floor`: the ground height; the drawn curve never dips below it (a curve through points
  // close to the ground can swing under them).
  static std::optional<CentreLine> Build(const RoadDescription& road, const glm::vec3& origin,
                                         const std::string& where, std::string* error,
                                         std::optional<float> floor = std::nullopt);

  const std::string& name() const { return name_; }
  bool closed() const { return closed_; }
  float length() const { return length_; }
  float drawnLength() const { return drawn_length_; }
  const std::vector<CentreSample>& samples() const { return samples_; }
  const std::vector<LoopPiece>& loops() const { return loops_; }
  const std::vector<GapPiece>& gaps() const { return gaps_; }

  // The frame at a distance along the line, between samples; wrapped on a closed line and
  // clamped on an open one.
  CentreSample At(float distance) const;
  // A distance along the line brought into [0, length) (closed) or [0, length] (open).
  float Wrap(float distance) const;
  // How far `to` lies ahead of `from` (closed: going forward around the loop).
  float Ahead(float from, float to) const;
  // The line distance of a drawn distance (before any loop at that spot).
  float DistanceOfDrawn(float drawn) const;
  // Sample index at or before a distance.
  int IndexAt(float distance) const;
  // True when the road at this distance is plain driving road: solid, no loop, not flying.
  bool Drivable(float distance) const;

 private:
  std::string name_;
  bool closed_ = true;
  float length_ = 0;
  float drawn_length_ = 0;
  std::vector<CentreSample> samples_;
  std::vector<LoopPiece> loops_;
  std::vector<GapPiece> gaps_;
};

}  // namespace track
