/*
 * Keeps the program-wide table of component types, keyed by name, with a second map leading from
 * C++ type to name. Add fills both, and the lookups return pointers into the first.
 */
#include "platform/assets/component_registry.h"

#include <map>

#include "platform/core/log.h"

namespace engine {
namespace {

struct Tables {
  std::map<std::string, ComponentRegistry::Entry, std::less<>> by_name;
  std::map<std::type_index, std::string> name_of;
};

Tables& T() {
  // Built on first use, so static registrations in other source files work in whatever order they
  // run.
  static Tables* t = new Tables();
  return *t;
}

}  // namespace

void ComponentRegistry::Add(Entry entry) {
  Tables& t = T();
  if (t.by_name.count(entry.name)) {
    Log::Errorf("component type '{}' is registered twice", entry.name);
    return;
  }
  // A type added under two names stays findable by both, but FindByType gives the later one.
  t.name_of[entry.type] = entry.name;
  std::string name = entry.name;
  t.by_name.emplace(std::move(name), std::move(entry));
}

const ComponentRegistry::Entry* ComponentRegistry::Find(std::string_view name) {
  Tables& t = T();
  auto it = t.by_name.find(name);
  return it == t.by_name.end() ? nullptr : &it->second;
}

const ComponentRegistry::Entry* ComponentRegistry::FindByType(std::type_index type) {
  Tables& t = T();
  auto it = t.name_of.find(type);
  return it == t.name_of.end() ? nullptr : Find(it->second);
}

std::vector<std::string> ComponentRegistry::Names() {
  std::vector<std::string> out;
  for (const auto& [name, e] : T().by_name) out.push_back(name);
  return out;
}

}  // namespace engine
