/*
 * Keeps one process-wide table of layer names and turns names into indices and mask bits.
 */
#include "platform/physics/layer_mask.h"

#include <array>

#include "platform/physics/physics_types.h"

namespace engine {
namespace {

std::array<std::string, kLayerCount>& Names() {
  // Built on first use, so it is ready even for calls made during static initialisation.
  static std::array<std::string, kLayerCount> names = [] {
    std::array<std::string, kLayerCount> n;
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
  }();
  return names;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // Unnamed slots hold empty strings, so an empty name would otherwise match the first of them.
  if (name.empty()) return -1;
  const auto& names = Names();
  for (int i = 0; i < kLayerCount; ++i)
    if (names[i] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= kLayerCount) return {};
  return Names()[layer];
}

bool LayerMask::SetLayerName(int layer, std::string_view name) {
  if (layer < 0 || layer >= kLayerCount) return false;
  Names()[layer] = std::string(name);
  return true;
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  int mask = 0;
  for (std::string_view n : names) {
    const int layer = NameToLayer(n);
    // "Water" and "UI" give 16 | 32 = 48.
    if (layer >= 0) mask |= 1 << layer;
  }
  return mask;
}

}  // namespace engine
