#pragma once
// `stuntcar prefs list|get KEY|set [--int|--float|--string] KEY VALUE|delete KEY`: the player's
// preferences store from the shell.

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace stuntcar {

// `args` are the words after "prefs". Returns the exit code: 0 done, 1 key not stored (get,
// delete) or the store could not be opened or written, 2 bad command line (usage on `err`).
//   list          one "key<TAB>type<TAB>value" line per stored key, sorted by key; a tab,
//                 newline, carriage return or backslash in a key or value is written as
//                 \t, \n, \r or \\ (so each entry stays one line of three fields)
//   get KEY       the stored value as it is; nothing and 1 when the key is not stored
//   set KEY VALUE an int if VALUE is a whole int32, else a float if it is a finite float,
//                 else a string; --int, --float or --string before KEY forces the type
//   delete KEY    removes the key
int RunPrefsCommand(const std::filesystem::path& data_folder, const std::vector<std::string>& args,
                    std::ostream& out, std::ostream& err);

}  // namespace stuntcar
