#pragma once
// How many words a command takes, read from its usage string, so a script with a wrong word count
// fails before the game starts. The usage convention: the command name, then one word per
// argument; `[X]` or `[X=default]` is optional (optional words come last or stand between
// required ones as in "set-pref KEY [int|float|string] VALUE"), and a last word ending in "..."
// takes any number of further words. A usage that does not follow the convention (prose,
// parentheses) gives nullopt and the command checks its own words.

#include <optional>
#include <string_view>

namespace stuntcar {

struct ScriptArity {
  int min = 0;
  int max = 0;  // -1: no limit
};

std::optional<ScriptArity> ArityFromUsage(std::string_view usage);

}  // namespace stuntcar
