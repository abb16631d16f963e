#pragma once
// The props a description can scatter beside its roads, each a few primitive shapes with a
// palette material: "Palm", "Cactus", "Rock", "Pine", "SnowPine", "Lamp", "Building", "Tyres",
// "Cone", "Hut", "Umbrella", "Crate", "Pillar", "Billboard", "Buoy", "Dune".

#include <string>
#include <vector>

#include <glm/vec3.hpp>

namespace track {

struct PropPart {
  std::string name;
  std::string mesh;      // a primitive mesh name
  std::string material;  // a palette material
  glm::vec3 offset{0.f};
  glm::vec3 scale{1.f};
  bool solid = false;  // a box collider of the part's size
  // A lamp's head: the reach of the spot light it casts down when its material glows (night
  // palettes); 0 for parts that give no light.
  float lightRange = 0.f;
};

struct PropKind {
  std::string name;
  std::vector<PropPart> parts;
};

// nullptr for an unknown kind.
const PropKind* PropKindNamed(const std::string& name);

}  // namespace track
