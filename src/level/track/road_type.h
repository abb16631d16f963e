#pragma once
// Road surfaces are the game's `RoadType` (the checkpoints store them): the wheels' dust and the
// screen effects change with them. Descriptions name them.

#include <optional>
#include <string>
#include <string_view>

#include "data/enumerations.h"
#include "data/game_enum.h"

namespace track {

using RoadType = ::RoadType;

inline std::optional<RoadType> RoadTypeNamed(std::string_view name) {
  for (RoadType t :
       {RoadType::Road, RoadType::None, RoadType::Dirt, RoadType::Snow, RoadType::WinterRoad})
    if (EnumName(t) == name) return t;
  return std::nullopt;
}

inline std::string RoadTypeName(RoadType type) {
  return std::string(EnumName(type));
}

}  // namespace track
