/*
 * Reaches components by registered type name rather than by C++ type. A lookup searches an object,
 * its children or the current world; the result is then called through its invoke table, or read
 * and written as JSON through its registry entry. The Call and Set overloads that take an object
 * or a type name end in the one that takes a component pointer. That one accepts null, so a failed
 * lookup comes out as false without further checks. Warnings share one memory per scene, which
 * keeps a call repeated every frame from flooding the log.
 */
#include "level/peer_components.h"

#include <set>
#include <string>
#include <utility>

#include "platform/assets/component_registry.h"
#include "platform/assets/read_context.h"
#include "platform/assets/scene_manager.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace {

// Matches the exact registered name: a component that derives from the wanted type but has another
// name is not found.
bool IsType(const engine::Component& c, std::string_view type) {
  return c.IsAlive() && c.TypeName() == type;
}

// Which scene the current world shows: a reload counts as a new scene.
std::pair<const engine::World*, int> SceneKey() {
  engine::World* world = engine::World::Current();
  if (!world) return {nullptr, 0};
  const engine::SceneManager* scenes = world->GetSystem<engine::SceneManager>();
  // The count is paired with the world so that two worlds with equal counts still give different
  // keys.
  return {world, scenes ? scenes->LoadCount() : world->SceneId()};
}

// Logs `text` the first time `what` comes up in the current scene.
void WarnOnce(const std::string& what, const std::string& text) {
  // Starts at a key SceneKey does not give for a missing world, {nullptr, 0}, so the first call
  // counts as a new scene even then.
  static std::pair<const engine::World*, int> scene{nullptr, -1};
  static std::set<std::string> warned;
  const auto key = SceneKey();
  if (key != scene) {
    scene = key;
    warned.clear();
  }
  // insert reports true in `second` just when the name was not in the set yet, so the check and
  // the remembering are one step.
  if (warned.insert(what).second) engine::Log::Warning(text);
}

// A call of a component type this game does not have does nothing; say so once per scene.
void WarnIfMissing(std::string_view type, std::string_view method) {
  if (engine::ComponentRegistry::Find(type)) return;
  const std::string name = std::string(type) + "." + std::string(method);
  WarnOnce(name,
           fmt::format("PeerComponents: {} skipped: no component '{}' is built into this game",
                       name, type));
}

}  // namespace

engine::Component* PeerComponents::Find(const engine::GameObject& object, std::string_view type,
                                        bool in_children) {
  WarnIfMissing(type, "Find");
  // The object's own components are searched first, so one of them wins over a match further down
  // the hierarchy.
  for (const auto& c : object.Components())
    if (IsType(*c, type)) return c.get();
  if (!in_children) return nullptr;
  for (engine::Component* c : object.GetComponentsInChildren<engine::Component>(true))
    if (IsType(*c, type)) return c;
  return nullptr;
}

engine::Component* PeerComponents::FindInScene(std::string_view type, bool include_inactive) {
  WarnIfMissing(type, "FindInScene");
  engine::World* world = engine::World::Current();
  if (!world) return nullptr;
  for (engine::Component* c : world->FindObjectsOfType<engine::Component>(include_inactive))
    if (IsType(*c, type)) return c;
  return nullptr;
}

bool PeerComponents::Call(engine::Component* component, std::string_view method) {
  if (!component || !component->IsAlive()) return false;
  const engine::InvokeTable* table = component->Invokables();
  // A component without an invoke table is treated like one whose table lacks the method.
  const engine::InvokeEntry* entry = table ? table->Find(method) : nullptr;
  if (!entry) return false;
  entry->call(component);
  // True means that the method was found and run; it says nothing about what the method achieved.
  return true;
}

bool PeerComponents::Call(const engine::GameObject& object, std::string_view type,
                          std::string_view method) {
  WarnIfMissing(type, method);
  return Call(Find(object, type), method);
}

bool PeerComponents::CallInScene(std::string_view type, std::string_view method,
                                 bool include_inactive) {
  WarnIfMissing(type, method);
  return Call(FindInScene(type, include_inactive), method);
}

bool PeerComponents::Set(engine::Component* component, const engine::Json& fields) {
  if (!component || !component->IsAlive()) return false;
  const engine::ComponentRegistry::Entry* entry =
      engine::ComponentRegistry::FindByType(typeid(*component));
  if (!entry || !entry->read) return false;
  engine::ReadContext ctx(/*strict_keys=*/true);
  if (entry->read(*component, fields, ctx)) return true;
  engine::Log::Errorf("{}: {}", component->TypeName(), ctx.Error());
  return false;
}

bool PeerComponents::Set(const engine::GameObject& object, std::string_view type,
                         const engine::Json& fields) {
  return Set(Find(object, type), fields);
}

engine::Json PeerComponents::Get(const engine::Component* component, std::string_view field) {
  if (!component || !component->IsAlive()) return nullptr;
  const engine::ComponentRegistry::Entry* entry =
      engine::ComponentRegistry::FindByType(typeid(*component));
  if (!entry || !entry->write) return nullptr;
  engine::Json all;
  // Every field is written out to pick a single one, so the cost grows with the component's field
  // list; keep this out of per-frame code.
  entry->write(*component, all);
  auto it = all.find(std::string(field));
  if (it == all.end()) {
    // The key has the form Type.field, so each absent field is reported once per scene, however
    // often it is read.
    WarnOnce(std::string(component->TypeName()) + "." + std::string(field),
             fmt::format("PeerComponents: {} has no field '{}'; read as nothing",
                         component->TypeName(), field));
    return nullptr;
  }
  return *it;
}

engine::Component* PeerComponents::Add(engine::GameObject& object, std::string_view type) {
  const engine::ComponentRegistry::Entry* entry = engine::ComponentRegistry::Find(type);
  // A registered type may have no create function; it cannot be added by name and gives nullptr as
  // well.
  if (!entry || !entry->create) return nullptr;
  return object.AttachComponent(entry->create());
}

engine::GameObject* PeerComponents::GetObject(const engine::Component* component,
                                              std::string_view field) {
  const engine::Json path = Get(component, field);
  // A reference field is stored as the object's path. Get returns JSON null for a null or dead
  // component, so this test also protects the dereference below.
  if (!path.is_string()) return nullptr;
  return component->gameObject().world().Find(path.get<std::string>(), true);
}
