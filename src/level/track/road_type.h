#pragma once
// Road surfaces, numbered as the checkpoints store them (`RoadType`): the wheels' dust and the
// screen effects change with them.

#include <optional>
#include <string_view>

namespace track {

enum class RoadType { Road = 0, None = 1, Dirt = 2, Snow = 3, WinterRoad = 4 };

inline std::optional<RoadType> RoadTypeNamed(std::string_view name) {
  if (name == "Road") return RoadType::Road;
  if (name == "None") return RoadType::None;
  if (name == "Dirt") return RoadType::Dirt;
  if (name == "Snow") return RoadType::Snow;
  if (name == "WinterRoad") return RoadType::WinterRoad;
  return std::nullopt;
}

inline const char* RoadTypeName(RoadType type) {
  switch (type) {
    case RoadType::Road:
      return "Road";
    case RoadType::None:
      return "None";
    case RoadType::Dirt:
      return "Dirt";
    case RoadType::Snow:
      return "Snow";
    case RoadType::WinterRoad:
      return "WinterRoad";
  }
  return "Road";
}

}  // namespace track
