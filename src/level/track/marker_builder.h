#pragma once
// Builds the objects of the markers posed on centre lines (roads' markers into the scene, a
// layout's into its template). Kinds:
//   pickups      "BlueNitro", "OrangeNitro", "Coin", "Star": under "Pickups/BoosterParent", with
//                the pickups manager; nitro with `group` "air" or "ramp" takes turns by levels
//   puddles      "Water", "Mud": a flat trigger across the road
//   breakables   "Stone", "Crate": under "Breakables" (the ramp set's wreckable props)
//   zones        "Tunnel" (walls, roof and its fog), "CircularRamp" (a loop's inside),
//                "SideWayCam" (`type` 1: forced), "Wings" (wings open and a spin)
//   pads         "FanPad" (a spinning fan that blows cars up), "SpringPad"
//   portals      "Portal" (`type` the colour, `out` the exit's distance), with the portal manager,
//                its skies and the flash overlay
// A marker with `group` "next" starts hidden and is what the portals switch on.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "level/track/centre_line.h"
#include "level/track/track_description.h"
#include "platform/core/color.h"

namespace track {

struct MarkerSet {
  const CentreLine* line = nullptr;
  const std::vector<MarkerDescription>* markers = nullptr;
};

struct MarkerContext {
  std::string environment;
  std::string rootPath;  // the object path the built group sits under ("Environment")
  // Registers a palette material and gives its resource path.
  std::function<std::string(const std::string&)> material;
  engine::Color fogColor;
  float fogDensity = 0.004f;
};

class MarkerBuilder {
 public:
  // The "TrackObjects" group, or null when there are no markers; the first broken marker in
  // `error`.
  static nlohmann::ordered_json Build(const std::vector<MarkerSet>& sets,
                                      const MarkerContext& context, std::string* error);
  // Whether `kind` is a marker kind.
  static bool Known(const std::string& kind);
  // The tunnel the portals play (a template of its own), and the portal and normal skies.
  static nlohmann::ordered_json PortalTunnel();
  static std::vector<std::string> SkyNames();
  static nlohmann::ordered_json Sky(int index, const engine::Color& base);
  static constexpr const char* kPortalTunnel = "Prefabs/Portal/PortalTunnel";
};

}  // namespace track
