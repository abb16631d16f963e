/*
 * Holds the table of script commands by name. Add fills it, usually from static initialisers, and
 * Find and All hand out pointers into it, which stay valid because map nodes do not move and no
 * entry is removed.
 */
#include "platform/automation/script_command.h"

#include <algorithm>
#include <map>
#include <memory>

#include "platform/core/log.h"

namespace engine {
namespace {

// Function-local so registration from static initialisers of any file is safe.
std::map<std::string, ScriptCommands::Entry, std::less<>>& Table() {
  // Never deleted, so the table outlives static destructors that might still use it.
  static auto* table = new std::map<std::string, ScriptCommands::Entry, std::less<>>();
  return *table;
}

}  // namespace

bool ScriptCommands::Add(std::string name, std::string usage, ScriptCommandFn run) {
  auto& table = Table();
  if (table.contains(name)) {
    Log::Errorf("script command '{}' registered twice; the first stays", name);
    return false;
  }
  // The key needs its own copy, as name is moved into the entry in the same call.
  std::string key = name;
  table.emplace(std::move(key), Entry{std::move(name), std::move(usage), std::move(run)});
  return true;
}

const ScriptCommands::Entry* ScriptCommands::Find(std::string_view name) {
  auto& table = Table();
  auto it = table.find(name);
  return it == table.end() ? nullptr : &it->second;
}

std::vector<const ScriptCommands::Entry*> ScriptCommands::All() {
  std::vector<const Entry*> out;
  for (const auto& [name, entry] : Table()) out.push_back(&entry);
  return out;
}

}  // namespace engine
