/*
 * Derives word limits by walking the usage string after the command name: a required word raises
 * min and max, an optional one only max. "set-pref KEY [int|float|string] VALUE" thus gives 2 and
 * 3. A word outside the convention gives nullopt, and ScriptRunner::Check then skips the count.
 */
#include "app/script_usage.h"

#include <cctype>
#include <string>
#include <vector>

namespace stuntcar {
namespace {

// Placeholders and literal words: letters, digits and a few joiners (KEY, true|false, FILE.png).
bool IsPlainWord(std::string_view w) {
  if (w.empty()) return false;
  for (char c : w)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.' &&
        c != '|' && c != '=' && c != '/')
      return false;
  return true;
}

}  // namespace

std::optional<ScriptArity> ArityFromUsage(std::string_view usage) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < usage.size()) {
    while (i < usage.size() && usage[i] == ' ') ++i;
    size_t j = i;
    while (j < usage.size() && usage[j] != ' ') ++j;
    if (j > i) words.push_back(usage.substr(i, j - i));
    i = j;
  }
  if (words.empty()) return std::nullopt;
  ScriptArity arity;
  for (size_t k = 1; k < words.size(); ++k) {
    std::string_view w = words[k];
    const bool optional = w.size() >= 2 && w.front() == '[' && w.back() == ']';
    if (optional) w = w.substr(1, w.size() - 2);
    // The brackets are already off, so "[X...]" ends in dots too. "X..." needs at least one word,
    // "[X...]" and a bare "..." need none.
    const bool rest = w.size() >= 3 && w.substr(w.size() - 3) == "...";
    if (rest) {
      // Dots before the last word would leave the later words without a fixed place.
      if (k + 1 != words.size()) return std::nullopt;
      w.remove_suffix(3);
      if (!w.empty() && !IsPlainWord(w)) return std::nullopt;
      if (!optional && !w.empty()) ++arity.min;
      arity.max = -1;
      return arity;
    }
    if (!IsPlainWord(w)) return std::nullopt;
    if (!optional) ++arity.min;
    ++arity.max;
  }
  return arity;
}

}  // namespace stuntcar
