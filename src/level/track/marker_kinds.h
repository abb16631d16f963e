#pragma once
// The triggers a layout's `markers` can place, each a trigger box with the game component that
// reacts to the player's car:
//   "FinishPoint"  a finish line across the road, standing on it (the level completes there)
//   "GroundReset"  a volume the car falls into off the road; it puts the car back
//   "TutorialTrigger"  a gate across the road for the gameplay tutorial's lessons

#include <string>

#include <glm/vec3.hpp>

namespace track {

struct MarkerKind {
  std::string name;
  std::string component;  // the registered component type on the trigger
  // The box: x counts from the road's edges (the road's width is added), y and z are absolute.
  glm::vec3 size{0.f};
  bool standing = false;  // the box stands on the marker's pose (else it is centred on it)
};

// nullptr for an unknown kind.
const MarkerKind* MarkerKindNamed(const std::string& name);

}  // namespace track
