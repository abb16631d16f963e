/*
 * Holds the table of scenery props and finds one by name. Each prop is a list of primitive shapes
 * placed relative to its foot, with the solid flag on the parts that should stop a car. The table
 * is built on the first lookup and shared by later ones.
 */
#include "level/track/prop_kinds.h"

namespace track {

namespace {

// Cylinders are 2 m tall at scale 1, cubes and spheres 1 m.
const std::vector<PropKind>& Kinds() {
  // An offset is the part's centre, so a part stands on the ground when its y is half its height.
  // The palm's trunk has y scale 4, is 8 m tall and is centred at 4; the building's 20 m cube is
  // centred at 10. The dune is centred at 0, so its lower half is buried.
  static const std::vector<PropKind> kinds = {
      {"Palm",
       {{"Trunk", "Cylinder", "Trunk", {0, 4, 0}, {0.6f, 4, 0.6f}, true},
        {"Crown", "Sphere", "Leaves", {0, 8.5f, 0}, {5, 1.6f, 5}, false}}},
      {"Cactus",
       {{"Stem", "Cylinder", "Cactus", {0, 2.5f, 0}, {0.9f, 2.5f, 0.9f}, true},
        {"Arm", "Cylinder", "Cactus", {0.9f, 3, 0}, {0.5f, 1, 0.5f}, false}}},
      {"Rock", {{"Stone", "Sphere", "Rock", {0, 0.8f, 0}, {4, 2.2f, 3.2f}, true}}},
      {"Pine",
       {{"Trunk", "Cylinder", "Trunk", {0, 1.5f, 0}, {0.5f, 1.5f, 0.5f}, true},
        {"Crown", "Sphere", "Needles", {0, 5.5f, 0}, {3.2f, 7, 3.2f}, false}}},
      {"SnowPine",
       {{"Trunk", "Cylinder", "Trunk", {0, 1.5f, 0}, {0.5f, 1.5f, 0.5f}, true},
        {"Crown", "Sphere", "Needles", {0, 5.5f, 0}, {3.2f, 7, 3.2f}, false},
        {"Cap", "Sphere", "Snow", {0, 8.4f, 0}, {2, 1.6f, 2}, false}}},
      {"Lamp",
       {{"Pole", "Cylinder", "Metal", {0, 4, 0}, {0.25f, 4, 0.25f}, true},
        {"Light", "Sphere", "Lamp", {0, 8.2f, 0}, {0.9f, 0.6f, 0.9f}, false, 24.f}}},
      {"Building",
       {{"Block", "Cube", "Building", {0, 10, 0}, {14, 20, 14}, true},
        {"Roof", "Cube", "Roof", {0, 20.4f, 0}, {14.5f, 0.8f, 14.5f}, false}}},
      {"Tyres", {{"Stack", "Cylinder", "Tyre", {0, 0.6f, 0}, {1.4f, 0.6f, 1.4f}, true}}},
      {"Cone", {{"Cone", "Cylinder", "Cone", {0, 0.4f, 0}, {0.4f, 0.4f, 0.4f}, false}}},
      {"Hut",
       {{"Walls", "Cube", "Wood", {0, 1.5f, 0}, {5, 3, 4}, true},
        {"Roof", "Cube", "Roof", {0, 3.3f, 0}, {5.6f, 0.6f, 4.6f}, false}}},
      {"Umbrella",
       {{"Pole", "Cylinder", "Metal", {0, 1.2f, 0}, {0.12f, 1.2f, 0.12f}, false},
        {"Shade", "Sphere", "Umbrella", {0, 2.4f, 0}, {3, 0.5f, 3}, false}}},
      {"Crate", {{"Box", "Cube", "Wood", {0, 0.75f, 0}, {1.5f, 1.5f, 1.5f}, true}}},
      {"Pillar", {{"Column", "Cube", "Pillar", {0, 6, 0}, {3, 12, 3}, true}}},
      {"Billboard",
       {{"Legs", "Cube", "Metal", {0, 3, 0}, {0.5f, 6, 0.5f}, true},
        {"Board", "Cube", "Billboard", {0, 7.5f, 0}, {10, 4, 0.4f}, false}}},
      {"Buoy", {{"Float", "Sphere", "Buoy", {0, 0.6f, 0}, {1.4f, 1.4f, 1.4f}, false}}},
      {"Dune", {{"Sand", "Sphere", "Dune", {0, 0, 0}, {28, 9, 20}, false}}},
  };
  return kinds;
}

}  // namespace

// The match is exact, including case. The pointer leads into the static table, so callers may keep
// it but must not free it.
const PropKind* PropKindNamed(const std::string& name) {
  for (const PropKind& k : Kinds())
    if (k.name == name) return &k;
  return nullptr;
}

}  // namespace track
