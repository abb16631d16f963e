#pragma once
// An object subtree as JSON for people and test logs, in the shape scene files use: name, active,
// tag and layer when not the defaults, local pose, components with their fields (through the
// component registry; unregistered components show their type only) and children.

#include <string>

#include "platform/assets/field_codec.h"

namespace engine {
class GameObject;
}

namespace stuntcar {

engine::Json DumpObject(const engine::GameObject& object);

// Indented JSON with lists of plain values kept on one line ("position": [0, 1, 0]).
std::string DumpText(const engine::Json& json);

}  // namespace stuntcar
