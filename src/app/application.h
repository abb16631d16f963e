#pragma once

namespace stuntcar {

// The program: parses the command line (app/command_line.h) and runs the game, the headless
// runner or `stuntcar prefs`. Returns the exit code: 0 done, 1 a failure (a script line, a
// settings file, the data folder...), 2 a usage error.
int RunApplication(int argc, char** argv);

}  // namespace stuntcar
