#pragma once
// Automation script text: one command a line, words split at spaces and tabs, `#` at the start of
// a word begins a comment, blank lines are skipped. A word in double quotes keeps its spaces and
// may be empty; inside quotes \" is a quote and \\ a backslash (any other backslash stays as it
// is). A quote must open and close a whole word: `a"b"` and `"a"b` are errors.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/script_command.h"

namespace stuntcar {

struct ScriptLine {
  int number = 0;           // 1-based line in the file
  std::string text;         // the line as written, without surrounding blanks
  engine::ScriptArgs args;  // args[0] is the command name
};

struct Script {
  std::string file;  // as given on the command line, for messages
  std::vector<ScriptLine> lines;
};

// Scripts are small: a file or a line beyond these is refused (naming the file and line) rather
// than read until memory runs out (`--script /dev/zero`).
constexpr std::size_t kMaxScriptBytes = 1 << 20;
constexpr std::size_t kMaxScriptLineBytes = 4096;

// Splits one line into words. nullopt with `error` set on a bad line; an empty list for a blank or
// comment line.
std::optional<std::vector<std::string>> SplitScriptLine(std::string_view line, std::string* error);

// Parses a whole text. On the first bad line: nullopt, `error` = "<file>:<line>: <why>".
std::optional<Script> ParseScript(std::string_view text, const std::string& file,
                                  std::string* error);

// Reads and parses a file; an unreadable file gives "cannot read script <file>: <why>". Reads at
// most kMaxScriptBytes (+1 to see that there is more).
std::optional<Script> LoadScript(const std::filesystem::path& file, std::string* error);

}  // namespace stuntcar
