#pragma once
// Layer names (32 layers; 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI"
// are built in) and masks made from them. The table is process-wide configuration.

#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class LayerMask {
 public:
  // -1 for an unknown name.
  static int NameToLayer(std::string_view name);
  // "" for an unnamed or out-of-range layer.
  static std::string LayerToName(int layer);
  static bool SetLayerName(int layer, std::string_view name);
  // Bits of the named layers; unknown names add nothing.
  static int GetMask(std::initializer_list<std::string_view> names);
};

}  // namespace engine
