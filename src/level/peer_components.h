#pragma once
// Calls into components the level works with but does not own (the car's controller and
// autopilot, the mode components, the HUD, the sound and ad services), by their registered type
// name and the names of their methods and fields. A peer that is not in the scene is skipped: the
// call reports false and nothing else happens; one whose type is not built into this game yet is
// skipped with a warning, once per scene, naming the type and the method.
//
// Being retired: add no calls. A component that lands replaces the string calls of it with typed
// ones (docs/architecture.md); tests/level/peer_components_test.cpp lists the names still missing.
//
//   PeerComponents::Call(car, "VXT_CarControllerV3", "KillEngine");
//   PeerComponents::Set(car, "VXT_CarControllerV3", {{"UseAutomaticClutch", false}});

#include <string_view>

#include "platform/assets/field_codec.h"

namespace engine {
class Component;
class GameObject;
}  // namespace engine

class PeerComponents {
 public:
  // The first live component of that registered type on `object` (its children when asked).
  static engine::Component* Find(const engine::GameObject& object, std::string_view type,
                                 bool in_children = false);
  // The first one in the current world (inactive objects too when asked).
  static engine::Component* FindInScene(std::string_view type, bool include_inactive = false);

  // A method the component lists as invokable; false when either is missing.
  static bool Call(engine::Component* component, std::string_view method);
  static bool Call(const engine::GameObject& object, std::string_view type,
                   std::string_view method);
  static bool CallInScene(std::string_view type, std::string_view method,
                          bool include_inactive = false);

  // Writes the given fields through the component's field list; false when the component is
  // missing or a field does not read (logged).
  static bool Set(engine::Component* component, const engine::Json& fields);
  static bool Set(const engine::GameObject& object, std::string_view type,
                  const engine::Json& fields);
  // One field's value as JSON; null when the component or field is missing.
  static engine::Json Get(const engine::Component* component, std::string_view field);

  // The object a reference field names (a component reference: the object carrying it).
  static engine::GameObject* GetObject(const engine::Component* component, std::string_view field);

  // Adds a component by its registered type name; nullptr when the type is not registered.
  static engine::Component* Add(engine::GameObject& object, std::string_view type);
};
